#pragma once
// The root of a UI tree.
//
// Screen space: the canvas covers the screen inside its safe-area insets (all of it where there
// are none). Its reference resolution is 720 x 1280 and it scales to the safe width: one canvas
// unit is ScaleFactor() = safe width / 720 pixels, and the canvas is 720 units wide and safe
// height / ScaleFactor() units high. The canvas
// keeps its own Transform placed so that world units under it are screen pixels with the origin
// at the bottom-left corner, y up (RectTransform::ScreenRect turns them into top-left, y-down
// pixels).
//
// World space: a label or panel in the 3D scene. The canvas object's Transform places it in the
// world (its scale turns canvas units into world units, e.g. 0.01); with FaceCamera() the
// renderer turns it to face the camera about its own position. Pointer routing ignores
// world-space canvases.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ScreenLayout.h"

namespace engine {

class Graphic;
class RectTransform;

enum class CanvasMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
public:
    static constexpr float ReferenceWidth = 720;
    static constexpr float ReferenceHeight = 1280;

    explicit Canvas(CanvasMode mode = CanvasMode::ScreenSpace, int sortingOrder = 0)
        : _mode(mode), _sortingOrder(sortingOrder) {}

    CanvasMode Mode() const { return _mode; }
    bool IsWorldSpace() const { return _mode == CanvasMode::WorldSpace; }
    /// Canvases with a higher order are drawn later and hit first.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(vec2 r);
    /// World space only: drawn turned towards the camera.
    bool FaceCamera() const { return _faceCamera; }
    void SetFaceCamera(bool on) { _faceCamera = on; }
    /// World space, facing the camera: the fewest screen pixels one canvas unit may cover (on a
    /// screen 720 pixels wide; 0: no minimum). A far label grows so it stays readable.
    float MinPixelsPerUnit() const { return _minPixelsPerUnit; }
    void SetMinPixelsPerUnit(float pixels) { _minPixelsPerUnit = pixels; }
    /// World space, facing the camera: the fewest screen pixels one canvas unit covers (on a
    /// screen 720 pixels wide) for the label to be read; below that it fades out and, at three
    /// quarters of it, is not drawn at all (0: always drawn).
    float ReadablePixelsPerUnit() const { return _readablePixelsPerUnit; }
    void SetReadablePixelsPerUnit(float pixels) { _readablePixelsPerUnit = pixels; }

    /// Screen space: the screen size (pixels) and the safe-area insets the canvas was last
    /// fitted to.
    vec2 Screen() const { return _applied; }
    Insets SafeArea() const { return _appliedSafeArea; }
    /// Screen pixels per canvas unit for the last applied screen size (1 in world space).
    float ScaleFactor() const { return _scale; }
    /// The topmost canvas of the tree this one belongs to (itself when it is not nested).
    Canvas& RootCanvas();
    bool IsRoot() { return &RootCanvas() == this; }
    RectTransform& GetRectTransform() const;

    /// Screen space: fits the canvas to the safe part of a screen of `screen` pixels (inside
    /// the scene's safe-area insets) and keeps every element's anchored position if the canvas
    /// size changed. Does nothing in world space.
    void ApplyScreenSize(vec2 screen);
    /// The same with the safe-area insets given, in pixels in from the screen's edges.
    void ApplyScreenSize(vec2 screen, Insets safeArea);

    /// The shown graphics of this canvas in drawing order: depth first, a parent before its
    /// children, earlier siblings before later ones (later ones are drawn on top).
    std::vector<Graphic*> Graphics() const;

    void Awake() override;
    void OnDestroy() override;

private:
    CanvasMode _mode;
    int _sortingOrder;
    vec2 _reference{ReferenceWidth, ReferenceHeight};
    bool _faceCamera = true;
    float _minPixelsPerUnit = 0;
    float _readablePixelsPerUnit = 0;
    float _scale = 1;
    vec2 _applied{-1, -1};
    Insets _appliedSafeArea;
    bool _awake = false;
};

}  // namespace engine
