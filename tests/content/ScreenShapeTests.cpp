#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cargo/ShopingCart.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/Road.h"
#include "player/Player.h"
#include "screens/LoseScreen.h"
#include "screens/WinScreen.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

fs::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

/// A screen the game is opened on: its size in CSS or window points, its pixel density and the
/// safe-area insets in points.
struct Screen {
    const char* name;
    glm::vec2 points;
    float density;
    engine::Insets safe;

    glm::vec2 Drawable() const { return points * density; }
    engine::Insets SafePixels() const {
        return {safe.left * density, safe.top * density, safe.right * density,
                safe.bottom * density};
    }
};

const Screen Screens[] = {
    {"small phone", {320, 568}, 2, {0, 20, 0, 0}},
    {"phone", {390, 844}, 3, {0, 47, 0, 34}},
    {"large phone", {430, 932}, 3, {0, 59, 0, 34}},
    {"tablet", {820, 1180}, 2, {0, 24, 0, 20}},
    {"phone in landscape", {844, 390}, 3, {47, 0, 47, 21}},
    {"desktop window", {1280, 720}, 1, {}},
    {"full hd window", {1920, 1080}, 1, {}},
    {"reference window", {720, 1280}, 1, {}},
};

/// The real game scene in a window of one screen's shape.
struct Game {
    fs::path dir;
    ContentSet set = LoadContent(BundledContent());
    engine::Scene scene{5};
    engine::HeadlessPlatform platform{scene};
    std::unique_ptr<GameSession> session;

    explicit Game(const Screen& screen)
        : dir(fs::temp_directory_path() / ("td_screen_" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
        platform.SetWindow(screen.Drawable(), screen.SafePixels());
        session = std::make_unique<GameSession>(scene, set, SessionSettings{dir});
    }
    ~Game() {
        session.reset();
        fs::remove_all(dir);
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            platform.Step();
            session->AfterFrame();
        }
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (auto& o : scene.Objects())
            for (T* c : o->GetComponents<T>())
                if (c->GetGameObject().ActiveInHierarchy()) found.push_back(c);
        return found;
    }
    Player& ThePlayer() const {
        auto players = All<Player>();
        if (players.size() != 1) throw std::runtime_error("expected one player");
        return *players[0];
    }
    engine::Camera& TheCamera() const {
        auto* cameras = scene.GetSystem<engine::Registry<engine::Camera>>();
        if (!cameras || !cameras->FirstActive()) throw std::runtime_error("no camera");
        return *cameras->FirstActive();
    }
};

/// The view's part that the UI may use: inside the safe-area insets.
engine::Rect SafeRect(const engine::ScreenLayout& layout) {
    const glm::vec2 v = layout.ViewSize();
    const engine::Insets s = layout.SafeArea();
    return {s.left, s.top, v.x - s.left - s.right, v.y - s.top - s.bottom};
}

bool Contains(const engine::Rect& outer, const engine::Rect& inner, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

/// Whether two rectangles overlap by more than a few pixels each way (a caption's box is a
/// little larger than its letters).
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    constexpr float few = 6;
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > few && h > few;
}

bool IsUnder(const engine::Transform& t, const engine::Transform& ancestor) {
    for (const engine::Transform* p = &t; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

/// Every shown button is inside the view's safe area; on the menu it is also off the cart and
/// covers no caption but its own.
void ExpectButtonsClear(const Game& game, std::optional<glm::vec2> cart) {
    const engine::ScreenLayout& layout = game.scene.Layout();
    const glm::vec2 view = layout.ViewSize();
    const engine::Rect safe = SafeRect(layout);
    const auto buttons = game.All<engine::Button>();
    EXPECT_FALSE(buttons.empty());
    for (engine::Button* b : buttons) {
        const engine::Rect r = b->GetComponent<engine::RectTransform>()->ScreenRect(view);
        SCOPED_TRACE(b->GetGameObject().Name());
        EXPECT_TRUE(Contains(safe, r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        if (!cart) continue;
        EXPECT_FALSE(r.Contains(*cart));
        for (engine::Text* t : game.All<engine::Text>()) {
            if (IsUnder(t->GetTransform(), b->GetTransform()) || t->GetText().empty()) continue;
            const auto* rt = t->GetComponent<engine::RectTransform>();
            if (!rt || !rt->GetCanvas() || rt->GetCanvas()->RootCanvas().IsWorldSpace()) continue;
            EXPECT_FALSE(Overlap(r, rt->ScreenRect(view))) << "over \"" << t->GetText() << "\"";
        }
    }
}

/// The component of type T in the scene, shown or not.
template <class T>
T& Find(const engine::Scene& scene) {
    for (auto& o : scene.Objects())
        if (auto* c = o->GetComponent<T>()) return *c;
    throw std::runtime_error("not in the scene");
}

}  // namespace

// On every screen shape the game is opened on, the start of level 1 shows the cart, the road
// ahead of it and every button inside the view, the buttons inside the safe area and clear of
// the cart and of every other caption, and the end screens' buttons inside the safe area too;
// the view itself is a portrait column of the window.
TEST(ScreenShape, TheCartTheRoadAheadAndEveryButtonAreInTheView) {
    for (const Screen& screen : Screens) {
        SCOPED_TRACE(screen.name);
        Game game(screen);
        game.Step(30);
        const engine::ScreenLayout& layout = game.scene.Layout();
        const glm::vec2 view = layout.ViewSize(), window = layout.Window();
        EXPECT_EQ(view.y, window.y);
        using engine::ScreenLayout;
        EXPECT_LE(view.x / view.y, ScreenLayout::WidestPortrait * (1 + ScreenLayout::ShapeSlack));
        EXPECT_GE(view.x / view.y,
                  ScreenLayout::NarrowestPortrait * (1 - ScreenLayout::ShapeSlack));
        EXPECT_TRUE(Contains({0, 0, window.x, window.y},
                             {layout.ViewOrigin().x, layout.ViewOrigin().y, view.x, view.y}));

        const engine::Rect all{0, 0, view.x, view.y};
        engine::Camera& camera = game.TheCamera();
        const glm::vec3 cart = game.ThePlayer().ShopingCart()->GetTransform().Position();
        const glm::vec3 onScreen = camera.WorldToScreenPoint(cart);
        EXPECT_GT(onScreen.z, 0);
        EXPECT_TRUE(all.Contains(glm::vec2(onScreen))) << onScreen.x << "," << onScreen.y;
        // The road's full width, a stretch ahead of the cart.
        for (float ahead : {5.0f, 15.0f, 25.0f})
            for (float x : {Road::LeftExtremePoint, 0.0f, Road::RightExtremePoint}) {
                const glm::vec3 p = camera.WorldToScreenPoint({x, 0, cart.z + ahead});
                EXPECT_TRUE(all.Contains(glm::vec2(p)))
                    << ahead << " ahead at " << x << ": " << p.x << "," << p.y;
            }
        {
            SCOPED_TRACE("menu");
            ExpectButtonsClear(game, glm::vec2(onScreen));
        }
        // The end screens over the same road, as a lost and a won level show them.
        auto& lose = Find<LoseScreen>(game.scene);
        lose.Show(1, 12);
        game.Step(90);
        {
            SCOPED_TRACE("lose screen");
            ExpectButtonsClear(game, std::nullopt);
        }
        lose.Hide();
        auto& win = Find<WinScreen>(game.scene);
        win.Show(1, 120);
        game.Step(90);
        {
            SCOPED_TRACE("win screen");
            ExpectButtonsClear(game, std::nullopt);
        }
    }
}

namespace {

/// Screens of one shape at the densities phones come in, a tablet and desktop windows.
const Screen SteeringScreens[] = {
    {"reference window", {720, 1280}, 1, {}},
    {"phone 1x", {390, 844}, 1, {}},
    {"phone 2x", {390, 844}, 2, {}},
    {"phone 3x", {390, 844}, 3, {0, 47, 0, 34}},
    {"small phone 2x", {320, 568}, 2, {}},
    {"tablet 2x", {820, 1180}, 2, {}},
    {"phone in landscape 3x", {844, 390}, 3, {}},
    {"desktop window", {1280, 720}, 1, {}},
    {"full hd window", {1920, 1080}, 1, {}},
};

constexpr float RoadWidth = Road::RightExtremePoint - Road::LeftExtremePoint;

/// The finger's first tap of the run, in the middle of the view, once the level has faded in.
void StartTheRun(Game& game) {
    game.Step(200);
    const engine::ScreenLayout& layout = game.scene.Layout();
    game.platform.Tap(layout.ToWindow(layout.ViewSize() * glm::vec2(0.5f, 0.62f)));
    game.Step(1);
}

/// Drags `fraction` of the view's width from its middle in five moves through the platform's
/// pointer path; returns how far the cart went sideways, as a fraction of the road's width.
float RoadFractionOfADrag(Game& game, float fraction) {
    const engine::ScreenLayout& layout = game.scene.Layout();
    const glm::vec2 start = layout.ToWindow(layout.ViewSize() * glm::vec2(0.5f, 0.62f));
    const float x0 = game.ThePlayer().GetTransform().Position().x;
    game.platform.PointerDown(start);
    game.Step(1);
    for (float part : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) {
        game.platform.PointerMove(start + glm::vec2(layout.ViewSize().x * fraction * part, 0));
        game.Step(1);
    }
    game.platform.PointerUp();
    game.Step(1);
    return (game.ThePlayer().GetTransform().Position().x - x0) / RoadWidth;
}

}  // namespace

// The same swipe, as a share of the screen's width, moves the cart the same share of the road
// on every screen and pixel density.
TEST(Steering, TheSameFractionOfTheScreenMovesTheCartTheSameFractionOfTheRoad) {
    std::vector<float> reference;
    for (const Screen& screen : SteeringScreens) {
        SCOPED_TRACE(screen.name);
        Game game(screen);
        StartTheRun(game);
        ASSERT_TRUE(game.session->View().running);
        std::vector<float> moved;
        for (float fraction : {0.1f, -0.25f, 0.05f})
            moved.push_back(RoadFractionOfADrag(game, fraction));
        if (reference.empty()) {
            reference = moved;
            // A tenth of the screen's width is a fair part of the road, to the drag's side.
            EXPECT_GT(reference[0], 0.05f);
            EXPECT_LT(reference[1], -0.1f);
            continue;
        }
        for (std::size_t i = 0; i < moved.size(); ++i)
            EXPECT_NEAR(moved[i], reference[i], 1e-4f) << "drag " << i;
    }
}

// The autopilot turns its aim into a drag with the movement's own conversion: on every screen
// it steers the cart along the same line as on the reference screen, give or take the rounding
// of its drags to whole pixels.
TEST(Steering, TheAutopilotSteersTheSameLineOnEveryScreen) {
    std::vector<float> reference;
    for (const Screen& screen : SteeringScreens) {
        SCOPED_TRACE(screen.name);
        Game game(screen);
        Autopilot pilot(game.set.game.horizontalSpeed, game.platform.FrameTime());
        std::vector<float> line;
        float far = 0;
        for (int frame = 0; frame < 60 * 9; ++frame) {
            const PointerAction a = pilot.Frame(game.session->View());
            const engine::ScreenLayout& layout = game.scene.Layout();
            using Kind = PointerAction::Kind;
            if (a.kind == Kind::Down) game.platform.PointerDown(layout.ToWindow(a.position));
            if (a.kind == Kind::Drag) game.platform.Drag(a.delta);
            if (a.kind == Kind::Up) game.platform.PointerUp();
            if (a.kind == Kind::Tap) game.platform.Tap(layout.ToWindow(a.position));
            game.Step(1);
            const float x = game.ThePlayer().GetTransform().Position().x;
            line.push_back(x);
            far = std::max(far, std::abs(x));
        }
        if (reference.empty()) {
            reference = line;
            EXPECT_GT(far, 1.0f);  // it steered
            continue;
        }
        float worst = 0;
        for (std::size_t i = 0; i < line.size(); ++i)
            worst = std::max(worst, std::abs(line[i] - reference[i]));
        EXPECT_LT(worst, 0.1f);
    }
}
