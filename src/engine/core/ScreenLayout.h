#pragma once
// Where the game's view sits in the window: the whole window, or a portrait view centred in a
// window too wide or too tall for it, and the safe-area insets (notch, home bar, rounded corners)
// that the UI keeps clear of.

#include <glm/vec2.hpp>

namespace engine {

/// Distances in pixels in from a rectangle's edges.
struct Insets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const Insets&) const = default;
};

class ScreenLayout {
public:
    /// The widest portrait view, width ÷ height: a window wider than this shows the view as a
    /// column of this shape, full height and centred, with the sides filled.
    static constexpr float WidestPortrait = 9.0f / 16.0f;
    /// The narrowest: a window taller than this shows a full-width view of this shape, centred
    /// between bands above and below. Windows in between (phones in portrait) are the view.
    static constexpr float NarrowestPortrait = 9.0f / 19.5f;
    /// How far outside those shapes a window may be and still be all view: phones sold as
    /// 19.5:9 are a hair narrower, and a band of a pixel or two helps nobody.
    static constexpr float ShapeSlack = 0.01f;

    /// A view that is the whole of a screen of `size` pixels, with no insets.
    explicit ScreenLayout(glm::vec2 size = {720, 1280});
    /// The portrait view in a window of `window` drawable pixels, whose edges `safeArea`
    /// (drawable pixels) are kept clear by the UI. Sizes below one pixel count as one; negative
    /// insets as none, and no inset takes more than a quarter of the view.
    static ScreenLayout Portrait(glm::vec2 window, Insets safeArea = {});

    /// The window's drawable size in pixels.
    glm::vec2 Window() const { return _window; }
    /// The view's top-left corner in the window (pixels, y down).
    glm::vec2 ViewOrigin() const { return _origin; }
    /// The view's size in pixels: the screen the game lays out and draws for.
    glm::vec2 ViewSize() const { return _size; }
    /// How far in from each of the view's edges the UI stays: the part of the window's safe-area
    /// insets that falls inside the view.
    Insets SafeArea() const { return _safe; }

    /// Whether a window position (pixels, y down) lies in the view, edges included.
    bool InView(glm::vec2 window) const;
    /// A window position in view pixels, clamped into the view.
    glm::vec2 ToView(glm::vec2 window) const;
    /// A view position in window pixels.
    glm::vec2 ToWindow(glm::vec2 view) const { return view + _origin; }

    bool operator==(const ScreenLayout&) const = default;

private:
    glm::vec2 _window;
    glm::vec2 _origin{0, 0};
    glm::vec2 _size;
    Insets _safe;
};

}  // namespace engine
