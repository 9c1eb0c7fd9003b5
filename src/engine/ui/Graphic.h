#pragma once
// Base of the drawn UI elements (text, image): a colour and whether it catches pointer presses.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }

    /// Whether pointer routing can hit this element.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    /// The element's rectangle (on the same object); nullptr when it has none.
    RectTransform* GetRectTransform() const;
    /// Active in the hierarchy and enabled: the renderer draws it and routing may hit it.
    bool IsShown() const { return IsActiveAndEnabled(); }

protected:
    explicit Graphic(Color color, bool raycastTarget)
        : _color(color), _raycastTarget(raycastTarget) {}

private:
    Color _color;
    bool _raycastTarget;
};

}  // namespace engine
