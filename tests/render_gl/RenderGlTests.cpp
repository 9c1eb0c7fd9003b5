// Draws short scripted scenes through the real renderer in an offscreen GL context and checks
// the pictures by their pixel statistics. Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include "content/art/Sprites.h"
#include "content/models/Models.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuild.h"
#include "render_gl/OffscreenWindow.h"
#include "screens/ScreensFixture.h"

// Mesa's drivers keep a few allocations until the process ends; they are not ours.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

using namespace engine;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Color At(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return Color(rgba[i], rgba[i + 1], rgba[i + 2], 255) / 255.0f;
    }
    /// Share of pixels in the box that differ from `c` by more than `tol` in some channel.
    float ShareNot(Color c, int x0, int y0, int x1, int y1, float tol = 0.08f) const {
        int n = 0, total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color p = At(x, y);
                ++total;
                if (std::abs(p.r - c.r) > tol || std::abs(p.g - c.g) > tol ||
                    std::abs(p.b - c.b) > tol)
                    ++n;
            }
        return total ? static_cast<float>(n) / static_cast<float>(total) : 0;
    }
    /// Pixels in the box darker than a dark grey.
    int DarkPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (glm::length(vec3(At(x, y))) < 0.35f) ++n;
        return n;
    }
    std::size_t DistinctColours() const {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i < rgba.size(); i += 4 * 7)
            seen.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        return seen.size();
    }
};

class RenderGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = OpenOffscreen(platform, scene, 360, 640)) GTEST_SKIP() << *why;
    }
    Picture Frame(int frames = 3) {
        for (int i = 0; i < frames; ++i) platform.RunFrame();
        Picture p;
        // The back buffer still holds the last frame after the swap on every driver we use,
        // but draw once more without swapping to be sure.
        scene.Frame(1.0f / 60);
        p.rgba = platform.GetRenderer()->ReadPixels(p.width, p.height);
        // TD_RENDER_GL_SHOTS=dir keeps the pictures for a look.
        if (const char* dir = std::getenv("TD_RENDER_GL_SHOTS"))
            platform.GetRenderer()->SaveScreenshot(
                std::string(dir) + "/" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                std::to_string(++_shots) + ".png");
        return p;
    }
    Camera& AddCamera(vec3 pos, vec3 euler) {
        auto& eye = scene.CreateObject("Camera");
        eye.GetTransform().SetPosition(pos);
        eye.GetTransform().SetEulerAngles(euler);
        auto& cam = eye.AddComponent<Camera>();
        cam.SetBackgroundColor(Color(0, 0, 0, 1));
        return cam;
    }

    Scene scene;
    // The game's sprites, painted as the game's scene has them.
    bool _sprites = (content::art::AddSprites(scene.GetOrAddSystem<SpriteLibrary>()), true);
    SdlPlatform platform;
    int _shots = 0;
};

}  // namespace

TEST_F(RenderGl, DrawsLitMeshesInFrontOfTheBackground) {
    AddCamera(vec3(0, 3, -6), vec3(20, 0, 0));
    auto& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(vec3(50, 30, 0));
    sun.AddComponent<DirectionalLight>();
    auto& road = scene.CreateObject("Road");
    road.AddComponent<MeshRenderer>(MeshShape::Box, vec3(8, 0.2f, 40), Color(0.9f, 0.9f, 0.9f, 1));
    road.GetTransform().SetPosition(vec3(0, -0.1f, 15));
    const MeshShape shapes[] = {MeshShape::Box,    MeshShape::RoundedBox, MeshShape::Cylinder,
                                MeshShape::Sphere, MeshShape::Capsule,    MeshShape::Cone};
    for (int i = 0; i < 6; ++i) {
        auto& o = scene.CreateObject("Thing");
        o.GetTransform().SetPosition(vec3(-2.5f + static_cast<float>(i), 0.5f, 2));
        o.AddComponent<MeshRenderer>(shapes[i], vec3(0.8f),
                                     Color(0.2f + 0.15f * static_cast<float>(i), 0.3f, 0.8f, 1));
    }
    Picture p = Frame();
    ASSERT_EQ(p.width, 360);
    ASSERT_EQ(p.height, 640);
    // The top rows are background (black), the bottom half is mostly road and things.
    EXPECT_LT(p.ShareNot(Color(0, 0, 0, 1), 0, 0, p.width, 40), 0.02f);
    EXPECT_GT(p.ShareNot(Color(0, 0, 0, 1), 0, p.height / 2, p.width, p.height), 0.6f);
    // Lit faces of one colour come out in several shades, and the six colours show.
    EXPECT_GT(p.DistinctColours(), 12u);
    // The road is a box too: six shapes, six batches.
    EXPECT_EQ(platform.GetRenderer()->LastFrame().batches, 6);
}

TEST_F(RenderGl, DrawsTheSkyAndScreenUiWithText) {
    AddCamera(vec3(0, 2, 0), vec3(0, 0, 0));
    auto& env = scene.CreateObject("Env").AddComponent<Environment>();
    env.skyZenith = Color(0, 0, 1, 1);
    env.skyHorizon = Color(0, 1, 0, 1);
    auto& canvas = ui::CreateCanvas(scene, "Canvas");
    auto& panel = ui::CreateElement(scene, "Panel", canvas.GetTransform());
    panel.SetAnchor({0.5f, 0.5f}).SetSizeDelta({600, 300}).SetAnchoredPosition({0, 0});
    panel.GetGameObject().AddComponent<Image>("rounded", Color(0.1f, 0.1f, 0.1f, 1));
    auto& label = ui::CreateElement(scene, "Label", panel.GetTransform());
    label.Stretch();
    label.GetGameObject().AddComponent<Text>("LEVEL 12", Color(1, 1, 1, 1), 100);
    Picture p = Frame();
    if (!platform.GetRenderer()->GetFont()) GTEST_SKIP() << "no font on this machine";
    // Sky: green-ish at the horizon (screen middle rows beside the panel), bluer at the top.
    Color top = p.At(10, 5), side = p.At(5, p.height / 2);
    EXPECT_GT(top.b, side.b);
    EXPECT_GT(side.g, top.g);
    // The panel covers the centre (a 720-wide canvas on a 360-pixel screen: half size) and the
    // label's white glyphs cover part of it, but not all.
    int x0 = 180 - 130, x1 = 180 + 130, y0 = 320 - 60, y1 = 320 + 60;
    float white = 1 - p.ShareNot(Color(1, 1, 1, 1), x0, y0, x1, y1, 0.25f);
    EXPECT_GT(white, 0.05f);
    EXPECT_LT(white, 0.70f);
    // The panel's dark fill shows between the letters.
    float dark = 1 - p.ShareNot(Color(0.1f, 0.1f, 0.1f, 1), x0, y0, x1, y1, 0.1f);
    EXPECT_GT(dark, 0.25f);
}

TEST_F(RenderGl, PressedButtonsLookDarkerAndScreenshotsArePng) {
    AddCamera(vec3(0, 0, 0), vec3(0));
    auto& canvas = ui::CreateCanvas(scene, "Canvas");
    auto& b = ui::CreateElement(scene, "Button", canvas.GetTransform());
    b.SetAnchor({0.5f, 0.5f}).SetSizeDelta({400, 200});
    b.GetGameObject().AddComponent<Image>("", Color(1, 1, 1, 1));
    auto& button = b.GetGameObject().AddComponent<Button>();
    Picture up = Frame(1);
    Color normal = up.At(180, 320);
    button.OnPointerDown(PointerEventData{});
    Picture down = Frame(1);
    Color pressed = down.At(180, 320);
    EXPECT_GT(normal.r, 0.95f);
    EXPECT_LT(pressed.r, normal.r - 0.1f);

    auto path = std::filesystem::temp_directory_path() / "td_render_gl_shot.png";
    std::filesystem::remove(path);
    EXPECT_TRUE(platform.GetRenderer()->SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
}

TEST_F(RenderGl, ConfettiAndWorldLabelsShowOverTheScene) {
    AddCamera(vec3(0, 1, -5), vec3(0));
    auto& fx =
        scene.CreateObject("Confetti").AddComponent<ParticleSystem>(ParticleSystem::Confetti());
    fx.Play();
    Picture before = Frame(1);
    float pieces = before.ShareNot(Color(0, 0, 0, 1), 0, 0, before.width, before.height);
    EXPECT_GT(pieces, 0.002f);
    auto& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetPosition(vec3(0, 1, 0));
    fx.Stop(true);
    auto& label = ui::CreateWorldLabel(scene, "Price", holder.GetTransform(), vec3(0, 0.5f, 0),
                                       vec2(300, 120), 0.01f);
    label.SetText("$250");
    label.SetFontSize(100);
    Picture after = Frame(1);
    if (!platform.GetRenderer()->GetFont()) GTEST_SKIP() << "no font on this machine";
    // The label sits above the screen centre, facing the camera.
    float text = after.ShareNot(Color(0, 0, 0, 1), 100, 150, 260, 320);
    EXPECT_GT(text, 0.05f);
}

TEST_F(RenderGl, AWorldLabelBehindAWallShowsOverItWithADarkRim) {
    AddCamera(vec3(0, 0, -5), vec3(0));
    auto& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(vec3(50, 0, 0));
    sun.AddComponent<DirectionalLight>();
    // A bright wall filling the middle of the view, the label a few metres behind it.
    scene.CreateObject("Wall").AddComponent<MeshRenderer>(MeshShape::Box, vec3(6, 6, 0.2f),
                                                          Color(1, 1, 1, 1));
    Picture wall = Frame(1);
    auto& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetPosition(vec3(0, 0, 3));
    auto& label =
        ui::CreateWorldLabel(scene, "Price", holder.GetTransform(), vec3(0), vec2(300, 120), 0.01f);
    label.SetText("$250");
    label.SetFontSize(100);
    label.SetColor(Color(1, 1, 1, 1));
    Picture after = Frame(1);
    if (!platform.GetRenderer()->GetFont()) GTEST_SKIP() << "no font on this machine";
    const int x0 = 100, y0 = 250, x1 = 260, y1 = 390;
    Color lit = wall.At(180, 320);
    EXPECT_LT(wall.ShareNot(lit, x0, y0, x1, y1), 0.01f);
    // White letters on a near-white wall are read by their dark outline.
    EXPECT_GT(after.DarkPixels(x0, y0, x1, y1), (x1 - x0) * (y1 - y0) / 50);
}

// A piece of a level built from the game's models, seen from the running camera's place.
TEST_F(RenderGl, ModelsMakeALevelScene) {
    auto& cam = AddCamera(vec3(0, 7, -9), vec3(28, 0, 0));
    cam.SetFieldOfView(60);
    content::models::Sky(scene);
    auto& level = scene.CreateObject("Level");
    Transform& t = level.GetTransform();
    for (int i = 0; i < 3; ++i) {
        auto& p = scene.CreateObject("Platform", &t);
        p.GetTransform().SetLocalPosition(vec3(0, 0, 10 + 20 * i));
        content::models::RoadPlatform(scene, p.GetTransform(), 8, 20);
    }
    auto& player = scene.CreateObject("Player", &t);
    player.GetTransform().SetLocalPosition(vec3(0, 0, 0));
    auto& animator = player.AddComponent<Animator>();
    animator.DefineBool("IsPush", true);
    content::models::Character(scene, player.GetTransform());
    auto& cart = scene.CreateObject("Cart", &player.GetTransform());
    cart.GetTransform().SetLocalPosition(vec3(0, 0, 1.6f));
    content::models::Cart(scene, cart.GetTransform());
    const char* kinds[] = {"tomatoes", "milk", "bread", "juice", "apples", "cheese"};
    for (int i = 0; i < 6; ++i) {
        auto& g = scene.CreateObject("Good", &cart.GetTransform());
        g.GetTransform().SetLocalPosition(vec3(-0.5f + 0.5f * static_cast<float>(i % 3), 0.6f,
                                               0 + 0.5f * static_cast<float>(i / 3)));
        content::models::Goods(scene, g.GetTransform(), kinds[i], vec3(0.4f),
                               Color(0.9f, 0.3f, 0.2f, 1));
    }
    auto& shop = scene.CreateObject("Shop", &t);
    shop.GetTransform().SetLocalPosition(vec3(-5.5f, 0, 12));
    content::models::ShopStand(scene, shop.GetTransform(), 4, Color(0.2f, 0.7f, 0.3f, 1));
    auto& barrier = scene.CreateObject("Obstacle", &t);
    barrier.GetTransform().SetLocalPosition(vec3(2, 0, 16));
    content::models::Barrier(scene, barrier.GetTransform(), 3);
    auto& ramp = scene.CreateObject("Ramp", &t);
    ramp.GetTransform().SetLocalPosition(vec3(-1.5f, 0, 22));
    content::models::Ramp(scene, ramp.GetTransform(), 3, 4, 1.2f);
    auto& booster = scene.CreateObject("Booster", &t);
    booster.GetTransform().SetLocalPosition(vec3(2, 0, 8));
    content::models::Booster(scene, booster.GetTransform(), {2, 3});
    auto& cash = scene.CreateObject("Cash", &t);
    cash.GetTransform().SetLocalPosition(vec3(-2, 0.4f, 8));
    content::models::Cash(scene, cash.GetTransform());
    auto& buyer = scene.CreateObject("Buyer", &t);
    buyer.GetTransform().SetLocalPosition(vec3(5.5f, 0, 26));
    buyer.GetTransform().SetLocalEulerAngles(vec3(0, -90, 0));
    buyer.AddComponent<Animator>().DefineBool("IsCarrying", true);
    content::models::Buyer(scene, buyer.GetTransform())
        .body->GetMaterial()
        .SetColor("_Color", Color(0.9f, 0.2f, 0.8f, 1));
    Picture p = Frame(20);
    EXPECT_GT(p.DistinctColours(), 40u);
    // The sky fills the top, the road the bottom middle.
    EXPECT_GT(p.At(p.width / 2, 5).b, p.At(p.width / 2, 5).r);
    EXPECT_GT(p.ShareNot(p.At(p.width / 2, 5), 0, p.height / 2, p.width, p.height), 0.8f);
    // Instancing keeps the draw calls far below the number of parts.
    auto& stats = platform.GetRenderer()->LastFrame();
    EXPECT_GT(stats.instances, 150);
    EXPECT_LT(stats.drawCalls, stats.instances / 3);

    // Lying flat after the award flight changes the picture of the character.
    animator.DefineBool("IsFlatImpact", true);
    Picture flat = Frame(30);
    int changed = 0;
    for (int y = p.height / 2; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (glm::length(vec3(p.At(x, y)) - vec3(flat.At(x, y))) > 0.1f) ++changed;
    EXPECT_GT(changed, 500);
}

// Whatever the world shows, near or far, the screen's UI is drawn over it.
TEST_F(RenderGl, ScreenUiCoversWorldLabelsNearAndFar) {
    AddCamera(vec3(0, 0, -5), vec3(0));
    auto& canvas = ui::CreateCanvas(scene, "Canvas");
    auto& panel = ui::CreateElement(scene, "Panel", canvas.GetTransform());
    panel.SetAnchor({0.5f, 0.5f}).SetSizeDelta({200, 200});
    panel.GetGameObject().AddComponent<Image>("", Color(0, 0, 1, 1));
    // Red boards straight behind the panel: one near the camera, one far down the road.
    for (float z : {-3.0f, 40.0f}) {
        auto& holder = scene.CreateObject("Holder");
        holder.GetTransform().SetPosition(vec3(0, 0, z));
        auto& label = ui::CreateWorldLabel(scene, "Board", holder.GetTransform(), vec3(0),
                                           vec2(300, 300), 0.01f);
        auto& fill = ui::CreateElement(scene, "Fill", label.GetTransform());
        fill.Stretch();
        fill.GetGameObject().AddComponent<Image>("", Color(1, 0, 0, 1));
    }
    Picture p = Frame(1);
    // The boards show around the panel, the panel over them.
    EXPECT_GT(p.At(180 - 70, 320).r, 0.9f);
    for (auto [x, y] : {std::pair{180, 320}, {140, 290}, {220, 350}}) {
        Color c = p.At(x, y);
        EXPECT_GT(c.b, 0.9f) << x << "," << y;
        EXPECT_LT(c.r, 0.1f) << x << "," << y;
    }
}

// The menu's captions that sit straight over the street read on its brightest parts.
TEST_F(RenderGl, MenuCaptionsReadOverABrightStreet) {
    AddCamera(vec3(0, 0, 0), vec3(0)).SetBackgroundColor(Color(0.95f, 0.95f, 0.97f, 1));
    PlayerWallet& wallet = scene.CreateObject("Wallet").AddComponent<PlayerWallet>();
    wallet.Initialize(0);
    Screens s = BuildScreens(scene, {&wallet});
    auto& touch = s.touchSurface->GetGameObject().AddComponent<TouchHandler>();
    FakeLevels levels;
    FakePlayerEvents playerEvents;
    FakeFinishEvents finishEvents;
    s.uiManager->Initialize(playerEvents, finishEvents, UIInputData(levels, wallet, touch), wallet);
    touch.Initialize(*s.uiManager);
    // The game starts behind a fading black cover; look past it.
    s.transitionScreen->GetGameObject().SetActive(false);
    Picture p = Frame(2);
    if (!platform.GetRenderer()->GetFont()) GTEST_SKIP() << "no font on this machine";
    struct Caption {
        const char* name;
        const engine::Text* text;
    };
    auto hints = s.controlHeader->GetGameObject().GetComponentsInChildren<engine::Text>();
    ASSERT_EQ(hints.size(), 1u);
    const engine::Text* hint = hints[0];
    for (Caption c : {Caption{"header", s.levelHeaderText}, Caption{"hint", hint}}) {
        ASSERT_TRUE(c.text->GetGameObject().ActiveInHierarchy()) << c.name;
        Rect r = c.text->GetRectTransform()->ScreenRect(scene.ScreenSize());
        // Screen rectangles and the picture's rows both run top-down.
        int x0 = static_cast<int>(r.x), x1 = static_cast<int>(r.x + r.width);
        int y0 = static_cast<int>(r.y), y1 = static_cast<int>(r.y + r.height);
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= p.width && y1 <= p.height) << c.name;
        int area = (x1 - x0) * (y1 - y0);
        // White letters on the pale street are read by a dark rim around them.
        EXPECT_GT(1 - p.ShareNot(Color(1, 1, 1, 1), x0, y0, x1, y1, 0.1f), 0.03f) << c.name;
        EXPECT_GT(p.DarkPixels(x0, y0, x1, y1), area / 60) << c.name;
    }
}

// A lost GL context takes every object with it; the renderer makes them all again, the font
// and sprite atlases included, and the same scene comes back pixel for pixel.
TEST_F(RenderGl, RemadeGlObjectsDrawTheSamePicture) {
    AddCamera(vec3(0, 7, -9), vec3(28, 0, 0)).SetFieldOfView(60);
    content::models::Sky(scene);
    auto& level = scene.CreateObject("Level");
    for (int i = 0; i < 2; ++i) {
        auto& p = scene.CreateObject("Platform", &level.GetTransform());
        p.GetTransform().SetLocalPosition(vec3(0, 0, 10 + 20 * i));
        content::models::RoadPlatform(scene, p.GetTransform(), 8, 20);
    }
    auto& shop = scene.CreateObject("Shop", &level.GetTransform());
    shop.GetTransform().SetLocalPosition(vec3(-3, 0, 8));
    content::models::ShopStand(scene, shop.GetTransform(), 4, Color(0.2f, 0.7f, 0.3f, 1));
    auto& good = scene.CreateObject("Good", &level.GetTransform());
    good.GetTransform().SetLocalPosition(vec3(1, 0.5f, 6));
    content::models::Goods(scene, good.GetTransform(), "milk", vec3(0.6f), Color(1, 1, 1, 1));
    auto& price = ui::CreateWorldLabel(scene, "Price", shop.GetTransform(), vec3(0, 2.5f, 0),
                                       vec2(300, 120), 0.01f);
    price.SetText("$25");
    price.SetFontSize(90);
    auto& canvas = ui::CreateCanvas(scene, "Canvas");
    auto& icon = ui::CreateElement(scene, "Coin", canvas.GetTransform());
    icon.SetAnchor({0.2f, 0.9f}).SetSizeDelta({120, 120});
    icon.GetGameObject().AddComponent<Image>("coin");
    auto& header = ui::CreateElement(scene, "Header", canvas.GetTransform());
    header.SetAnchor({0.6f, 0.9f}).SetSizeDelta({400, 120});
    header.GetGameObject().AddComponent<Text>("Level 12", Color(1, 1, 1, 1), 80);

    Picture before = Frame(2);
    if (!platform.GetRenderer()->GetFont()) GTEST_SKIP() << "no font on this machine";
    ASSERT_GT(before.DistinctColours(), 20u);
    struct Case {
        const char* how;
        std::function<bool()> remake;
    };
    Renderer& renderer = *platform.GetRenderer();
    const Case cases[] = {
        {"a new context", [&] { return platform.RenewContext(); }},
        {"freed and made on the same context",
         [&] {
             renderer.ForgetGlObjects(false);
             renderer.MakeGlObjects();
             return true;
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.remake()) << c.how << ": " << platform.Error();
        ASSERT_TRUE(renderer.HasGlObjects()) << c.how;
        Picture after = Frame(1);
        ASSERT_EQ(after.rgba.size(), before.rgba.size()) << c.how;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < before.rgba.size(); ++i)
            if (std::abs(int(before.rgba[i]) - int(after.rgba[i])) > 2) ++differ;
        EXPECT_EQ(differ, 0u) << c.how;
    }
    // With its objects forgotten the renderer draws nothing.
    renderer.ForgetGlObjects(false);
    EXPECT_FALSE(renderer.HasGlObjects());
    platform.RunFrame();
    EXPECT_EQ(renderer.LastFrame().drawCalls, 0);
    renderer.MakeGlObjects();
}

// A landscape window shows the portrait view as a centred column: the scene and its UI inside
// it, the sky's horizon colour (dimmed) beside it, and the screenshot the whole window; at any
// render scale, multisampled or not.
TEST(RenderGlWindow, AWideWindowDrawsTheViewInAColumnWithTheSidesFilled) {
    Scene scene;
    SdlPlatform platform;
    if (auto why = OpenOffscreen(platform, scene, 640, 360)) GTEST_SKIP() << *why;
    const ScreenLayout& layout = scene.Layout();
    ASSERT_EQ(layout.Window(), vec2(640, 360));
    ASSERT_EQ(layout.ViewOrigin(), vec2(218, 0));
    ASSERT_EQ(layout.ViewSize(), vec2(203, 360));
    auto& eye = scene.CreateObject("Camera");
    eye.AddComponent<Camera>();
    auto& env = scene.CreateObject("Env").AddComponent<Environment>();
    env.skyZenith = Color(0, 0, 1, 1);
    env.skyHorizon = Color(1, 0.5f, 0, 1);
    auto& canvas = ui::CreateCanvas(scene, "Canvas");
    // A bar along the canvas's bottom edge, as wide as the canvas: it marks the view's width.
    auto& bar = ui::CreateElement(scene, "Bar", canvas.GetTransform());
    bar.SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0}).SetSizeDelta({0, 100});
    bar.GetGameObject().AddComponent<Image>("", Color(0, 1, 0, 1));
    // The same with the world drawn smaller, multisampled, or both.
    struct Setting {
        float scale;
        int samples;
    };
    for (Setting setting : {Setting{1, 0}, Setting{0.5f, 0}, Setting{1, 4}, Setting{0.5f, 4}}) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << setting.scale << ", samples " << setting.samples);
        platform.GetRenderer()->SetRenderScale(setting.scale);
        platform.GetRenderer()->SetMultisampling(setting.samples);
        for (int i = 0; i < 3; ++i) platform.RunFrame();
        scene.Frame(1.0f / 60);
        Picture p;
        p.rgba = platform.GetRenderer()->ReadPixels(p.width, p.height);
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 360);
        const Color side(0.8f, 0.4f, 0, 1);
        const int bottom = 340;  // a row through the bar
        struct Column {
            int x;
            Color expected;
        };
        const Column columns[] = {
            {0, side},
            {217, side},
            {218, Color(0, 1, 0, 1)},
            {320, Color(0, 1, 0, 1)},
            {420, Color(0, 1, 0, 1)},
            {421, side},
            {639, side},
        };
        for (const Column& c : columns) {
            SCOPED_TRACE(c.x);
            EXPECT_EQ(p.ShareNot(c.expected, c.x, bottom, c.x + 1, bottom + 1), 0.0f);
            // Above the bar the view shows the sky, not the fill.
            const bool inView = c.expected.g == 1;
            const float notFill = p.ShareNot(side, c.x, 10, c.x + 1, 200);
            if (inView) {
                EXPECT_GT(notFill, 0.5f);
            } else {
                EXPECT_EQ(notFill, 0.0f);
            }
        }
    }
}

namespace {

/// Pixels in the box whose right-hand neighbour differs by more than a quarter in some channel:
/// the hard edges of the picture.
int HardEdges(const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            vec3 d = glm::abs(vec3(p.At(x, y)) - vec3(p.At(x + 1, y)));
            if (std::max({d.x, d.y, d.z}) > 0.25f) ++n;
        }
    return n;
}

/// The sum of the squared steps between horizontal neighbours (the largest channel's): a hard
/// edge of height 1 adds 1, the same edge smoothed over two pixels adds 0.5.
double Roughness(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            vec3 d = glm::abs(vec3(p.At(x, y)) - vec3(p.At(x + 1, y)));
            float m = std::max({d.x, d.y, d.z});
            sum += static_cast<double>(m * m);
        }
    return sum;
}

/// Pixels in the box that differ between the two pictures.
int Changed(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0) ++n;
        }
    return n;
}

}  // namespace

// Boxes at angles under a sky, and a caption on a panel at the top of the screen.
class RenderGlScaled : public RenderGl {
protected:
    void SetUp() override {
        RenderGl::SetUp();
        if (IsSkipped()) return;
        AddCamera(vec3(0, 3, -6), vec3(20, 0, 0));
        content::models::Sky(scene);
        auto& sun = scene.CreateObject("Sun");
        sun.GetTransform().SetEulerAngles(vec3(50, 30, 0));
        sun.AddComponent<DirectionalLight>();
        for (int i = 0; i < 12; ++i) {
            auto& o = scene.CreateObject("Thing");
            o.GetTransform().SetPosition(
                vec3(-3 + static_cast<float>(i % 4) * 2, 0.5f, 2 + static_cast<float>(i / 4) * 3));
            o.GetTransform().SetEulerAngles(vec3(0, 25.0f * static_cast<float>(i), 0));
            o.AddComponent<MeshRenderer>(
                MeshShape::Box, vec3(0.9f),
                Color(0.1f + 0.07f * static_cast<float>(i), 0.2f, 0.9f, 1));
        }
        // A panel at the top with a caption; the world shows below it.
        auto& canvas = ui::CreateCanvas(scene, "Canvas");
        auto& panel = ui::CreateElement(scene, "Panel", canvas.GetTransform());
        panel.SetAnchor({0.5f, 1}).SetSizeDelta({600, 200}).SetAnchoredPosition({0, -120});
        panel.GetGameObject().AddComponent<Image>("rounded", Color(0.1f, 0.1f, 0.1f, 1));
        auto& label = ui::CreateElement(scene, "Label", panel.GetTransform());
        label.Stretch();
        label.GetGameObject().AddComponent<Text>("Level 12", Color(1, 1, 1, 1), 90);
    }
    // The panel: 600 x 200 canvas units are 300 x 100 pixels, centred 60 pixels below the top;
    // the world shows below it.
    static constexpr int px0 = 180 - 140, px1 = 180 + 140, py0 = 60 - 40, py1 = 60 + 40;
    static constexpr int wy0 = 200, wy1 = 640;
};

// Below scale 1 the world is drawn smaller and stretched: softer edges, while the UI and its
// text over it stay as sharp as ever; back at 1 the picture is the one of the full-size path.
TEST_F(RenderGlScaled, RenderScaleSoftensTheWorldButNotTheUi) {
    Renderer& renderer = *platform.GetRenderer();
    EXPECT_EQ(renderer.RenderScale(), 1.0f);

    Picture full = Frame(2);
    if (!renderer.GetFont()) GTEST_SKIP() << "no font on this machine";
    renderer.SetRenderScale(0.5f);
    Picture half = Frame(2);
    renderer.SetRenderScale(1);
    Picture again = Frame(2);

    ASSERT_GT(HardEdges(full, px0, py0, px1, py1), 100) << "the caption has sharp letters";
    EXPECT_EQ(Changed(full, half, px0, py0, px1, py1), 0);
    int sharp = HardEdges(full, 0, wy0, 360, wy1), soft = HardEdges(half, 0, wy0, 360, wy1);
    ASSERT_GT(sharp, 200);
    EXPECT_LT(soft, sharp * 3 / 4);
    EXPECT_GT(Changed(full, half, 0, wy0, 360, wy1), 2000);
    EXPECT_EQ(Changed(full, again, 0, 0, 360, 640), 0);

    for (float bad : {0.49f, 1.01f, 0.0f, std::nanf("")})
        EXPECT_THROW(renderer.SetRenderScale(bad), std::out_of_range) << bad;
    EXPECT_EQ(renderer.RenderScale(), 1.0f);
}

// Multisampling smooths the world's edges at either scale and leaves the UI's pixels alone.
TEST_F(RenderGlScaled, MultisamplingSmoothsTheWorldOnly) {
    Renderer& renderer = *platform.GetRenderer();
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        renderer.SetRenderScale(scale);
        renderer.SetMultisampling(0);
        Picture plain = Frame(2);
        if (!renderer.GetFont()) GTEST_SKIP() << "no font on this machine";
        renderer.SetMultisampling(4);
        Picture smooth = Frame(2);
        EXPECT_EQ(Changed(plain, smooth, px0, py0, px1, py1), 0);
        double rough = Roughness(plain, 0, wy0, 360, wy1);
        ASSERT_GT(rough, 50);
        EXPECT_LT(Roughness(smooth, 0, wy0, 360, wy1), rough * 0.8);
        // The same scene, not a blank or shifted one: most pixels keep their colour.
        EXPECT_LT(Changed(plain, smooth, 0, wy0, 360, wy1), 360 * (wy1 - wy0) / 10);
    }
    for (int bad : {-1, 17}) EXPECT_THROW(renderer.SetMultisampling(bad), std::out_of_range);
}
