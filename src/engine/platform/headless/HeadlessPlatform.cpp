#include "engine/platform/headless/HeadlessPlatform.h"

#include <cmath>
#include <stdexcept>

namespace engine {

HeadlessPlatform::HeadlessPlatform(Scene& scene, float frameTime) : _scene(scene) {
    SetFrameTime(frameTime);
}

void HeadlessPlatform::SetFrameTime(float seconds) {
    if (!(seconds > 0.0f) || seconds > 1.0f)
        throw std::out_of_range("headless frame time must be in (0, 1] seconds");
    _frameTime = seconds;
}

void HeadlessPlatform::SetWindow(glm::vec2 drawable, Insets safeArea) {
    _scene.SetLayout(ScreenLayout::Portrait(drawable, safeArea));
}

void HeadlessPlatform::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _scene.Frame(_frameTime);
        ++_frames;
    }
}

bool HeadlessPlatform::RunFrame() {
    Step();
    return AfterFrame();
}

void HeadlessPlatform::RunSeconds(float seconds) {
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / _frameTime)));
    Step(frames);
}

void HeadlessPlatform::PointerDown(glm::vec2 position) {
    _pointer.Push(_scene, PointerEvent::Type::Down, position);
}

void HeadlessPlatform::PointerMove(glm::vec2 position) {
    _pointer.Push(_scene, PointerEvent::Type::Move, position);
}

void HeadlessPlatform::PointerUp() {
    _pointer.Push(_scene, PointerEvent::Type::Up, _pointer.Last());
}

}  // namespace engine
