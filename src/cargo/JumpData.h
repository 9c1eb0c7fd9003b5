#pragma once
// The arc along which goods jump into one recipient: hops, their height and the whole duration.

class JumpData {
public:
    JumpData(int number, float power, float duration)
        : _number(number), _power(power), _duration(duration) {}

    int Number() const { return _number; }
    float Power() const { return _power; }
    float Duration() const { return _duration; }

private:
    int _number;
    float _power;
    float _duration;
};
