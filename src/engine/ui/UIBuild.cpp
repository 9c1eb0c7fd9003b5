/*
 * Creates UI objects in a scene and returns the component that callers usually adjust next.
 * CreateWorldLabel builds on CreateCanvas, so its text lives on the canvas object and shares that
 * object's rectangle.
 */
#include "engine/ui/UIBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine::ui {

Canvas& CreateCanvas(Scene& scene, std::string name, CanvasMode mode, int sortingOrder,
                     Transform* parent) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    o.AddComponent<RectTransform>();
    return o.AddComponent<Canvas>(mode, sortingOrder);
}

RectTransform& CreateElement(Scene& scene, std::string name, Transform& parent) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    return o.AddComponent<RectTransform>();
}

Text& CreateWorldLabel(Scene& scene, std::string name, Transform& parent, vec3 offset, vec2 size,
                       float worldPerUnit) {
    Canvas& canvas = CreateCanvas(scene, std::move(name), CanvasMode::WorldSpace, 0, &parent);
    Transform& t = canvas.GetTransform();
    t.SetLocalPosition(offset);
    // One canvas unit becomes `worldPerUnit` units of the parent's space: a 200 x 60 label at 0.01
    // measures 2 x 0.6 there.
    t.SetLocalScale(vec3(worldPerUnit));
    canvas.GetRectTransform().SetSizeDelta(size);
    // Readable over anything behind it; too far to read, it makes way for the near ones.
    canvas.SetReadablePixelsPerUnit(WorldLabelReadablePixelsPerUnit);
    Text& text = canvas.GetGameObject().AddComponent<Text>();
    text.SetOutline(WorldLabelOutline);
    return text;
}

}  // namespace engine::ui
