#pragma once
// A jump ramp: the character that runs into it flies 22 units forward along an arc whose top is
// at height 11, keeping its own sideways steering, and lands at its starting height.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Routine.h"

class Jumper : public engine::Component {
public:
    Jumper() : _timeJump(1), _heightJump(11), _lengthJump(22) {}

    float TimeJump() const { return _timeJump; }
    float HeightJump() const { return _heightJump; }
    float LengthJump() const { return _lengthJump; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine JumpCoroutine(engine::ObjectRef<engine::GameObject> player);

    float _timeJump;
    float _heightJump;
    float _lengthJump;
};
