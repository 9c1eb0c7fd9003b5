#pragma once
// Runs a scene without a window: a virtual clock with a fixed real frame time (1/60 s by default),
// injected pointer input, and no sound device. The same seed and input give the same run.

#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/platform/PlatformBase.h"

namespace engine {

class HeadlessPlatform : public PlatformBase {
public:
    explicit HeadlessPlatform(Scene& scene, float frameTime = 1.0f / 60.0f);

    float FrameTime() const { return FixedDelta(); }
    /// Real seconds each frame takes on the virtual clock, in (0, 1]: above the scene's longest
    /// scaled frame a frame stands for a slow one.
    void SetFrameTime(float seconds);

    /// Plays in a window of `drawable` pixels with `safeArea` insets, as a window backend does:
    /// the view is the portrait column of that window. Without it the view is the scene's
    /// screen size, whole.
    void SetWindow(glm::vec2 drawable, Insets safeArea = {});

    /// Runs one frame, or `frames` frames; none while in the background.
    void Step(int frames = 1);
    /// Runs as many frames as `seconds` of real time take (at least one).
    void RunSeconds(float seconds);
    /// Runs frames until `done()` is true or `maxFrames` have run; returns whether it became true.
    template <class F>
    bool RunUntil(F&& done, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    bool RunFrame() override;

    /// The device's own pointer events, as a window's or phone's platform hands them on: the
    /// mouse's left button, and the fingers of a touch screen (`finger` names one).
    void Mouse(PointerEvent::Type type, glm::vec2 position);
    void Touch(PointerEvent::Type type, std::int64_t finger, glm::vec2 position);
    /// The app goes to the background (true) or comes back, as a phone's or window's would.
    void SetInBackground(bool background);

private:
    double Now() const override { return static_cast<double>(Frames()) * FixedDelta(); }

    Scene& _scene;
};

}  // namespace engine
