#include "engine/core/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

glm::vec2 AtLeastOnePixel(glm::vec2 size) {
    // NaN fails every comparison: max(1, NaN) would keep it, so test for a positive size.
    return {size.x >= 1 ? size.x : 1.0f, size.y >= 1 ? size.y : 1.0f};
}

float NotNegative(float inset) {
    return inset > 0 ? inset : 0.0f;
}

}  // namespace

ScreenLayout::ScreenLayout(glm::vec2 size) : _window(AtLeastOnePixel(size)), _size(_window) {}

ScreenLayout ScreenLayout::Portrait(glm::vec2 window, Insets safeArea) {
    ScreenLayout layout(window);
    const glm::vec2 w = layout._window;
    // Whole pixels, so the view's picture is not resampled at its edges.
    if (w.x > w.y * WidestPortrait * (1 + ShapeSlack)) {
        layout._size = {std::max(1.0f, std::round(w.y * WidestPortrait)), w.y};
        layout._origin = {std::floor((w.x - layout._size.x) * 0.5f), 0};
    } else if (w.x < w.y * NarrowestPortrait * (1 - ShapeSlack)) {
        layout._size = {w.x, std::clamp(std::round(w.x / NarrowestPortrait), 1.0f, w.y)};
        layout._origin = {0, std::floor((w.y - layout._size.y) * 0.5f)};
    }
    // The insets measured from the view's edges: a notch beside the column does not push it.
    const glm::vec2 o = layout._origin, s = layout._size;
    layout._safe.left = std::max(0.0f, NotNegative(safeArea.left) - o.x);
    layout._safe.top = std::max(0.0f, NotNegative(safeArea.top) - o.y);
    layout._safe.right = std::max(0.0f, NotNegative(safeArea.right) - (w.x - o.x - s.x));
    layout._safe.bottom = std::max(0.0f, NotNegative(safeArea.bottom) - (w.y - o.y - s.y));
    // Insets that would leave next to no view are a platform's mistake: each takes at most a
    // quarter of the view, so at least half of it stays for the UI.
    layout._safe.left = std::min(layout._safe.left, s.x * 0.25f);
    layout._safe.right = std::min(layout._safe.right, s.x * 0.25f);
    layout._safe.top = std::min(layout._safe.top, s.y * 0.25f);
    layout._safe.bottom = std::min(layout._safe.bottom, s.y * 0.25f);
    return layout;
}

bool ScreenLayout::InView(glm::vec2 window) const {
    const glm::vec2 p = window - _origin;
    return p.x >= 0 && p.y >= 0 && p.x <= _size.x && p.y <= _size.y;
}

glm::vec2 ScreenLayout::ToView(glm::vec2 window) const {
    const glm::vec2 p = window - _origin;
    return {std::clamp(p.x, 0.0f, _size.x), std::clamp(p.y, 0.0f, _size.y)};
}

}  // namespace engine
