/*
 * Each helper hands the tween a getter, a setter, a target and a duration. The lambdas hold a raw
 * pointer to the element, so its Life is passed along too.
 */
#include "engine/ui/UITween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::tween {

TweenHandle Fade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Float(
        graphic.GetScene(), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha,
        duration, graphic.GetLife());
}

TweenHandle Colour(Graphic& graphic, const Color& to, float duration) {
    Graphic* g = &graphic;
    return ColorTo(
        graphic.GetScene(), [g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, to,
        duration, graphic.GetLife());
}

// The position travels as a vec3 whose z stays 0 and is dropped on the way back.
TweenHandle AnchorPos(RectTransform& rect, const vec2& to, float duration) {
    RectTransform* r = &rect;
    return Vector(
        rect.GetScene(),
        [r] {
            const vec2 p = r->AnchoredPosition();
            return vec3(p.x, p.y, 0);
        },
        [r](vec3 p) { r->SetAnchoredPosition(vec2(p.x, p.y)); }, vec3(to.x, to.y, 0), duration,
        rect.GetLife());
}

}  // namespace engine::tween
