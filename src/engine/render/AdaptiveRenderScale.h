#pragma once
// Picks the world render scale from the frame times a device achieves: a frame rate that misses
// its time lowers the scale (never below the minimum) by about what the pixels cost; a frame
// rate that holds is tried one step higher after a while, and a step that makes the frames miss
// again is taken back and tried again only after twice as long. No clock of its own: it is told
// each frame's time, so it can be driven by any clock.
//   AdaptiveRenderScale adaptive;
//   renderer.SetRenderScale(adaptive.Frame(msSinceLastFrame));

namespace engine {

class AdaptiveRenderScale {
public:
    struct Settings {
        float minScale = 0.5f;
        float maxScale = 1.0f;
        /// The scale moves in steps of this much.
        float step = 0.05f;
        /// A frame rate below this misses its time (55: a 60 Hz display's rate with a margin).
        float targetFps = 55;
        /// Frames judged together; a longer frame than `hitchMs` (a tab switch, a stall) is left
        /// out of the judgement.
        int window = 30;
        float hitchMs = 250;
        /// How long the frame rate must hold before a step up is tried, at first (seconds); each
        /// step up that fails doubles it, up to `maxWaitSeconds`.
        float waitSeconds = 2;
        float maxWaitSeconds = 32;
    };

    AdaptiveRenderScale() : AdaptiveRenderScale(Settings{}) {}
    /// Throws std::out_of_range for a minimum outside 0.5..1, a maximum below it or above 1, or a
    /// step, target, window or wait that is not positive.
    explicit AdaptiveRenderScale(const Settings& settings);

    /// One frame took `frameMs` milliseconds (from the previous frame's start to this one's);
    /// returns the scale to draw the next frames at.
    float Frame(double frameMs);
    float Scale() const { return _scale; }
    /// The wait before the next step up, in seconds.
    float Wait() const { return _wait; }
    const Settings& GetSettings() const { return _settings; }

private:
    float Quantize(float scale) const;

    Settings _settings;
    float _scale;
    float _wait;
    // The window being filled.
    int _frames = 0;
    double _ms = 0;
    // How long the frame rate has held since the last change, in seconds.
    double _held = 0;
    // The last change was a step up, judged by the next full window.
    bool _probing = false;
};

}  // namespace engine
