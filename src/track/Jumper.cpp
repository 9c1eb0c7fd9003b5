/*
 * Carries a player that enters the trigger along an arc, by writing its position once a frame from
 * two curves over the same time: one for height, one for the way forward. The routine belongs to
 * the ramp and holds only a reference to the player, which it checks again after each wait.
 */
#include "track/Jumper.h"

#include <glm/geometric.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "player/Player.h"
#include "player/PlayerAudio.h"

void Jumper::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().GetComponent<Player>()) return;
    if (auto* audio = other.GetGameObject().GetComponent<PlayerAudio>()) audio->PlayRampClip();
    StartRoutine(JumpCoroutine(engine::ObjectRef<engine::GameObject>(&other.GetGameObject())));
}

engine::Routine Jumper::JumpCoroutine(engine::ObjectRef<engine::GameObject> player) {
    if (!player) co_return;
    const engine::vec3 start = player->GetTransform().Position();
    float currentTime = 0;
    engine::vec3 target(start.x, start.y, start.z + _lengthJump);
    const engine::AnimationCurve forwardCurve =
        engine::AnimationCurve::EaseInOut(0, start.z, _timeJump, start.z + _lengthJump);
    engine::AnimationCurve heightCurve =
        engine::AnimationCurve::EaseInOut(0, start.y, _timeJump, start.y);
    // The middle key is a world height, not an offset from the start: with _heightJump 3, a jump
    // from y 1 peaks at 3, not 4.
    heightCurve.AddKey(_timeJump / 2, _heightJump);

    for (;;) {
        engine::GameObject* object = player.Get();
        if (!object) co_return;  // the player was replaced mid-jump
        engine::Transform& t = object->GetTransform();
        // Curve time advances by the physics step each frame, as the ramp was tuned.
        currentTime += engine::Time::FixedStep;
        // Only y and z are overwritten; x is read back each frame, so sideways movement made
        // during the jump is kept.
        const engine::vec3 now = t.Position();
        t.SetPosition(engine::vec3(now.x, heightCurve.Evaluate(currentTime),
                                   forwardCurve.Evaluate(currentTime)));
        // Following x leaves just height and forward distance in the test below; otherwise a
        // sideways drift of 0.01 or more would keep the loop from ending.
        target.x = t.Position().x;
        if (glm::distance(t.Position(), target) < 0.01f) {
            t.SetPosition(engine::vec3(t.Position().x, start.y, start.z + _lengthJump));
            co_return;
        }
        co_await engine::NextFrame();
    }
}
