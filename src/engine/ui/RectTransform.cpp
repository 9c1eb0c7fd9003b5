/*
 * Computes UI layout from anchors, pivot and size delta; the result is kept as the Transform's
 * local position, and the anchored position is derived from it on demand. Each placement records
 * the parent, its size and its pivot, and a later sync compares these with the current values to
 * re-place the element. Setters that can alter size or pivot then sync the descendants, so changes
 * run from parent to child.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
vec2 Mix(vec2 a, vec2 b, vec2 t) {
    return a + (b - a) * t;
}
}  // namespace

void RectTransform::Awake() {
    // Placed by the setters before Awake (while a tree was being built): keep that anchored
    // position against the parent's size now. Otherwise the local position is taken as it is.
    if (_placed)
        SyncSelf();
    else
        Remember();
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* p = GetTransform().Parent();
    return p ? p->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

vec2 RectTransform::ParentSize() const {
    const RectTransform* p = ParentRect();
    return p ? p->Size() : vec2(0, 0);
}

vec2 RectTransform::ParentPivot() const {
    const RectTransform* p = ParentRect();
    return p ? p->_pivot : vec2(0.5f, 0.5f);
}

// Anchors that span the parent add its size to the delta: with a parent 720 wide, anchors 0 to 1
// and a delta of -40, the width is 680. Without a parent RectTransform only the delta counts.
vec2 RectTransform::Size() const {
    return ParentSize() * (_anchorMax - _anchorMin) + _sizeDelta;
}

// Vector from the parent's pivot to the anchor point, which lies between the anchors at this
// element's pivot. With a parent 720 wide, pivots 0.5 and both anchors at 1, x is 720 * (1 - 0.5)
// = 360.
vec2 RectTransform::AnchorOffset(vec2 parentSize) const {
    return parentSize * (Mix(_anchorMin, _anchorMax, _pivot) - ParentPivot());
}

vec2 RectTransform::AnchoredPosition() const {
    const vec3& p = GetTransform().LocalPosition();
    return vec2(p.x, p.y) - AnchorOffset(ParentSize());
}

void RectTransform::Remember() {
    _placed = true;
    _placedParent = GetTransform().Parent();
    _placedParentSize = ParentSize();
    _placedParentPivot = ParentPivot();
}

RectTransform& RectTransform::SetAnchoredPosition(vec2 v) {
    const vec2 at = v + AnchorOffset(ParentSize());
    const vec3 p = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition(vec3(at.x, at.y, p.z));
    Remember();
    return *this;
}

RectTransform& RectTransform::SetAnchorMin(vec2 v) {
    return SetAnchors(v, _anchorMax);
}

RectTransform& RectTransform::SetAnchorMax(vec2 v) {
    return SetAnchors(_anchorMin, v);
}

RectTransform& RectTransform::SetAnchors(vec2 min, vec2 max) {
    // Read before the anchors change, as the offset it subtracts depends on them.
    const vec2 anchored = AnchoredPosition();
    _anchorMin = min;
    _anchorMax = max;
    SetAnchoredPosition(anchored);
    SyncChildren();
    return *this;
}

RectTransform& RectTransform::SetPivot(vec2 v) {
    const vec2 anchored = AnchoredPosition();
    _pivot = v;
    SetAnchoredPosition(anchored);
    SyncChildren();
    return *this;
}

RectTransform& RectTransform::SetSizeDelta(vec2 v) {
    // The anchor offset doesn't depend on the element's own size, so the position stays and the
    // element grows about its pivot.
    _sizeDelta = v;
    SyncChildren();
    return *this;
}

RectTransform& RectTransform::Stretch() {
    _anchorMin = vec2(0, 0);
    _anchorMax = vec2(1, 1);
    _pivot = vec2(0.5f, 0.5f);
    _sizeDelta = vec2(0, 0);
    SetAnchoredPosition(vec2(0, 0));
    SyncChildren();
    return *this;
}

Rect RectTransform::LocalRect() const {
    const vec2 size = Size();
    return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

std::array<vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = LocalRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint(vec3(r.x, r.y, 0)), t.TransformPoint(vec3(r.x, r.y + r.height, 0)),
            t.TransformPoint(vec3(r.x + r.width, r.y + r.height, 0)),
            t.TransformPoint(vec3(r.x + r.width, r.y, 0))};
}

Rect RectTransform::ScreenRect(vec2 screenSize, bool fitCanvas) const {
    // Fitting can move the corners, so it comes before they are read.
    if (fitCanvas)
        if (Canvas* c = GetCanvas()) c->RootCanvas().ApplyScreenSize(screenSize);
    const auto corners = WorldCorners();
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const vec3& w : corners) {
        // World units of a screen-space canvas are pixels with the origin bottom-left, y up.
        const float sx = w.x;
        const float sy = screenSize.y - w.y;
        // The y flip swaps top and bottom and a rotation can reorder the corners, so the bounds
        // are taken over all four.
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

void RectTransform::SyncLayout() {
    SyncSelf();
    SyncChildren();
}

void RectTransform::SyncSelf() {
    const Transform* parent = GetTransform().Parent();
    if (parent != _placedParent) {
        // Re-parented: the Transform already holds the new local placement.
        Remember();
    } else {
        const vec2 size = ParentSize();
        const vec2 pivot = ParentPivot();
        if (size != _placedParentSize || pivot != _placedParentPivot) {
            const vec3& p = GetTransform().LocalPosition();
            // Uses the recorded parent values, against which the element was placed. With both
            // anchors at 1, pivots 0.5 and a parent growing from 720 to 800 wide, local x 310
            // gives anchored -50, then 400 - 50 = 350.
            const vec2 oldOffset =
                _placedParentSize * (Mix(_anchorMin, _anchorMax, _pivot) - _placedParentPivot);
            const vec2 anchored = vec2(p.x, p.y) - oldOffset;
            SetAnchoredPosition(anchored);
        }
    }
}

namespace {
void SyncBelow(const Transform& t) {
    for (Transform* child : t.Children()) {
        // A child with a RectTransform syncs itself and then its own descendants; other objects
        // are passed through to reach elements deeper down.
        if (auto* rt = child->GetGameObject().GetComponent<RectTransform>())
            rt->SyncLayout();
        else
            SyncBelow(*child);
    }
}
}  // namespace

void RectTransform::SyncChildren() {
    SyncBelow(GetTransform());
}

}  // namespace engine
