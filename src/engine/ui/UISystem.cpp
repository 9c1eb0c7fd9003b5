#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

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
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() < b->SortingOrder();
    });
    return out;
}

void UISystem::ApplyScreenSize() {
    for (Canvas* c : Canvases()) c->ApplyScreenSize(_scene.ScreenSize());
}

void UISystem::LateUpdate() {
    ApplyScreenSize();
}

}  // namespace engine
