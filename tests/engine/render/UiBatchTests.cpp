#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuild.h"

using namespace engine;

namespace {

// A nine-sliced panel sprite, painted on first use.
TextureRef Panel() {
    auto t = Texture::Create("rounded", 64, 64);
    SpritePainter(*t).RoundRect({1, 1}, {63, 63}, 22, Color(1));
    t->border = 24;
    return t;
}

struct UiFixture : ::testing::Test {
    UiFixture() { sprites.Register("rounded", Panel); }

    Scene scene;
    SpriteLibrary& sprites = scene.GetOrAddSystem<SpriteLibrary>();
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");

    Image& AddImage(const std::string& sprite, vec2 size) {
        auto& rt = ui::CreateElement(scene, "Image", canvas.GetTransform());
        rt.SetAnchor({0.5f, 0.5f}).SetSizeDelta(size);
        return rt.GetGameObject().AddComponent<Image>(sprite);
    }
};

using UiBatchTest = UiFixture;

}  // namespace

TEST_F(UiBatchTest, PlainAndNineSlicedImages) {
    AddImage("", {100, 50});
    auto& hidden = AddImage("", {100, 50});
    hidden.GetGameObject().SetActive(false);
    AddImage("rounded", {300, 100});
    UiBatch batch;
    batch.AddCanvas(canvas, nullptr, sprites, nullptr);
    // The inactive image adds nothing: one quad comes from the plain image and nine from the
    // sliced one. The two differ in texture, so they also need separate runs.
    EXPECT_EQ(batch.QuadCount(), 1u + 9u);
    ASSERT_EQ(batch.Runs().size(), 2u);
    EXPECT_EQ(batch.Runs()[0].texture, nullptr);
    EXPECT_EQ(batch.Runs()[1].texture->name, "rounded");
    // The plain image is 100 x 50 canvas units around the centre of a 720 x 1280 screen.
    const auto& v = batch.Vertices();
    EXPECT_NEAR(v[0].position.x, 360 - 50, 1e-3f);
    EXPECT_NEAR(v[0].position.y, 640 - 25, 1e-3f);
    EXPECT_NEAR(v[2].position.x, 360 + 50, 1e-3f);
    EXPECT_NEAR(v[2].position.y, 640 + 25, 1e-3f);
    // Nine-slice corners keep the sprite's border size.
    int border = sprites.Get("rounded")->border;
    // Each quad takes six vertices, so index 6 begins the second quad, right after the plain
    // image.
    const UiVertex& corner = v[6];  // first vertex of the bottom-left slice
    const UiVertex& cornerTop = v[6 + 2];
    EXPECT_NEAR(cornerTop.position.x - corner.position.x, static_cast<float>(border), 1e-3f);
}

// On a phone with a notch and a home bar the canvas keeps inside the safe area, but a plain
// image that covers all of it (a backdrop, a fade) covers the whole screen; anything smaller
// stays where the canvas puts it.
TEST(UiBatchSafeArea, ABackdropCoversTheMarginsAndTheRestStaysInside) {
    Scene scene;
    scene.SetLayout(ScreenLayout::Portrait({1170, 2532}, {0, 141, 0, 102}));
    SpriteLibrary& sprites = scene.GetOrAddSystem<SpriteLibrary>();
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    auto& backdrop = ui::CreateElement(scene, "Backdrop", canvas.GetTransform());
    backdrop.Stretch();
    backdrop.GetGameObject().AddComponent<Image>("", Color(0, 0, 0, 0.5f));
    auto& bar = ui::CreateElement(scene, "Bar", canvas.GetTransform());
    bar.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({0, 100});
    bar.GetGameObject().AddComponent<Image>("");
    canvas.ApplyScreenSize(scene.ScreenSize());
    UiBatch batch;
    batch.AddCanvas(canvas, nullptr, sprites, nullptr);
    ASSERT_EQ(batch.QuadCount(), 2u);
    const auto& v = batch.Vertices();
    // Vertices bottom-left, top-left, top-right per triangle pair: the first and third.
    EXPECT_NEAR(v[0].position.x, 0, 1e-3f);
    EXPECT_NEAR(v[0].position.y, 0, 1e-3f);
    EXPECT_NEAR(v[2].position.x, 1170, 1e-3f);
    EXPECT_NEAR(v[2].position.y, 2532, 1e-3f);
    // The bar along the canvas's top ends under the notch, 141 pixels down (y up here).
    const float scale = 1170.0f / 720;
    EXPECT_NEAR(v[6 + 2].position.y, 2532 - 141, 1e-2f);
    EXPECT_NEAR(v[6 + 0].position.y, 2532 - 141 - 100 * scale, 1e-2f);
    EXPECT_NEAR(v[6 + 2].position.x, 1170, 1e-2f);
}

TEST_F(UiBatchTest, ButtonsTintTheirGraphicsAndMissingSpritesAreNamed) {
    auto& img = AddImage("no_such_sprite", {100, 100});
    auto& button = img.GetGameObject().AddComponent<Button>();
    button.SetTints(Color(1, 1, 1, 1), Color(0.5f, 0.5f, 0.5f, 1), Color(0.2f, 0.2f, 0.2f, 1));
    UiBatch batch;
    batch.AddCanvas(canvas, nullptr, sprites, nullptr);
    // The missing sprite's name is recorded, but its quad is still produced, as the vertex read
    // next shows.
    EXPECT_EQ(batch.MissingSprite(), "no_such_sprite");
    EXPECT_FLOAT_EQ(batch.Vertices()[0].color.r, 1);
    button.OnPointerDown(PointerEventData{});
    batch.Clear();
    batch.AddCanvas(canvas, nullptr, sprites, nullptr);
    EXPECT_FLOAT_EQ(batch.Vertices()[0].color.r, 0.5f);
    // No pointer-up was sent, so getting 0.2 instead of 0.5 shows that disabling the button
    // overrides the pressed tint.
    button.SetInteractable(false);
    batch.Clear();
    batch.AddCanvas(canvas, nullptr, sprites, nullptr);
    EXPECT_FLOAT_EQ(batch.Vertices()[0].color.r, 0.2f);
}

TEST_F(UiBatchTest, WorldLabelsTurnToFaceTheCamera) {
    auto& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetPosition(vec3(0, 0, 10));
    auto& label =
        ui::CreateWorldLabel(scene, "Label", holder.GetTransform(), vec3(0), vec2(200, 100), 0.01f);
    label.GetGameObject().AddComponent<Image>("");
    // The text and the image share one object. Disabling the text leaves the image as the one
    // graphic, so no font is needed and the batch holds a single quad.
    label.SetEnabled(false);
    auto* world = label.GetGameObject().GetComponent<Canvas>();
    ASSERT_NE(world, nullptr);
    auto& eye = scene.CreateObject("Eye");
    auto& cam = eye.AddComponent<Camera>();
    eye.GetTransform().SetEulerAngles(vec3(0, 90, 0));  // looking along +x
    UiBatch batch;
    CameraView view = cam.View(1);
    batch.AddCanvas(*world, nullptr, sprites, &view);
    ASSERT_EQ(batch.QuadCount(), 1u);
    const auto& v = batch.Vertices();
    // The quad now spans z (the camera's right) instead of x, centred on the holder.
    vec3 span = v[2].position - v[0].position;
    EXPECT_NEAR(std::abs(span.x), 0, 1e-4f);
    EXPECT_NEAR(std::abs(span.z), 2.0f, 1e-4f);
    EXPECT_NEAR(std::abs(span.y), 1.0f, 1e-4f);
    vec3 mid = (v[2].position + v[0].position) * 0.5f;
    EXPECT_NEAR(glm::length(mid - vec3(0, 0, 10)), 0, 1e-4f);
}

TEST_F(UiBatchTest, AFarWorldLabelGrowsToItsMinimumSizeAndANearOneKeepsItsOwn) {
    auto& eye = scene.CreateObject("Eye");
    auto& cam = eye.AddComponent<Camera>();
    cam.SetFieldOfView(60);
    auto& holder = scene.CreateObject("Holder");
    auto& label =
        ui::CreateWorldLabel(scene, "Label", holder.GetTransform(), vec3(0), vec2(200, 100), 0.01f);
    label.GetGameObject().AddComponent<Image>("");
    label.SetEnabled(false);
    auto* labelCanvas = label.GetGameObject().GetComponent<Canvas>();
    ASSERT_NE(labelCanvas, nullptr);
    labelCanvas->SetMinPixelsPerUnit(0.5f);
    const vec2 screen(720, 1280);
    CameraView view = cam.View(screen.x / screen.y);
    // Pixels the label's 100 units of height cover on the screen at `depth` ahead.
    auto pixelsHigh = [&](float depth) {
        holder.GetTransform().SetPosition(vec3(0, 0, depth));
        UiBatch batch;
        batch.AddCanvas(*labelCanvas, nullptr, sprites, &view, screen);
        const auto& v = batch.Vertices();
        float worldHigh = std::abs(v[1].position.y - v[0].position.y);
        return worldHigh * view.projection[1][1] * screen.y * 0.5f / depth;
    };
    struct Case {
        float depth, pixels;
    };
    // At 0.01 world per unit and 60 degrees, 100 units cover 1108.5 / depth pixels.
    for (Case c : {Case{5, 221.7f}, Case{20, 55.4f}, Case{50, 50}, Case{200, 50}}) {
        SCOPED_TRACE(c.depth);
        EXPECT_NEAR(pixelsHigh(c.depth), c.pixels, 0.5f);
    }
    // A wider screen than 720 keeps the size in proportion to its width.
    const vec2 wide(1440, 2560);
    holder.GetTransform().SetPosition(vec3(0, 0, 200));
    UiBatch batch;
    batch.AddCanvas(*labelCanvas, nullptr, sprites, &view, wide);
    float worldHigh = std::abs(batch.Vertices()[1].position.y - batch.Vertices()[0].position.y);
    EXPECT_NEAR(worldHigh * view.projection[1][1] * wide.y * 0.5f / 200, 100, 1);
}

TEST(FontLayout, AlignsBreaksAndWraps) {
    std::string path = Font::FindDefault();
    if (path.empty()) GTEST_SKIP() << "no font on this machine";
    auto font = Font::Load(path);
    ASSERT_TRUE(font->Atlas());
    EXPECT_EQ(font->Atlas()->channels, 1);
    Rect box{0, 0, 400, 200};
    auto centred = font->Layout("Free", 40, box, TextAlignment::MiddleCenter);
    ASSERT_EQ(centred.size(), 4u);
    float minX = centred.front().min.x, maxX = centred.back().max.x;
    EXPECT_NEAR((minX + maxX) * 0.5f, 200, 6);
    auto left = font->Layout("Free", 40, box, TextAlignment::UpperLeft);
    EXPECT_LT(left.front().min.x, 10);
    // y grows upwards in the box, so the upper line lies near 200, not near 0.
    EXPECT_GT(left.front().max.y, 150);
    // Twice the size is twice as wide.
    EXPECT_NEAR(font->LineWidth(U"0/5", 80), 2 * font->LineWidth(U"0/5", 40), 0.01f);
    EXPECT_EQ(font->BreakLines("TAP TO\nSTART", 40, 400, true).size(), 2u);
    auto lines = font->BreakLines("HOLD AND DRAG TO MOVE", 40, 200, true);
    EXPECT_GT(lines.size(), 1u);
    std::u32string joined;
    for (auto& l : lines) {
        EXPECT_LE(font->LineWidth(l, 40), 200);
        // Wrapping drops the space at each break, so joining the lines with single spaces must
        // restore the text exactly.
        joined += (joined.empty() ? U"" : U" ") + l;
    }
    EXPECT_EQ(joined, U"HOLD AND DRAG TO MOVE");
    EXPECT_EQ(font->BreakLines("HOLD AND DRAG TO MOVE", 40, 200, false).size(), 1u);
    // Glyphs without a picture of their own (a space) take no quad; unknown ones fall back.
    EXPECT_EQ(font->Layout("a b", 40, box, TextAlignment::MiddleCenter).size(), 2u);
    // The three bytes form one code point, so exactly one quad is expected even if the font lacks
    // the character.
    EXPECT_EQ(font->Layout("\xE4\xB8\xAD", 40, box, TextAlignment::MiddleCenter).size(), 1u);
}

TEST(FontLayout, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
    // A lead byte without its continuation gives one replacement character. 0xFF cannot start a
    // sequence, so it is replaced too, and the x after it survives.
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xFFx"), U"\uFFFDx");
}

TEST(Sprites, ARegisteredPainterRunsOnceOnFirstUse) {
    Scene scene;
    auto& lib = scene.GetOrAddSystem<SpriteLibrary>();
    int painted = 0;
    lib.Register("panel", [&] {
        ++painted;
        return Panel();
    });
    EXPECT_EQ(painted, 0);
    EXPECT_TRUE(lib.Has("panel"));
    TextureRef first = lib.Get("panel");
    ASSERT_TRUE(first);
    EXPECT_EQ(lib.Get("panel"), first);
    EXPECT_EQ(painted, 1);
    // A new painter under the name replaces the painted sprite.
    lib.Register("panel", [] { return Texture::Create("other", 4, 4, Color(1)); });
    EXPECT_EQ(lib.Get("panel")->name, "other");
    EXPECT_FALSE(lib.Get("nothing"));
    EXPECT_FALSE(lib.Has("nothing"));
}

TEST(Sprites, TheBlobShadowIsTheEnginesOwn) {
    Scene scene;
    auto& lib = scene.GetOrAddSystem<SpriteLibrary>();
    EXPECT_EQ(lib.Names(), std::vector<std::string>{"shadow"});
    TextureRef shadow = lib.Get("shadow");
    ASSERT_TRUE(shadow);
    // Dark in the middle, clear at the corners.
    EXPECT_GT(shadow->GetPixel(32, 32).a, 0.9f);
    EXPECT_EQ(shadow->GetPixel(0, 0).a, 0.0f);
}
