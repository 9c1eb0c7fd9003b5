/*
 * Turns canvases into one triangle list, split into runs that share a texture and outline
 * settings. AddCanvas works out the placement that holds for a whole canvas, AddGraphic cuts an
 * image or text into quads, and AddQuad appends them. Quads stay in the order they are added, so
 * later graphics land on top when the runs are drawn in sequence. Clear empties the vertices and
 * runs together, because a run refers to vertices by index.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Looks upward from the graphic's own object, and the nearest Button wins, so a label inside a
// button takes its tint too. The search ends at the first Canvas, after checking that object for a
// Button; with none found, white leaves the colour unchanged.
Color ButtonTint(const Graphic& graphic) {
    for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        if (auto* b = o.GetComponent<Button>()) return b->CurrentTint();
        if (o.GetComponent<Canvas>()) break;
    }
    return Color(1, 1, 1, 1);
}

void UiBatch::Clear() {
    _vertices.clear();
    _runs.clear();
}

void UiBatch::AddQuad(const TextureRef& texture, bool distanceField, const std::array<vec3, 4>& c,
                      vec2 uvMin, vec2 uvMax, const Color& color, const Color& outline,
                      float outlineWidth) {
    // An invisible quad is dropped before it can start a run.
    if (color.a <= 0) return;
    // Without a visible outline the width has no effect, so zeroing it keeps differing widths from
    // splitting a run.
    if (outline.a <= 0) outlineWidth = 0;
    // Only the last run can grow, which preserves draw order: textures A, B, A make three runs.
    // Colour isn't compared because it travels with the vertices.
    if (_runs.empty() || _runs.back().texture != texture ||
        _runs.back().distanceField != distanceField || _runs.back().outline != outline ||
        _runs.back().outlineWidth != outlineWidth) {
        Run r;
        r.texture = texture;
        r.distanceField = distanceField;
        r.outline = outline;
        r.outlineWidth = outlineWidth;
        r.first = static_cast<std::uint32_t>(_vertices.size());
        _runs.push_back(r);
    }
    // Corners arrive as bottom-left, top-left, top-right, bottom-right, and must match this order
    // or the texture coordinates land on the wrong corners.
    UiVertex bl{c[0], uvMin, color}, tl{c[1], {uvMin.x, uvMax.y}, color}, tr{c[2], uvMax, color},
        br{c[3], {uvMax.x, uvMin.y}, color};
    _vertices.insert(_vertices.end(), {bl, tl, tr, bl, tr, br});
    _runs.back().count += 6;
}

void UiBatch::AddCanvas(Canvas& canvas, const Font* font, SpriteLibrary& sprites,
                        const CameraView* view, vec2 screen, float alpha) {
    // Stays the identity unless the canvas has to face the camera.
    glm::mat4 fix(1.0f);
    if (canvas.IsWorldSpace() && canvas.FaceCamera() && view) {
        const Transform& t = canvas.GetTransform();
        vec3 scale = t.LossyScale();
        if (canvas.MinPixelsPerUnit() > 0 && screen.x > 0 && screen.y > 0 && !view->orthographic) {
            // Pixels one world unit covers at the canvas's depth, on a screen 720 wide.
            float depth = glm::dot(t.Position() - view->position, view->rotation * vec3(0, 0, 1));
            // A canvas behind the camera or almost at its position keeps its scale; dividing by
            // such a depth would give a negative or huge result.
            if (depth > 1e-3f) {
                float perWorld = view->projection[1][1] * screen.y * 0.5f / depth *
                                 (Canvas::ReferenceWidth / screen.x);
                // With projection[1][1] = 1, a 1440 by 1000 screen, a ReferenceWidth of 720 and
                // depth 10, perWorld is 500 / 10 * 0.5 = 25. A scale of 0.01 then makes perUnit
                // 0.25, and a minimum of 0.5 doubles the scale.
                float perUnit = perWorld * std::abs(scale.y);
                if (perUnit > 0 && perUnit < canvas.MinPixelsPerUnit())
                    scale *= canvas.MinPixelsPerUnit() / perUnit;
            }
        }
        glm::mat4 facing = glm::translate(glm::mat4(1.0f), t.Position()) *
                           glm::mat4_cast(view->rotation) * glm::scale(glm::mat4(1.0f), scale);
        // Undoes the canvas's own world transform before applying the facing one, so children keep
        // their layout within the canvas when AddGraphic multiplies this by their world matrices.
        fix = facing * t.WorldToLocalMatrix();
    }
    _bleed.reset();
    const Insets safe = canvas.SafeArea();
    // On a root screen canvas with insets, a background filling the safe area is widened to the
    // whole screen. A 720 by 1280 screen with a top inset of 40 has a safe area 1240 high, and an
    // image of that size is drawn 1280 high.
    if (!canvas.IsWorldSpace() && canvas.IsRoot() && safe != Insets{}) {
        const vec2 s = canvas.Screen();
        _bleed = Bleed{
            {safe.left, safe.bottom, s.x - safe.left - safe.right, s.y - safe.top - safe.bottom},
            {0, 0, s.x, s.y}};
    }
    for (Graphic* g : canvas.Graphics()) AddGraphic(*g, fix, font, sprites, alpha);
    // The rectangles belong to this canvas alone and must not affect the next one.
    _bleed.reset();
}

namespace {

/// Whether the quad from `low` to `high` (pixels, y up) is `r`, give or take half a pixel.
bool Covers(vec3 low, vec3 high, const Rect& r) {
    return std::abs(low.x - r.x) < 0.5f && std::abs(low.y - r.y) < 0.5f &&
           std::abs(high.x - (r.x + r.width)) < 0.5f && std::abs(high.y - (r.y + r.height)) < 0.5f;
}

}  // namespace

void UiBatch::AddGraphic(Graphic& g, const glm::mat4& fix, const Font* font, SpriteLibrary& sprites,
                         float alpha) {
    RectTransform* rt = g.GetRectTransform();
    if (!rt) return;
    glm::mat4 m = fix * rt->GetTransform().LocalToWorldMatrix();
    Rect r = rt->LocalRect();
    auto at = [&](float x, float y) { return vec3(m * vec4(x, y, 0, 1)); };
    Color color = g.GetColor() * ButtonTint(g);
    color.a *= alpha;

    if (auto* image = dynamic_cast<Image*>(&g)) {
        TextureRef tex;
        if (!image->Sprite().empty()) {
            tex = sprites.Get(image->Sprite());
            // The image is still drawn, with a null texture; _missing holds just the latest name
            // that wasn't found.
            if (!tex) _missing = image->Sprite();
        }
        float b = tex ? static_cast<float>(tex->border) : 0;
        if (b <= 0) {
            std::array<vec3, 4> corners{at(r.x, r.y), at(r.x, r.y + r.height),
                                        at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
            // Corners 0 and 2 are the bottom-left and top-right, enough to compare an upright
            // rectangle.
            if (_bleed && Covers(corners[0], corners[2], _bleed->canvas)) {
                const Rect& s = _bleed->screen;
                corners = {vec3(s.x, s.y, 0), vec3(s.x, s.y + s.height, 0),
                           vec3(s.x + s.width, s.y + s.height, 0), vec3(s.x + s.width, s.y, 0)};
            }
            AddQuad(tex, false, corners, {0, 0}, {1, 1}, color);
            return;
        }
        // Nine slices: corners keep the border's size (in canvas units), edges stretch one way.
        float bx = std::min(b, r.width * 0.5f), by = std::min(b, r.height * 0.5f);
        // Halving limits the border on small images: at 10 wide with a border of 8, bx is 5 and
        // the columns start at 0, 5 and 5.
        float xs[4] = {r.x, r.x + bx, r.x + r.width - bx, r.x + r.width};
        float ys[4] = {r.y, r.y + by, r.y + r.height - by, r.y + r.height};
        // Texture coordinates use the full border even when bx or by was cut, so small corners are
        // squeezed, not cropped. A border of 8 on a 64-pixel texture gives 0, 0.125, 0.875 and 1.
        float ux = b / static_cast<float>(tex->width), uy = b / static_cast<float>(tex->height);
        float us[4] = {0, ux, 1 - ux, 1};
        float vs[4] = {0, uy, 1 - uy, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Skips slices with no area, such as the middle column when the two borders meet.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                AddQuad(tex, false,
                        {at(xs[i], ys[j]), at(xs[i], ys[j + 1]), at(xs[i + 1], ys[j + 1]),
                         at(xs[i + 1], ys[j])},
                        {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
            }
        return;
    }
    if (auto* text = dynamic_cast<Text*>(&g)) {
        const std::string shown = text->DisplayText();
        // Without a font, text is left out while images still draw.
        if (!font || shown.empty()) return;
        for (const GlyphQuad& q : font->Layout(shown, text->FontSize(), r, text->Alignment())) {
            // The atlas field changes by half its range over Padding pixels, hence the division by
            // Padding and the 0.5 in the outline width. The cap of 0.45 stays inside the half
            // range available outside a glyph's edge.
            AddQuad(font->Atlas(), true,
                    {at(q.min.x, q.min.y), at(q.min.x, q.max.y), at(q.max.x, q.max.y),
                     at(q.max.x, q.min.y)},
                    q.uvMin, q.uvMax, color, text->OutlineColor(),
                    std::clamp(text->OutlineWidth() * Font::BakeSize / Font::Padding * 0.5f, 0.0f,
                               0.45f));
        }
    }
}

}  // namespace engine
