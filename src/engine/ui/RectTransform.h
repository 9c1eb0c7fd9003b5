#pragma once
// Placement of a UI element inside its parent's rectangle: anchors, pivot, size and position.
//
// The element's Transform stays the truth for placement, so ordinary transform tweens move UI
// elements too. The anchored position is the pivot's offset from the anchor reference point
// (the anchors' rectangle, weighted by the pivot) and is derived from the local position. The
// Transform's local scale is the element's UI scale. Canvas units are y-up; a screen-space
// canvas maps them to screen pixels (see Canvas).

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    vec2 AnchorMin() const { return _anchorMin; }
    vec2 AnchorMax() const { return _anchorMax; }
    vec2 Pivot() const { return _pivot; }
    vec2 SizeDelta() const { return _sizeDelta; }
    vec2 AnchoredPosition() const;

    // The setters keep the anchored position and re-place the children.
    RectTransform& SetAnchorMin(vec2 v);
    RectTransform& SetAnchorMax(vec2 v);
    RectTransform& SetAnchors(vec2 min, vec2 max);
    /// Both anchors at `v`: a fixed-size element placed relative to one point of the parent.
    RectTransform& SetAnchor(vec2 v) { return SetAnchors(v, v); }
    RectTransform& SetPivot(vec2 v);
    RectTransform& SetSizeDelta(vec2 v);
    RectTransform& SetAnchoredPosition(vec2 v);
    /// Anchors (0,0)-(1,1), no size delta, centred: covers the parent.
    RectTransform& Stretch();

    /// Size in the element's own units: the parent's size over the anchors plus the size delta.
    vec2 Size() const;
    /// The rectangle in the element's local space (y up); the pivot is the origin.
    Rect LocalRect() const;
    /// World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<vec3, 4> WorldCorners() const;
    /// Bounding rectangle of the element on screen in pixels, origin top-left, y down, for a
    /// screen of `screenSize` pixels. Only meaningful under a screen-space canvas: world-space
    /// elements are placed with WorldCorners and the camera. The canvas is first fitted to that
    /// screen size unless `fitCanvas` is false (when the caller has just fitted it).
    Rect ScreenRect(vec2 screenSize, bool fitCanvas = true) const;

    RectTransform* ParentRect() const;
    /// The nearest canvas on this object or above it; nullptr when there is none.
    Canvas* GetCanvas() const;

    /// Keeps the anchored position when the parent's size has changed since the last placement,
    /// then does the same for the children.
    void SyncLayout();

    void Awake() override;

private:
    vec2 ParentSize() const;
    vec2 ParentPivot() const;
    /// Local position of the anchor reference point for a parent of `parentSize`.
    vec2 AnchorOffset(vec2 parentSize) const;
    void Remember();
    void SyncSelf();
    void SyncChildren();

    vec2 _anchorMin{0.5f, 0.5f};
    vec2 _anchorMax{0.5f, 0.5f};
    vec2 _pivot{0.5f, 0.5f};
    vec2 _sizeDelta{100, 100};
    // The parent and its size that the local position was last placed against.
    const Transform* _placedParent = nullptr;
    vec2 _placedParentSize{0, 0};
    vec2 _placedParentPivot{0.5f, 0.5f};
    bool _placed = false;
};

}  // namespace engine
