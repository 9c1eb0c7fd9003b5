/*
 * Picks the world-space labels to draw by letting them claim room on screen, nearest first. Lay
 * gives each candidate an alpha from its pixel size, builds it in a scratch UiBatch, projects
 * those vertices to a pixel rectangle and tests that against the screen-space texts and buttons
 * and the labels already accepted. The accepted ones then go into the caller's batch. Nothing is
 * kept between calls, so each call decides afresh from its arguments.
 */
#include "engine/render/WorldLabels.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A label fades out between its readable size and this share of it.
constexpr float FadeFloor = 0.75f;

/// The bounding rectangle on screen of what `batch` holds from vertex `first` on.
std::optional<Rect> ScreenBounds(const UiBatch& batch, std::size_t first, const glm::mat4& viewProj,
                                 vec2 screen) {
    const auto& vertices = batch.Vertices();
    if (first >= vertices.size()) return std::nullopt;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (std::size_t i = first; i < vertices.size(); ++i) {
        vec4 clip = viewProj * vec4(vertices[i].position, 1);
        // One vertex at or behind the camera plane gives up the whole rectangle, since dividing by
        // a w of zero or less would blow up or mirror the position.
        if (clip.w <= 1e-4f) return std::nullopt;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * screen.x;
        // Clip y points up, so it is flipped to match the y-down rectangles of KeptClear: on a
        // screen 1000 high, y/w = 0.5 lands at 250.
        const float y = (0.5f - clip.y / clip.w * 0.5f) * screen.y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

float WorldLabels::PixelsPerUnit(const Canvas& canvas, const CameraView& view, vec2 screen) {
    if (view.orthographic || screen.x <= 0 || screen.y <= 0) return 0;
    const Transform& t = canvas.GetTransform();
    const float depth = glm::dot(t.Position() - view.position, view.rotation * vec3(0, 0, 1));
    if (depth <= 1e-3f) return 0;
    // Pixels per world unit at this depth, rescaled to a 720-wide screen. With projection[1][1] =
    // 2, a 1440 x 2560 screen and depth 10 this is 256 * 0.5 = 128; a canvas scale of 0.01 then
    // gives 1.28.
    const float perWorld =
        view.projection[1][1] * screen.y * 0.5f / depth * (Canvas::ReferenceWidth / screen.x);
    return perWorld * std::abs(t.LossyScale().y);
}

float WorldLabels::ReadableAlpha(const Canvas& canvas, float pixelsPerUnit) {
    const float readable = canvas.ReadablePixelsPerUnit();
    if (readable <= 0) return 1;
    const float floor = readable * FadeFloor;
    // With readable at 0.4 the floor is 0.3, so 0.35 gives 0.5, and the 0 that PixelsPerUnit
    // returns behind the camera clamps to 0. The early return above keeps the divisor from being
    // zero.
    return std::clamp((pixelsPerUnit - floor) / (readable - floor), 0.0f, 1.0f);
}

bool WorldLabels::Overlap(const Rect& a, const Rect& b) {
    // Negative when the two are apart. If a spans 0 to 100 and b starts at 97 they share 3, which
    // does not yet count as overlap.
    const float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return across > Tolerance && down > Tolerance;
}

bool WorldLabels::WorldCovered(const std::vector<Canvas*>& canvases) {
    for (Canvas* c : canvases) {
        if (c->IsWorldSpace()) continue;
        for (Graphic* g : c->Graphics())
            if (auto* image = dynamic_cast<Image*>(g);
                image && image->CoversWorld() && image->Alpha() > 0)
                return true;
    }
    return false;
}

std::vector<Rect> WorldLabels::KeptClear(const std::vector<Canvas*>& canvases, vec2 screen) {
    std::vector<Rect> clear;
    for (Canvas* c : canvases) {
        if (c->IsWorldSpace()) continue;
        for (Graphic* g : c->Graphics()) {
            if (g->Alpha() <= 0) continue;
            auto* text = dynamic_cast<Text*>(g);
            // Looks only at the graphic's own object, so a plain image on a child of a button
            // reserves no room.
            const bool button = g->GetGameObject().GetComponent<Button>() != nullptr;
            if (!button && (!text || text->GetText().empty())) continue;
            if (RectTransform* rt = g->GetRectTransform()) clear.push_back(rt->ScreenRect(screen));
        }
    }
    return clear;
}

std::vector<WorldLabel> WorldLabels::Lay(UiBatch& batch, const std::vector<Canvas*>& canvases,
                                         const Font* font, SpriteLibrary& sprites,
                                         const CameraView& view, vec2 screen) {
    std::vector<WorldLabel> drawn;
    if (WorldCovered(canvases)) return drawn;
    struct Candidate {
        Canvas* canvas;
        float distance;
        float alpha;
    };
    std::vector<Candidate> candidates;
    for (Canvas* c : canvases) {
        if (!c->IsWorldSpace()) continue;
        float alpha = 1;
        if (c->FaceCamera() && c->ReadablePixelsPerUnit() > 0)
            alpha = ReadableAlpha(*c, PixelsPerUnit(*c, view, screen));
        // Dropped before sorting, so a label faded to nothing takes no room from those behind it.
        if (alpha <= 0) continue;
        vec3 d = c->GetTransform().Position() - view.position;
        candidates.push_back({c, glm::dot(d, d), alpha});
    }
    // The nearest label has the first claim on its place on screen.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    const std::vector<Rect> clear = KeptClear(canvases, screen);
    const glm::mat4 viewProj = view.ViewProjection();
    UiBatch measure;
    for (const Candidate& c : candidates) {
        // Measured apart from `batch`, so a rejected label leaves no vertices there. The arguments
        // match the final AddCanvas call, so the rectangle tested is the one drawn.
        measure.Clear();
        measure.AddCanvas(*c.canvas, font, sprites, &view, screen, c.alpha);
        std::optional<Rect> at = ScreenBounds(measure, 0, viewProj, screen);
        if (!at) continue;
        auto covers = [&](const Rect& r) { return Overlap(*at, r); };
        if (std::any_of(clear.begin(), clear.end(), covers)) continue;
        if (std::any_of(drawn.begin(), drawn.end(),
                        [&](const WorldLabel& l) { return covers(l.screen); }))
            continue;
        drawn.push_back({c.canvas, c.alpha, *at});
    }
    // Far ones first, so that the near ones' rims cover them where they touch.
    std::reverse(drawn.begin(), drawn.end());
    for (const WorldLabel& l : drawn)
        batch.AddCanvas(*l.canvas, font, sprites, &view, screen, l.alpha);
    return drawn;
}

}  // namespace engine
