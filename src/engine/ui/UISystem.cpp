/*
 * Keeps the registered canvases and turns raw pointer events into handler calls on game objects. A
 * down raycasts for a graphic, picks the objects that get the press and the drags, and stores both
 * in _presses under the pointer id; move and up work from that entry and return false without one.
 * Handlers run scene code that may change objects, so a down stores its entry and an up erases it
 * before calling them. LateUpdate refits the screen-space canvases to the screen size.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The dynamic_cast asks whether a component also implements the Role interface; a disabled handler
// does not count, so HandlerOf climbs past it.
template <class Role>
bool Handles(const GameObject& o) {
    for (auto& c : o.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<Role*>(c.get())) return true;
    return false;
}

/// The hit object or the nearest of its ancestors with a handler for Role.
template <class Role>
GameObject* HandlerOf(GameObject* hit) {
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
        if (Handles<Role>(t->GetGameObject())) return &t->GetGameObject();
    return nullptr;
}

// The handlers are collected before the first call, so a component added during a call does not
// get this event. Each is tested again just before its turn: one that an earlier handler disabled
// is skipped.
template <class Role, class F>
void Send(Scene& scene, GameObject& o, F&& call) {
    // Index loop and copies: a handler may add components or deactivate the object.
    std::vector<Role*> roles;
    for (auto& c : o.Components())
        if (c->IsActiveAndEnabled())
            if (auto* r = dynamic_cast<Role*>(c.get())) roles.push_back(r);
    for (Role* r : roles) {
        auto* comp = dynamic_cast<Component*>(r);
        if (!comp || !comp->IsAlive() || !comp->IsActiveAndEnabled()) continue;
        scene.Guard("pointer handler", [&] { call(*r); });
    }
}

}  // namespace

void UISystem::Register(Canvas& canvas) {
    for (auto& c : _canvases)
        if (c.Get() == &canvas) return;
    _canvases.emplace_back(canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase_if(_canvases, [&](const ObjectRef<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : _canvases)
        if (Canvas* p = c.Get(); p && p->IsRoot()) out.push_back(p);
    // Stable, so canvases of equal sorting order stay in the order they were registered.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() < b->SortingOrder();
    });
    return out;
}

void UISystem::ApplyScreenSize() {
    // Only screen-space root canvases follow the screen (each on its own): world-space ones, the
    // labels along the road, are passed over before any walk up their parents.
    for (auto& c : _canvases)
        if (Canvas* p = c.Get(); p && !p->IsWorldSpace()) p->ApplyScreenSize(_scene.ScreenSize());
}

void UISystem::LateUpdate() {
    ApplyScreenSize();
}

Graphic* UISystem::Raycast(glm::vec2 screenPos) {
    const glm::vec2 screen = _scene.ScreenSize();
    std::vector<Canvas*> canvases;
    for (auto& c : _canvases)
        if (Canvas* p = c.Get(); p && !p->IsWorldSpace() && p->IsRoot()) canvases.push_back(p);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() < b->SortingOrder();
    });
    // Fitted once here, which is why ScreenRect below is told not to fit the canvas again for
    // every graphic.
    for (Canvas* c : canvases) c->ApplyScreenSize(screen);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (!canvas->GetGameObject().ActiveInHierarchy()) continue;
        const auto graphics = canvas->Graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->RaycastTarget()) continue;
            const RectTransform* rt = (*g)->GetRectTransform();
            if (rt && rt->ScreenRect(screen, false).Contains(screenPos)) return *g;
        }
    }
    return nullptr;
}

bool UISystem::OnPointer(const PointerEvent& e) {
    PointerEventData data;
    data.position = e.position;
    data.delta = e.delta;
    data.pointerId = e.pointerId;
    switch (e.type) {
        case PointerEvent::Type::Down:
            return OnPointerDown(data);
        case PointerEvent::Type::Move:
            return OnPointerMove(data);
        case PointerEvent::Type::Up:
            return OnPointerUp(data);
    }
    return false;
}

bool UISystem::OnPointerDown(PointerEventData& data) {
    // A leftover press with this id is dropped first, so after a down that hits nothing the
    // following moves and up are not consumed.
    _presses.erase(data.pointerId);
    Graphic* hit = Raycast(data.position);
    if (!hit) return false;
    GameObject* over = &hit->GetGameObject();
    GameObject* pressed = HandlerOf<IPointerDownHandler>(over);
    if (!pressed) pressed = HandlerOf<IPointerClickHandler>(over);
    // Drags stay with the element that got the press: nothing above it sees them.
    GameObject* dragged = nullptr;
    for (Transform* t = &over->GetTransform(); t; t = t->Parent()) {
        GameObject& o = t->GetGameObject();
        if (Handles<IDragHandler>(o)) {
            dragged = &o;
            break;
        }
        // Tested after the drag check, so the pressed object itself may take the drags. With no
        // pressed object the walk goes on to the root.
        if (&o == pressed) break;
    }
    // Stored even when both objects are null: the graphic still consumes the press, and the later
    // moves and up return true.
    Press& p = _presses[data.pointerId];
    p.pressed.Reset(pressed);
    p.dragged.Reset(dragged);
    p.pressPosition = data.position;
    data.pressPosition = data.position;
    if (pressed)
        Send<IPointerDownHandler>(_scene, *pressed,
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    return true;
}

bool UISystem::OnPointerMove(PointerEventData& data) {
    auto it = _presses.find(data.pointerId);
    if (it == _presses.end()) return false;
    data.pressPosition = it->second.pressPosition;
    if (GameObject* d = it->second.dragged.Get(); d && d->ActiveInHierarchy())
        Send<IDragHandler>(_scene, *d, [&](IDragHandler& h) { h.OnDrag(data); });
    return true;
}

bool UISystem::OnPointerUp(PointerEventData& data) {
    auto it = _presses.find(data.pointerId);
    if (it == _presses.end()) return false;
    const Press p = it->second;
    _presses.erase(it);
    data.pressPosition = p.pressPosition;
    GameObject* pressed = p.pressed.Get();
    if (!pressed) return true;
    Send<IPointerUpHandler>(_scene, *pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The up handlers may have destroyed or deactivated the object; no click is sent then.
    if (!p.pressed || !pressed->ActiveInHierarchy()) return true;
    // A fresh raycast at the release point: letting go outside a button gives it an up but no
    // click, while sliding off and back before the release still clicks.
    Graphic* hit = Raycast(data.position);
    GameObject* clickTarget =
        hit ? HandlerOf<IPointerClickHandler>(&hit->GetGameObject()) : nullptr;
    if (clickTarget == pressed)
        Send<IPointerClickHandler>(_scene, *pressed,
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    return true;
}

}  // namespace engine
