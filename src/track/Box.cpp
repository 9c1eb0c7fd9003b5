/*
 * Collects items as they arrive, animates four flaps and later throws the collected items upward.
 * An item is recorded in OnItemReceiving and gets its physics in OnItemReceived, so the burst
 * reaches it through the list kept in between. The routines start tweens and then wait a set time,
 * which need not match the length of the turn.
 */
#include "track/Box.h"

#include "cargo/Item.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using engine::vec3;

void Box::SetEars(engine::Transform* left, engine::Transform* right, engine::Transform* forward,
                  engine::Transform* back) {
    _earsLeft = left;
    _earsRight = right;
    _earsForward = forward;
    _earsBack = back;
}

void Box::OnItemReceiving(Item& item) {
    // One pulse at a time: a second tween begun mid-pulse would start from an enlarged scale and
    // return to that. Two yoyo loops of 0.1 seconds grow the box to 1.2 and back in 0.2 seconds.
    if (!_sizeTween.IsActive()) {
        _sizeTween = engine::tween::Scale(GetTransform(), _scaleTarget, _scaleDuration)
                         .SetLoops(2, engine::LoopType::Yoyo);
    }
    if (_goodsLayer >= 0) item.GetGameObject().SetLayer(_goodsLayer);
    // References, not ownership: an item destroyed later stays in the list as an empty entry,
    // which readers skip.
    _items.emplace_back(&item);
}

void Box::OnItemReceived(Item& item) {
    item.EnablePhysics();
}

void Box::TurnEars(const vec3& left, const vec3& right, const vec3& forward, const vec3& back) {
    auto turn = [this](engine::Transform* ear, const vec3& to) {
        // A flap that was not set is skipped; the others still turn.
        if (ear) engine::tween::LocalRotate(*ear, engine::EulerToQuat(to), _closeDuration);
    };
    turn(_earsLeft, left);
    turn(_earsRight, right);
    turn(_earsForward, forward);
    turn(_earsBack, back);
}

engine::Routine Box::CloseCoroutine() {
    TurnEars(_leftCloseRotation, _rightCloseRotation, _forwardCloseRotation, _backCloseRotation);
    co_await engine::Wait(_closeDuration);
}

engine::Routine Box::OpenCoroutine() {
    const vec3 open(0, 0, 0);
    TurnEars(open, open, open, open);
    // The turn takes _closeDuration, 1 second, but this waits only 0.1, so callers go on with the
    // flaps barely moved.
    co_await engine::Wait(_openDuration);
}

void Box::ItemsExplosion(int power) {
    const int half = power / 2;
    auto& random = GetScene().GetRandom();
    for (auto& ref : _items) {
        Item* item = ref.Get();
        if (!item) continue;
        // Power 50 draws from 25 up to but not including 50. Power 0 gives half 0, equal to power,
        // so no draw is made from an empty range. Each item gets its own draw, so they fly to
        // different heights.
        const int r = half == power ? half : random.Range(half, power);
        item->Explosion(vec3(0, static_cast<float>(r), 0));
    }
}

std::vector<Item*> Box::Items() const {
    std::vector<Item*> out;
    for (const auto& ref : _items)
        if (Item* item = ref.Get()) out.push_back(item);
    return out;
}
