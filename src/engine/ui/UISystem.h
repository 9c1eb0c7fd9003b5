#pragma once
// The scene's UI service: keeps the canvases, fits the screen-space ones to the screen every
// frame, and routes pointer input to the UI element under the pointer.
//
// Routing: a pointer-down hits the topmost shown raycast-target graphic of the screen-space
// canvases (higher sorting order first, then later siblings and deeper children first). The
// press goes to the nearest object, from the hit one up through its parents, with an
// IPointerDownHandler (or, lacking one, an IPointerClickHandler); drags go to the nearest one
// with an IDragHandler, found at the down and not above the pressed object (a press on a
// button never drags what lies behind or above it). The up goes to the pressed object, and a click
// follows when the pointer is released over the same click handler. Every component of the
// chosen object that implements the role is called. A down that hits nothing is not consumed.

#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Life.h"
#include "engine/core/Pointer.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class Canvas;
class Graphic;

class UISystem : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : _scene(scene) {}

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// Root canvases in drawing order: ascending sorting order, then order of creation.
    std::vector<Canvas*> Canvases() const;

    /// Fits every screen-space canvas to the scene's current screen size.
    void ApplyScreenSize();

    /// The topmost raycast-target graphic under `screenPos` (pixels, top-left, y down).
    Graphic* Raycast(glm::vec2 screenPos);

    bool OnPointer(const PointerEvent& event) override;
    void LateUpdate() override;

private:
    // One event kind each: a press picks what it is over, a move drags what was pressed, a
    // release clicks what was pressed when it is still under the pointer.
    bool OnPointerDown(PointerEventData& data);
    bool OnPointerMove(PointerEventData& data);
    bool OnPointerUp(PointerEventData& data);

    struct Press {
        ObjectRef<GameObject> pressed;
        ObjectRef<GameObject> dragged;
        glm::vec2 pressPosition{0, 0};
    };

    Scene& _scene;
    std::vector<ObjectRef<Canvas>> _canvases;
    std::map<int, Press> _presses;
};

}  // namespace engine
