#pragma once
// Helpers that build UI objects in code: canvases, elements, world-space labels.
//   auto& canvas = ui::CreateCanvas(scene, "Canvas");
//   auto& title = ui::CreateElement(scene, "Title", canvas.GetTransform());
//   title.SetAnchor({0.5f, 1}).SetSizeDelta({600, 120}).SetAnchoredPosition({0, -200});
//   title.GetGameObject().AddComponent<Text>("Level 1");

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class Scene;
class Transform;

namespace ui {

/// A new object with a Canvas (and its RectTransform). A screen-space canvas should be a root
/// object; a world-space one is placed by its Transform (under `parent` when given).
Canvas& CreateCanvas(Scene& scene, std::string name, CanvasMode mode = CanvasMode::ScreenSpace,
                     int sortingOrder = 0, Transform* parent = nullptr);

/// A new UI object with a RectTransform under `parent` (centred, 100 x 100 by default).
RectTransform& CreateElement(Scene& scene, std::string name, Transform& parent);

/// The dark rim world labels get (and screen captions drawn straight over the world), and the
/// fewest pixels a canvas unit of a world label covers on a screen 720 wide for it to be read
/// (a 60-unit font 25 pixels high); a label further away fades out.
inline const Color WorldLabelOutline{0.08f, 0.08f, 0.12f, 1};
constexpr float WorldLabelReadablePixelsPerUnit = 0.42f;

/// A label over a 3D object: a world-space canvas under `parent` at local `offset`, `size`
/// canvas units large, `worldPerUnit` world units per canvas unit, facing the camera, with a
/// dark outline, fading out when too far to read; the Text sits on the canvas object itself.
Text& CreateWorldLabel(Scene& scene, std::string name, Transform& parent, vec3 offset,
                       vec2 size = vec2(200, 60), float worldPerUnit = 0.01f);

}  // namespace ui
}  // namespace engine
