/*
 * Flies one coin with a two-step tween sequence whose handle, _flight, decides the rest: IsBusy
 * reads it, Stop kills it, and Update switches off a coin whose flight is no longer active.
 * PlayEffect builds the sequence with the caller's callback as its last step.
 */
#include "screens/Money2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

void Money2D::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    _startPosition = GetTransform().LocalPosition();
}

void Money2D::ResetPosition() {
    GetTransform().SetLocalPosition(_startPosition);
}

bool Money2D::IsBusy() const {
    return GetGameObject().ActiveInHierarchy() && _flight.IsActive();
}

void Money2D::Stop() {
    _flight.Kill();
    GetGameObject().SetActive(false);
}

void Money2D::Update() {
    if (!_flight.IsActive()) GetGameObject().SetActive(false);
}

void Money2D::PlayEffect(engine::RectTransform& taget, std::function<void()> callback) {
    using engine::vec3;
    // The burst starts from wherever the coin is now; ResetPosition has to be called first to
    // start from its original place.
    GetGameObject().SetActive(true);
    engine::Scene& scene = GetScene();
    const float width = scene.ScreenSize().x;
    const float angle = scene.GetRandom().Range(0.0f, 360.0f);
    // On a screen 1000 wide the radius is 100 to 150, so the burst at 0.5 widths per second takes
    // 0.2 to 0.3 seconds.
    const float fraction = scene.GetRandom().Range(0.1f, 0.15f);
    // The angle goes to sine and cosine as it is: the direction is random either way.
    const float radius = fraction * width;
    const vec3 offset(std::sin(angle) * radius, std::cos(angle) * radius, 0);
    const vec3 target = taget.GetTransform().Position();
    // Measured from the offset itself, not from the coin: it only sets the flight's pace.
    const float distance = glm::length(target - offset);
    engine::Transform& t = GetTransform();

    engine::ObjectRef<Money2D> self(this);
    auto seq = engine::tween::Sequence(scene);
    seq.Append(engine::tween::Move(t, t.Position() + offset, radius / (_explostionSpeed * width))
                   .SetEase(engine::Ease::OutCubic));
    seq.Append(engine::tween::Move(t, target, distance / (_explostionFlySpeed * width))
                   .SetEase(engine::Ease::InCubic));
    seq.AppendCallback([self, callback = std::move(callback)] {
        // Switched off before the callback runs, so IsBusy is already false for a caller that
        // wants to reuse the coin.
        if (self) self->GetGameObject().SetActive(false);
        if (callback) callback();
    });
    _flight = seq;
}
