#pragma once
// Where vibration goes: a phone's vibration motor (the browser's Vibration API); a desktop or a
// headless run has none.

namespace engine {

class IHapticsOutput {
public:
    virtual ~IHapticsOutput() = default;
    /// Whether this device can vibrate at all.
    virtual bool CanVibrate() const = 0;
    /// One buzz of `seconds`, cutting short one still going. Called on the main loop.
    virtual void Vibrate(float seconds) = 0;
};

}  // namespace engine
