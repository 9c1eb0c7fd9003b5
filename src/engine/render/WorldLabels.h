#pragma once
// Which labels of the world are drawn this frame, and how strongly: a label too far to read
// fades out; one that would cover the screen's texts and buttons, or a nearer label, makes way;
// and while a backdrop covers the world (an end screen) none is drawn.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Font;
class SpriteLibrary;
class UiBatch;
struct CameraView;

struct WorldLabel {
    Canvas* canvas = nullptr;
    float alpha = 1;
    /// Where it is drawn, pixels, origin top-left, y down.
    Rect screen;
};

class WorldLabels {
public:
    /// Two labels may share this many pixels of width or height and still count as apart.
    static constexpr float Tolerance = 3;

    /// Lays out the world-space canvases among `canvases` for a camera `view` and a screen of
    /// `screen` pixels, adds the ones drawn to `batch` (far ones first) and returns them.
    static std::vector<WorldLabel> Lay(UiBatch& batch, const std::vector<Canvas*>& canvases,
                                       const Font* font, SpriteLibrary& sprites,
                                       const CameraView& view, vec2 screen);

    /// Pixels one canvas unit of `canvas` covers at its depth, on a screen 720 wide; 0 behind
    /// the camera or in an orthographic view.
    static float PixelsPerUnit(const Canvas& canvas, const CameraView& view, vec2 screen);
    /// How strongly a label with `pixelsPerUnit` on screen is drawn, 0 to 1.
    static float ReadableAlpha(const Canvas& canvas, float pixelsPerUnit);
    /// The rectangles of the shown screen-space texts and buttons, which no label covers.
    static std::vector<Rect> KeptClear(const std::vector<Canvas*>& canvases, vec2 screen);
    /// Whether a shown backdrop covers the world.
    static bool WorldCovered(const std::vector<Canvas*>& canvases);
    /// Whether `a` and `b` share more than Tolerance pixels both across and down.
    static bool Overlap(const Rect& a, const Rect& b);
};

}  // namespace engine
