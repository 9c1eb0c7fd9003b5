/*
 * Steps a scene on a clock computed from the frame count, so time moves only when frames run.
 * Injected mouse and finger events take the shared steering path, and a background pause stops the
 * stepping.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include <cmath>
#include <stdexcept>

namespace engine {

HeadlessPlatform::HeadlessPlatform(Scene& scene, float frameTime)
    : PlatformBase(&scene), _scene(scene) {
    SetFrameTime(frameTime);
    RestartClock();
}

void HeadlessPlatform::SetFrameTime(float seconds) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(seconds > 0.0f) || seconds > 1.0f)
        throw std::out_of_range("headless frame time must be in (0, 1] seconds");
    SetFixedDelta(seconds);
}

void HeadlessPlatform::SetWindow(glm::vec2 drawable, Insets safeArea) {
    _scene.SetLayout(ScreenLayout::Portrait(drawable, safeArea));
}

void HeadlessPlatform::Step(int frames) {
    // Paused is asked again before each frame, so a pause entered during one ends the batch early.
    for (int i = 0; i < frames && !Paused(); ++i) SceneFrame(NextDelta());
}

bool HeadlessPlatform::RunFrame() {
    if (Paused()) return true;  // nothing runs in the background
    Step();
    return AfterFrame();
}

void HeadlessPlatform::RunSeconds(float seconds) {
    // At 1/60 s a frame, 0.5 s gives 30 frames; 0.001 s rounds to 0 and is raised to 1.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / FixedDelta())));
    Step(frames);
}

void HeadlessPlatform::Mouse(PointerEvent::Type type, glm::vec2 position) {
    DevicePointer(type, Source::Mouse, 0, position);
}

void HeadlessPlatform::Touch(PointerEvent::Type type, std::int64_t finger, glm::vec2 position) {
    DevicePointer(type, Source::Finger, finger, position);
}

void HeadlessPlatform::SetInBackground(bool background) {
    if (background)
        Enter(Pause::Background);
    else
        Leave(Pause::Background);
}

}  // namespace engine
