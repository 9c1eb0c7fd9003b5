#pragma once
// What a phone expects of a game in its browser, beside the picture and the sound: outside the
// installed app the first tap asks for fullscreen and, where the browser allows, locks portrait;
// the screen stays awake while the game asks for it (Screen Wake Lock, let go while the page is
// hidden and taken again when it comes back); short vibrations where the device has a motor.
// The page's scripts see its state as Module.enginePhone.

#include "engine/audio/IHapticsOutput.h"

namespace engine {

class WebPhone : public IHapticsOutput {
public:
    WebPhone() = default;
    ~WebPhone() override;
    WebPhone(const WebPhone&) = delete;
    WebPhone& operator=(const WebPhone&) = delete;

    /// Starts listening for the first tap and the page's visibility.
    void Open();
    /// Keeps the screen on (a run is going) or lets it dim again.
    void SetKeepAwake(bool awake);

    bool CanVibrate() const override;
    void Vibrate(float seconds) override;

private:
    bool _open = false;
    bool _awake = false;
};

}  // namespace engine
