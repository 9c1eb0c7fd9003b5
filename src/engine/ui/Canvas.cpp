/*
 * Fits a root screen-space canvas to the safe part of the screen and lists its graphics for
 * drawing. Awake registers the canvas with the scene's UISystem and does the first fit; later
 * calls to ApplyScreenSize redo it only when the screen size or insets differ from those
 * remembered.
 */
#include "engine/ui/Canvas.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Awake() {
    _awake = true;
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
    GetScene().GetOrAddSystem<UISystem>().Register(*this);
    ApplyScreenSize(GetScene().ScreenSize());
}

void Canvas::OnDestroy() {
    // GetSystem rather than GetOrAddSystem, so tearing down does not create a UISystem just to
    // unregister.
    if (auto* ui = GetScene().GetSystem<UISystem>()) ui->Unregister(*this);
}

void Canvas::SetReferenceResolution(vec2 r) {
    // Written as !(x > 0) so that NaN is refused too.
    if (!(r.x > 0) || !(r.y > 0))
        throw std::out_of_range("a canvas reference resolution must be positive");
    _reference = r;
    // No accepted screen size equals -1, so the next fit is not skipped as unchanged.
    _applied = vec2(-1, -1);
    if (_awake) ApplyScreenSize(GetScene().ScreenSize());
}

RectTransform& Canvas::GetRectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) throw std::logic_error("a canvas needs a RectTransform");
    return *rt;
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    // Goes on past the first canvas found, so the outermost one wins.
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
    return *root;
}

void Canvas::ApplyScreenSize(vec2 screen) {
    ApplyScreenSize(screen, GetScene().Layout().SafeArea());
}

void Canvas::ApplyScreenSize(vec2 screen, Insets safeArea) {
    if (_mode != CanvasMode::ScreenSpace || !IsRoot()) return;
    if (!(screen.x > 0) || !(screen.y > 0)) return;
    if (screen == _applied && safeArea == _appliedSafeArea) return;
    _applied = screen;
    _appliedSafeArea = safeArea;
    // The canvas covers the safe part of the screen, in pixels with the origin bottom-left.
    const vec2 low(safeArea.left, safeArea.bottom);
    const vec2 size(screen.x - safeArea.left - safeArea.right,
                    screen.y - safeArea.top - safeArea.bottom);
    if (!(size.x > 0) || !(size.y > 0)) return;
    const vec2 centre = low + size * 0.5f;
    // Width alone sets the scale. A safe area of 1080 x 2160 with reference width 720 gives 1.5,
    // and the canvas becomes 720 x 1440 units.
    _scale = size.x / _reference.x;
    Transform& t = GetTransform();
    t.SetLocalPosition(vec3(centre, 0));
    t.SetLocalRotation(quat(1, 0, 0, 0));
    t.SetLocalScale(vec3(_scale));
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The setters below keep every child's anchored position against the new size.
    rt->SetAnchors(vec2(0, 0), vec2(0, 0));
    rt->SetPivot(vec2(0.5f, 0.5f));
    rt->SetSizeDelta(vec2(_reference.x, size.y / _scale));
    // Set again so the centre holds whatever the anchor, pivot and size setters did to the
    // position.
    t.SetLocalPosition(vec3(centre, 0));
}

namespace {
void Collect(const Transform& t, std::vector<Graphic*>& out) {
    GameObject& o = t.GetGameObject();
    // An inactive object hides its whole subtree.
    if (!o.ActiveInHierarchy()) return;
    for (auto* g : o.GetComponents<Graphic>())
        if (g->IsShown()) out.push_back(g);
    for (Transform* child : t.Children()) Collect(*child, out);
}
}  // namespace

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    Collect(GetTransform(), out);
    return out;
}

}  // namespace engine
