#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "TrackSupport.h"
#include "cargo/Item.h"
#include "cargo/ItemTransmitter.h"
#include "cargo/ShopingCart.h"
#include "content/ContentData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "flow/IUIEventsHandler.h"
#include "flow/PlayerWallet.h"
#include "player/BoostSpeedEffect.h"
#include "player/CameraHendler.h"
#include "player/Player.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerAudio.h"
#include "player/PlayerMovement.h"
#include "player/PlayerPriceDisplay.h"
#include "player/TouchHandler.h"
#include "screens/AddedMoneyEffect.h"
#include "support/GameScene.h"
#include "track/Box.h"
#include "track/FinishLine.h"
#include "track/FinishSpawner.h"
#include "track/FinishZone.h"
#include "track/MultiplierBoard.h"
#include "track/MultiplierBoardDisplay.h"
#include "track/MultiplierBoardRoad.h"

using namespace engine;

namespace {

constexpr float ZoneAt = 100;  // the road's length: the zone stands at its end

using tracktest::Host;
using tracktest::Pile;
using tracktest::SameRotation;

/// The game's scene around one finish: the game's screens and wallet, a camera rig, a test road
/// of five platforms, a player from the game's template three units before the line, and the
/// finish spawner with the game's finish zone.
struct World : testsupport::GameScene {
    Host& host = scene.CreateObject("host").AddComponent<Host>();
    CameraHendler* camera = nullptr;
    VirtualCamera* runCamera = nullptr;
    VirtualCamera* awardCamera = nullptr;
    CameraBrain* brain = nullptr;
    Player* player = nullptr;
    Animator* animator = nullptr;
    FinishSpawner& spawner = scene.CreateObject("finish spawner").AddComponent<FinishSpawner>();
    FinishZone* zone = nullptr;
    ItemTransmitter transmitter;
    int completed = 0;
    int moneyAtCompletion = 0;
    int balanceAtCompletion = 0;
    double completedAt = -1;

    explicit World(const std::vector<int>& cargo) : GameScene(21) {
        SpawnLevel(testsupport::TestLevel(static_cast<int>(ZoneAt / content::PlatformLength)));
        BuildCamera();
        touch.Initialize(*screens.uiManager);
        player = &SpawnPlayer(vec3(0, 0, ZoneAt - 3));
        animator = player->PlayerAnimator()->GetAnimator();
        wallet.Initialize(100);
        wallet.AddMoney(50);  // the level's money so far

        spawner.SetFinishZoneTemplace(FinishTemplate());
        zone = &spawner.Spawn(static_cast<int>(ZoneAt));
        zone->Initialize(*camera, wallet);
        spawner.LevelCompleted.Add([this] {
            ++completed;
            moneyAtCompletion = wallet.AmountMoneyPerLevel();
            balanceAtCompletion = wallet.AmountMoney();
            completedAt = scene.GetTime().TimeSinceStart();
        });
        camera->SetFollow(player->GetTransform());

        Load(cargo);
    }

    // The session's camera rig without lenses and sky: these tests check which view is shown.
    void BuildCamera() {
        GameObject& rig = scene.CreateObject("camera rig");
        runCamera =
            &scene.CreateObject("vcam 1", &rig.GetTransform()).AddComponent<VirtualCamera>();
        awardCamera =
            &scene.CreateObject("vcam 2", &rig.GetTransform()).AddComponent<VirtualCamera>();
        brain = &scene.CreateObject("main", &rig.GetTransform()).AddComponent<CameraBrain>();
        camera = &rig.AddComponent<CameraHendler>();
        camera->SetVirtualCamera1(runCamera);
        camera->SetVirtualCamera2(awardCamera);
        camera->SetMainCamera(brain);
    }

    /// Goods of these prices, the game's own, jump into the cart and settle there.
    void Load(const std::vector<int>& prices) {
        if (prices.empty()) return;
        static Pile pile;  // lives while the transfer runs; emptied by it
        pile.items.clear();
        for (int price : prices) pile.items.push_back(&SpawnGood(vec3(3, 1, ZoneAt - 3), price));
        host.StartRoutine(
            transmitter.MultiTransmittingCoroutine(pile, *player->ShopingCart(), std::nullopt));
        platform.RunSeconds(1.0f);
    }

    Box& GetBox() { return *zone->GetBox(); }
    MultiplierBoardRoad& Road() { return *zone->BoardRoad(); }
    std::size_t Played(const char* clip) {
        return scene.GetOrAddSystem<AudioSystem>().CountPlayed(clip);
    }
    double Now() const { return scene.GetTime().TimeSinceStart(); }

    /// Taps to start the run and runs until the character has crossed the line.
    void RunToTheLine() {
        // The touch starts the run, and the zone having a player is the sign that the line was
        // crossed. The character starts 3 units before it and runs at 10 a second, so this takes
        // about 0.3 s.
        touch.OnPointerDown({});
        ASSERT_TRUE(platform.RunUntil([&] { return zone->GetPlayer() != nullptr; }, 120));
    }
};

// Returns the number of boards when the board is not in the list, so a miss cannot be mistaken for
// a valid index.
std::size_t IndexOf(const MultiplierBoardRoad& road, const MultiplierBoard* board) {
    for (std::size_t i = 0; i < road.Boards().size(); ++i)
        if (road.Boards()[i] == board) return i;
    return road.Boards().size();
}

}  // namespace

TEST(FinishScenario, LaunchPowerIsHalfTheCargoValueUpToFifty) {
    struct Case {
        std::vector<int> cargo;
        int power;
    };
    // Power is half the value, rounded down and capped at 50: 10 + 12 + 15 = 37 gives 18, and a
    // single good worth 1 gives 0. 100 is the first value to reach the cap, while 101 and 1000 lie
    // beyond it.
    const Case cases[] = {
        {{}, 0}, {{1}, 0}, {{10, 12, 15}, 18}, {{100}, 50}, {{101}, 50}, {{1000}, 50},
    };
    for (const Case& c : cases) {
        World w(c.cargo);
        int value = 0;
        for (int p : c.cargo) value += p;
        ASSERT_EQ(w.player->PriceAllItems(), value);
        w.RunToTheLine();
        EXPECT_EQ(w.zone->PowerForce(), c.power) << "cargo worth " << value;
        EXPECT_EQ(w.zone->GetPlayer(), w.player);
        EXPECT_TRUE(w.player->IsFinished());
        EXPECT_LT(std::abs(w.player->GetTransform().Position().z - ZoneAt), 1.0f);
    }
}

TEST(FinishScenario, FromTheLineToLevelCompleted) {
    World w({10, 12, 15});  // worth 37: launch power 18
    Box& box = w.GetBox();
    MultiplierBoardRoad& road = w.Road();
    w.RunToTheLine();
    const double crossed = w.Now();
    EXPECT_EQ(w.awardCamera->Priority(), 10);  // the award view took over
    EXPECT_EQ(w.runCamera->Priority(), 9);

    // The pull to the stopping point takes a second; then the goods jump in 0.05 s apart.
    std::vector<double> arrivals;
    while (arrivals.size() < 3 && w.Now() - crossed < 3) {
        const std::size_t before = box.Items().size();
        w.platform.Step();
        if (box.Items().size() > before) arrivals.push_back(w.Now());
    }
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_NEAR(arrivals[0] - crossed, 1.0, 0.04);
    EXPECT_NEAR(arrivals[1] - arrivals[0], 0.05, 0.02);
    EXPECT_NEAR(arrivals[2] - arrivals[1], 0.05, 0.02);
    const vec3 stop = w.zone->Breakpoint()->Position();
    EXPECT_LT(glm::length(w.player->GetTransform().Position() - stop), 0.01f);
    EXPECT_FALSE(w.animator->GetBool(PlayerAnimator::Push));
    EXPECT_TRUE(w.player->ShopingCart()->IsEmpty());
    EXPECT_EQ(w.player->PriceAllItems(), 0);

    // The box closes, then the first jump starts with the price label and cart hidden.
    ASSERT_TRUE(w.platform.RunUntil([&] { return w.Played("jump") == 1; }, 200));
    const double firstJump = w.Now();
    EXPECT_NEAR(firstJump - arrivals[2], 1.05, 0.05);
    const GameObject& boxObject = box.GetGameObject();
    ASSERT_NE(boxObject.FindChild("Flap left"), nullptr);
    ASSERT_NE(boxObject.FindChild("Flap forward"), nullptr);
    EXPECT_TRUE(SameRotation(boxObject.FindChild("Flap left")->GetTransform().LocalRotation(),
                             EulerToQuat(vec3(0, 0, -125))));
    EXPECT_TRUE(SameRotation(boxObject.FindChild("Flap forward")->GetTransform().LocalRotation(),
                             EulerToQuat(vec3(125, 0, 0))));
    EXPECT_FALSE(w.player->PriceDisplay()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(w.player->ShopingCart()->GetGameObject().ActiveSelf());
    for (Item* g : box.Items()) EXPECT_FALSE(g->IsHeld());

    // Three jumps a second apart, landing on top of the box.
    ASSERT_TRUE(w.platform.RunUntil([&] { return w.Played("jump") == 3; }, 200));
    EXPECT_NEAR(w.Now() - firstJump, 2.0, 0.05);
    const vec3 onBox = box.GetTransform().Position() + vec3(0, 2, 0);

    // The third jump lands, the box opens for a tenth, and everything is launched at once.
    Rigidbody& body = *w.player->Rigidbody();
    ASSERT_TRUE(w.platform.RunUntil([&] { return !body.IsKinematic(); }, 200));
    EXPECT_NEAR(w.Now() - firstJump, 3.1, 0.05);
    EXPECT_LT(glm::length(w.player->GetTransform().Position() - onBox), 0.05f);
    EXPECT_TRUE(SameRotation(w.player->Body()->LocalRotation(), EulerToQuat(vec3(0, -180, 0))));
    EXPECT_EQ(w.brain->GetUpdateMethod(), CameraBrain::UpdateMethod::FixedUpdate);
    const float launch = 18.0f / body.Mass();  // impulse 18 on the game's character
    EXPECT_NEAR(body.Velocity().y, launch, 0.5f);
    EXPECT_TRUE(w.animator->GetBool(PlayerAnimator::Falling));
    EXPECT_EQ(w.Played("falling"), 1u);
    EXPECT_FALSE(SameRotation(boxObject.FindChild("Flap left")->GetTransform().LocalRotation(),
                              quat(1, 0, 0, 0)));  // the flaps are still opening
    for (Item* g : box.Items()) {
        // Burst impulses of 9 to 17 on goods of the game's mass.
        const float mass = g->GetRigidbody()->Mass();
        EXPECT_GE(g->GetRigidbody()->Velocity().y, 9.0f / mass - 0.5f);
        EXPECT_LE(g->GetRigidbody()->Velocity().y, 17.0f / mass + 0.5f);
    }

    // The board is chosen in the first frame the character falls.
    float apex = 0;
    ASSERT_TRUE(w.platform.RunUntil(
        [&] {
            apex = std::max(apex, w.player->GetTransform().Position().y);
            return road.CurrentBoard() != nullptr;
        },
        400));
    const float height = w.player->GetTransform().Position().y;
    const double fell = w.Now();
    EXPECT_LT(body.Velocity().y, 0);
    EXPECT_NEAR(height, 2 + launch * launch / (2 * 9.81f), 1.0f);
    EXPECT_GE(apex + 0.01f, height);
    const std::size_t chosen = IndexOf(road, road.CurrentBoard());
    // Two below the first board at or above the character.
    std::size_t first = 0;
    while (road.Boards()[first]->GetTransform().LocalPosition().y < height) ++first;
    EXPECT_EQ(chosen, first - 2);

    // Landing, confetti, the money multiplied, and the level completed once.
    ASSERT_TRUE(w.platform.RunUntil([&] { return w.completed > 0; }, 600));
    EXPECT_NEAR(w.completedAt - fell, 0.5 + 0.15 + 2.5 + 2.5, 0.05);
    EXPECT_TRUE(w.animator->GetBool(PlayerAnimator::FlatImpact));
    EXPECT_EQ(w.Played("fallen"), 1u);
    EXPECT_EQ(w.Played("win"), 1u);
    EXPECT_TRUE(road.CurrentBoard()->Confetti()[0]->IsPlaying());
    const int expected = static_cast<int>(50 * road.CurrentBoard()->MultiplierValue());
    EXPECT_EQ(w.moneyAtCompletion, expected);
    EXPECT_EQ(w.balanceAtCompletion, 150 + expected);
    w.platform.RunSeconds(5);
    EXPECT_EQ(w.completed, 1);
}

TEST(FinishScenario, AnEmptyCartStillPlaysEveryStepAndFallsOntoTheLowestBoard) {
    World w({});
    MultiplierBoardRoad& road = w.Road();
    w.RunToTheLine();
    const double crossed = w.Now();
    // Nothing to load: the box starts closing right after the pull, the jumps a second later.
    ASSERT_TRUE(w.platform.RunUntil([&] { return w.Played("jump") == 1; }, 300));
    // The pull takes 1 s and closing the empty box another, so the first jump comes at 2.0 s. The
    // same 3.1 s as with cargo then lead to the launch at 5.1 s.
    EXPECT_NEAR(w.Now() - crossed, 2.0, 0.05);
    Rigidbody& body = *w.player->Rigidbody();
    ASSERT_TRUE(w.platform.RunUntil([&] { return !body.IsKinematic(); }, 300));
    EXPECT_EQ(w.Played("jump"), 3u);
    EXPECT_NEAR(w.Now() - crossed, 5.1, 0.05);
    EXPECT_NEAR(body.Velocity().y, 0, 1e-4f);  // no impulse
    EXPECT_EQ(road.CurrentBoard(), nullptr);
    // With power 0 the character is released at rest, so no board can be chosen yet. One frame of
    // gravity makes its speed negative, and from a height of about 2 the choice is the lowest
    // board.
    const std::uint64_t launched = w.scene.GetTime().FrameCount();
    // Gravity alone: the next frame falls and picks the board.
    w.platform.Step();
    ASSERT_NE(road.CurrentBoard(), nullptr);
    EXPECT_EQ(w.scene.GetTime().FrameCount(), launched + 1);
    EXPECT_EQ(road.CurrentBoard(), road.Boards()[0]);
    ASSERT_TRUE(w.platform.RunUntil([&] { return w.completed > 0; }, 600));
    EXPECT_EQ(w.moneyAtCompletion, 0);  // the lowest board multiplies by 0
    EXPECT_EQ(w.balanceAtCompletion, 150);
}

TEST(FinishScenario, AHighThrowGrowsTheTowerAndLandsTwoBelowTheMiddle) {
    World w({100});  // launch power 50
    MultiplierBoardRoad& road = w.Road();
    MultiplierBoard* lowest = road.Boards().front();
    w.RunToTheLine();
    // The first board moved to the top shows 3x.
    ASSERT_TRUE(w.platform.RunUntil([&] { return road.Boards().back() == lowest; }, 1200));
    EXPECT_EQ(lowest->Display()->MultiplierHeader()->GetText(), "3x");
    EXPECT_FLOAT_EQ(lowest->GetTransform().LocalPosition().y, 60);
    ASSERT_TRUE(w.platform.RunUntil([&] { return road.CurrentBoard() != nullptr; }, 1200));
    const float height = w.player->GetTransform().Position().y;
    const float launch = 50.0f / w.player->Rigidbody()->Mass();
    EXPECT_NEAR(height, 2 + launch * launch / (2 * 9.81f), 3.0f);
    // The tower kept the character near its middle.
    EXPECT_GT(road.CenterRoad(), height - 2.5f);
    EXPECT_EQ(IndexOf(road, road.CurrentBoard()), 13u);
    const MultiplierBoard& chosen = *road.CurrentBoard();
    EXPECT_LT(chosen.GetTransform().LocalPosition().y, height);
    ASSERT_TRUE(w.platform.RunUntil([&] { return w.completed > 0; }, 600));
    EXPECT_GT(chosen.MultiplierValue(), 5.0f);
    EXPECT_EQ(w.moneyAtCompletion, static_cast<int>(50 * chosen.MultiplierValue()));
    EXPECT_EQ(w.balanceAtCompletion, 150 + w.moneyAtCompletion);
}
