#pragma once
// Runs a scene without a window: a virtual clock with a fixed real frame time (1/60 s by default),
// injected pointer input, and no sound device. The same seed and input give the same run.

#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/PointerTrack.h"

namespace engine {

class HeadlessPlatform : public IPlatform {
public:
    explicit HeadlessPlatform(Scene& scene, float frameTime = 1.0f / 60.0f);

    float FrameTime() const { return _frameTime; }
    /// Real seconds each frame takes on the virtual clock, in (0, 1]: above the scene's longest
    /// scaled frame a frame stands for a slow one.
    void SetFrameTime(float seconds);

    /// Plays in a window of `drawable` pixels with `safeArea` insets, as a window backend does:
    /// the view is the portrait column of that window. Without it the view is the scene's
    /// screen size, whole.
    void SetWindow(glm::vec2 drawable, Insets safeArea = {});

    /// Runs one frame, or `frames` frames.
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
    std::uint64_t Frames() const override { return _frames; }

    // Injected pointer input, delivered at the next frame's input step. Window pixels, y down.
    void PointerDown(glm::vec2 position) override;
    void PointerMove(glm::vec2 position) override;
    void PointerUp() override;
    glm::vec2 PointerPosition() const override { return _pointer.Last(); }

private:
    Scene& _scene;
    float _frameTime;
    std::uint64_t _frames = 0;
    PointerTrack _pointer;
};

}  // namespace engine
