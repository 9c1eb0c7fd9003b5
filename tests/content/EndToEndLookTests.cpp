// What a player sees of the real game, played headless from the bundled content: the labels the
// renderer would draw over the world (laid out with the real font and sprites from the camera's
// real view), and where the landed character lies.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "cargo/ShopingCart.h"
#include "content/Autopilot.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "content/models/CharacterPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UiBatch.h"
#include "engine/render/WorldLabels.h"
#include "engine/ui/UISystem.h"
#include "flow/BinarySaveSystem.h"
#include "flow/SaveData.h"
#include "player/Player.h"
#include "player/PlayerPriceDisplay.h"
#include "screens/LoseScreen.h"
#include "screens/WinScreen.h"
#include "track/MultiplierBoard.h"
#include "track/MultiplierBoardRoad.h"

namespace fs = std::filesystem;
using engine::Rect;
using engine::vec2;
using engine::vec3;

namespace {

fs::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

const engine::Font* TheFont() {
    static std::unique_ptr<engine::Font> font = [] {
        std::string path = engine::Font::FindDefault();
        return path.empty() ? nullptr : engine::Font::Load(path);
    }();
    return font.get();
}

/// The game from a save at `level`, on a screen of `screen` pixels.
struct Game {
    explicit Game(int level, vec2 screen = vec2(720, 1280), std::uint64_t randomSeed = 1)
        : seed(randomSeed),
          dir(fs::temp_directory_path() / ("td_look_" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
        BinarySaveSystem(dir).Save(SaveData(level, 0));
        scene.SetScreenSize(screen);
        session = std::make_unique<content::GameSession>(scene, set, content::SessionSettings{dir});
    }
    ~Game() {
        session.reset();
        fs::remove_all(dir);
    }
    void Frame() {
        platform.Step();
        session->AfterFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// One frame played by the autopilot.
    void Play() {
        using Kind = content::PointerAction::Kind;
        content::PointerAction a = pilot.Frame(session->View());
        if (a.kind == Kind::Down) platform.PointerDown(a.position);
        if (a.kind == Kind::Drag) platform.Drag(a.delta);
        if (a.kind == Kind::Up) platform.PointerUp();
        if (a.kind == Kind::Tap) platform.Tap(a.position);
        Frame();
    }
    template <class T>
    T* Find() const {
        return scene.FindFirstObjectOfType<T>();
    }
    /// The first T, shown or not.
    template <class T>
    T* FindAny() const {
        for (auto& o : scene.Objects())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    /// The labels the renderer would draw over the world this frame.
    std::vector<engine::WorldLabel> Labels() {
        engine::Camera* camera = Find<engine::Camera>();
        if (!camera) return {};
        const vec2 screen = scene.ScreenSize();
        engine::CameraView view = camera->View(screen.x / screen.y);
        engine::UiBatch batch;
        return engine::WorldLabels::Lay(batch, scene.GetOrAddSystem<engine::UISystem>().Canvases(),
                                        TheFont(), scene.GetOrAddSystem<engine::SpriteLibrary>(),
                                        view, screen);
    }
    std::vector<Rect> KeptClear() {
        return engine::WorldLabels::KeptClear(scene.GetOrAddSystem<engine::UISystem>().Canvases(),
                                              scene.ScreenSize());
    }

    std::uint64_t seed;
    fs::path dir;
    content::ContentSet set = content::LoadContent(BundledContent());
    engine::Scene scene{seed};
    engine::HeadlessPlatform platform{scene};
    std::unique_ptr<content::GameSession> session;
    content::Autopilot pilot{set.game.horizontalSpeed, platform.FrameTime()};
};

/// Pixels two rectangles share across and down (0 when apart).
float SharedPixels(const Rect& a, const Rect& b) {
    const float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return across > 0 && down > 0 ? std::min(across, down) : 0;
}

/// The lowest point of a mesh part, from its box of Size() around its transform.
float Bottom(const engine::MeshRenderer& part) {
    const glm::mat4 m = part.GetTransform().LocalToWorldMatrix();
    const vec3 h = part.Size() * 0.5f;
    float low = std::numeric_limits<float>::max();
    for (float x : {-h.x, h.x})
        for (float y : {-h.y, h.y})
            for (float z : {-h.z, h.z}) low = std::min(low, (m * engine::vec4(x, y, z, 1)).y);
    return low;
}

}  // namespace

// At the start of every bundled level (8 and 12 are the busiest), on a phone and on the
// reference screen, no two labels over the world share more than a few pixels, and none covers
// the menu's header or buttons.
TEST(EndToEndLook, StartScreenLabelsNeitherPileUpNorCoverTheMenu) {
    if (!TheFont()) GTEST_SKIP() << "no font on this machine";
    struct Case {
        int level;
        vec2 screen;
    };
    std::vector<Case> cases;
    const int levels = static_cast<int>(content::LoadContent(BundledContent()).levels.size());
    for (int level = 0; level < levels; ++level)
        for (vec2 screen : {vec2(390, 844), vec2(720, 1280)}) cases.push_back({level, screen});
    for (Case c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level + 1) + " at " +
                     std::to_string(static_cast<int>(c.screen.x)) + "x" +
                     std::to_string(static_cast<int>(c.screen.y)));
        Game game(c.level, c.screen);
        game.Frames(150);  // the fade from black is over, the menu is up
        const auto labels = game.Labels();
        const auto clear = game.KeptClear();
        ASSERT_GE(clear.size(), 4u) << "the header, the balance and the two buttons";
        int overlapping = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                if (SharedPixels(labels[i].screen, labels[j].screen) > 3) ++overlapping;
            for (const Rect& r : clear)
                EXPECT_LE(SharedPixels(labels[i].screen, r), 3)
                    << "a label at " << labels[i].screen.x << "," << labels[i].screen.y
                    << " covers the menu";
        }
        EXPECT_EQ(overlapping, 0);
    }
}

// Walking up to the labels: the shops and buyers the cart comes near are labelled, readable, and
// still none piles onto another.
TEST(EndToEndLook, LabelsComeInAsTheCartNearsThemAndStayApart) {
    if (!TheFont()) GTEST_SKIP() << "no font on this machine";
    for (vec2 screen : {vec2(390, 844), vec2(720, 1280)}) {
        Game game(7, screen);
        std::size_t most = 0;
        for (int frame = 0; frame < 900; ++frame) {
            game.Play();
            if (frame % 30) continue;
            const auto labels = game.Labels();
            most = std::max(most, labels.size());
            for (std::size_t i = 0; i < labels.size(); ++i)
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_LE(SharedPixels(labels[i].screen, labels[j].screen), 3)
                        << "frame " << frame;
        }
        EXPECT_GE(most, 2u) << "the labels of the shops and buyers passed never showed";
    }
}

// Under the win screen and under the lose screen the world is dimmed and none of its labels
// shows through; just before the win screen the tower's labels are drawn.
TEST(EndToEndLook, NoWorldLabelIsDrawnUnderAnEndScreen) {
    if (!TheFont()) GTEST_SKIP() << "no font on this machine";
    {
        Game game(0);
        bool labelledTower = false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            game.Play();
            WinScreen* win = game.FindAny<WinScreen>();
            const bool shown = win && win->GetGameObject().ActiveInHierarchy();
            if (!shown) {
                if (game.Find<MultiplierBoardRoad>() &&
                    game.Find<MultiplierBoardRoad>()->CurrentBoard())
                    labelledTower = labelledTower || !game.Labels().empty();
                continue;
            }
            EXPECT_TRUE(labelledTower) << "the tower's labels were never drawn";
            for (int i = 0; i < 60; ++i) {
                game.Frame();
                EXPECT_TRUE(game.Labels().empty()) << "under the win screen";
            }
            break;
        }
        ASSERT_TRUE(game.FindAny<WinScreen>()->GetGameObject().ActiveInHierarchy());
    }
    {
        Game game(0);
        game.Frames(60);
        game.platform.Tap(vec2(360, 800));  // the first tap starts the run
        game.Frames(60);
        ShopingCart* cart = game.Find<ShopingCart>();
        ASSERT_NE(cart, nullptr);
        ASSERT_TRUE(cart->IsEmpty());
        EXPECT_FALSE(game.Labels().empty()) << "the run shows the labels ahead";
        cart->TakeDamage(1);  // an empty cart wrecks
        game.Frame();
        PlayerPriceDisplay* price = game.FindAny<Player>()->PriceDisplay();
        ASSERT_NE(price, nullptr);
        EXPECT_FALSE(price->GetGameObject().ActiveInHierarchy()) << "the wreck's value stays up";
        LoseScreen* lose = game.FindAny<LoseScreen>();
        ASSERT_NE(lose, nullptr);
        int frame = 0;
        while (!lose->GetGameObject().ActiveInHierarchy() && frame++ < 600) game.Frame();
        ASSERT_TRUE(lose->GetGameObject().ActiveInHierarchy());
        for (int i = 0; i < 90; ++i) {
            game.Frame();
            EXPECT_TRUE(game.Labels().empty()) << "under the lose screen";
        }
    }
}

// From the landing until the win screen, every part of the character is above the top of the
// board that caught it.
TEST(EndToEndLook, TheLandedCharacterLiesOnTopOfItsBoard) {
    for (std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        Game game(0, vec2(720, 1280), seed);
        int landedFrames = 0;
        for (int frame = 0; frame < 60 * 60 && landedFrames < 60 * 4; ++frame) {
            game.Play();
            Player* player = game.Find<Player>();
            auto* pose = player ? player->GetGameObject()
                                      .GetComponentInChildren<content::models::CharacterPose>()
                                : nullptr;
            if (!pose || pose->Current() != content::models::CharacterPose::Pose::FlatImpact)
                continue;
            // The blend into the pose and the board's slide take a moment.
            if (++landedFrames < 30) continue;
            MultiplierBoard* board = game.Find<MultiplierBoardRoad>()->CurrentBoard();
            ASSERT_NE(board, nullptr);
            const engine::Transform* body = board->Body();
            ASSERT_NE(body, nullptr);
            const float top = body->Position().y + 0.175f;
            for (auto* part :
                 player->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
                if (!part->GetGameObject().ActiveInHierarchy()) continue;
                EXPECT_GE(Bottom(*part), top - 0.05f)
                    << part->GetGameObject().Name() << " at frame " << frame;
            }
        }
        EXPECT_GE(landedFrames, 60 * 4) << "the character never landed";
    }
}

// Steered hard against either kerb, the cart stays on the road: its bed ends at the road's edge.
TEST(EndToEndLook, TheCartStaysOnTheRoadAtItsEdges) {
    for (float drag : {-3000.0f, 3000.0f}) {
        SCOPED_TRACE(drag);
        Game game(0);
        game.Frames(60);
        game.platform.PointerDown(vec2(360, 900));
        game.Frames(30);
        for (int i = 0; i < 20; ++i) {
            game.platform.Drag(vec2(drag / 20, 0));
            game.Frame();
        }
        ShopingCart* cart = game.Find<ShopingCart>();
        ASSERT_NE(cart, nullptr);
        auto* bed = cart->GetGameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(bed, nullptr);
        const float x = cart->GetTransform().Position().x;
        const float half = bed->Size().x * 0.5f;
        EXPECT_NEAR(std::abs(x) + half, content::RoadRightEdge, 0.01f) << "against the kerb";
    }
}
