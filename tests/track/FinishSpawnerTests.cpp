/*
 * Checks how a finish zone enters the level and how a crossing travels from the trigger to a
 * listener. The Spawning tests put zones down from a template through one spawner and count how
 * often it passes on the LevelCompleted of a zone. The two later tests build their own scenes: one
 * pushes bodies through a trigger to see who raises Finished, the other checks when a zone listens
 * to its line. Destroyed objects stay until the frame ends, so tests step the platform before
 * expecting them gone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "player/Player.h"
#include "track/FinishLine.h"
#include "track/FinishSpawner.h"
#include "track/FinishZone.h"

using namespace engine;

namespace {

/// A zone with only its root component: enough for spawning and forwarding.
Template BareZone() {
    return Template("zone", [](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("finish zone", parent);
        root.AddComponent<FinishZone>();
        return root;
    });
}

// The initialisers run in declaration order, so scene must stay first: platform and spawner are
// both built from it. Each test gets a new fixture, so completed starts at 0.
struct Spawning : ::testing::Test {
    Scene scene;
    HeadlessPlatform platform{scene};
    FinishSpawner& spawner = scene.CreateObject("spawner").AddComponent<FinishSpawner>();
    int completed = 0;

    void SetUp() override {
        spawner.SetFinishZoneTemplace(BareZone());
        spawner.LevelCompleted.Add([this] { ++completed; });
    }
};

}  // namespace

TEST_F(Spawning, PlacesAFreshZoneAtTheEndOfTheRoadAndDropsThePreviousOne) {
    EXPECT_EQ(spawner.CurrentZone(), nullptr);
    FinishZone& first = spawner.Spawn(160);
    EXPECT_EQ(first.GetTransform().Position(), vec3(0, 0, 160));
    EXPECT_EQ(spawner.CurrentZone(), &first);
    // A handle taken while the zone is alive. It turns false once the object is gone, while the
    // plain reference first must not be used after the step below.
    ObjectRef<FinishZone> old(first);
    FinishZone& second = spawner.Spawn(80);
    // Compared before the step, while both zones exist and their addresses must differ.
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.GetTransform().Position(), vec3(0, 0, 80));
    EXPECT_TRUE(old);  // destroyed objects go at the end of the frame
    platform.Step();
    EXPECT_FALSE(old);
    // Repeated after the step to show that the old zone's removal does not clear the current one.
    EXPECT_EQ(spawner.CurrentZone(), &second);
}

TEST_F(Spawning, ForwardsOnlyTheCurrentZonesLevelCompleted) {
    FinishZone& first = spawner.Spawn(100);
    first.LevelCompleted.Raise();
    EXPECT_EQ(completed, 1);
    FinishZone& second = spawner.Spawn(100);
    first.LevelCompleted.Raise();  // still there until the end of the frame, but replaced
    EXPECT_EQ(completed, 1);
    second.LevelCompleted.Raise();
    EXPECT_EQ(completed, 2);
    // Really destroys first, so only second may be raised from here on. The last count shows that
    // this teardown leaves the subscription to second in place.
    platform.Step();
    second.LevelCompleted.Raise();
    EXPECT_EQ(completed, 3);
}

TEST_F(Spawning, ATemplateWithoutAZoneIsRejected) {
    spawner.SetFinishZoneTemplace(Template("empty", [](Scene& s, Transform* parent) -> GameObject& {
        return s.CreateObject("nothing", parent);
    }));
    EXPECT_THROW(spawner.Spawn(100), std::invalid_argument);
    EXPECT_EQ(spawner.CurrentZone(), nullptr);
    // The rejected object had already been created when Spawn threw. The step lets its removal
    // finish, then the scan proves nothing was left in the scene.
    platform.Step();
    for (const auto& o : scene.Objects()) EXPECT_NE(o->Name(), "nothing");
}

TEST_F(Spawning, AZoneOutlivingItsSpawnerRaisesIntoNothing) {
    FinishZone& zone = spawner.Spawn(100);
    scene.Destroy(spawner.GetGameObject());
    // After this step spawner dangles, so the test touches only zone and the counter.
    platform.Step();
    zone.LevelCompleted.Raise();
    EXPECT_EQ(completed, 0);
}

TEST(FinishLineTrigger, EveryEntryOfTheCharacterRaisesFinishedAndOtherCollidersDoNot) {
    Scene scene;
    HeadlessPlatform platform(scene);
    GameObject& line = scene.CreateObject("line");
    line.GetTransform().SetPosition(vec3(0, 1, 10));
    line.AddComponent<BoxCollider>().SetSize(vec3(8, 2, 1));
    // Movers are placed at the line's own z of 10 to touch it and at 0 or 20 to be clear of it.
    line.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& finishLine = line.AddComponent<FinishLine>();
    int finished = 0;
    Player* who = nullptr;
    finishLine.Finished.Add([&](Player& p) {
        ++finished;
        who = &p;
    });

    // Gives cart and character the same body and collider, so the Player component is what tells
    // them apart. Kinematic bodies stay where SetPosition puts them instead of falling.
    auto mover = [&](const char* name) -> GameObject& {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(vec3(0, 0.5f, 0));
        o.AddComponent<Rigidbody>().SetKinematic(true);
        o.AddComponent<CapsuleCollider>();
        return o;
    };
    GameObject& cart = mover("cart");
    GameObject& character = mover("character");
    character.GetTransform().SetPosition(vec3(3, 0.5f, 0));
    Player& player = character.AddComponent<Player>();

    cart.GetTransform().SetPosition(vec3(0, 0.5f, 10));
    platform.Step(3);
    EXPECT_EQ(finished, 0);
    // The character waits three frames on the line, yet the count rises by one per pass: staying
    // inside does not count. Moving to z 20 ends the overlap, which makes the second pass a new
    // entry. The cart stands in the trigger throughout.
    for (int pass = 1; pass <= 2; ++pass) {
        character.GetTransform().SetPosition(vec3(3, 0.5f, 10));
        platform.Step(3);
        EXPECT_EQ(finished, pass);
        character.GetTransform().SetPosition(vec3(3, 0.5f, 20));
        platform.Step(3);
    }
    EXPECT_EQ(who, &player);
}

TEST(FinishZoneWiring, HearsItsLineOnlyWhileEnabledAndFollowsANewLine) {
    Scene scene;
    HeadlessPlatform platform(scene);
    FinishLine* first = nullptr;
    FinishLine* second = nullptr;
    // The builder writes both line pointers through its captures, so they are null until
    // Instantiate has run it.
    Template tpl("zone", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& r = s.CreateObject("finish zone", parent);
        auto& z = r.AddComponent<FinishZone>();
        first = &s.CreateObject("line 1", &r.GetTransform()).AddComponent<FinishLine>();
        second = &s.CreateObject("line 2", &r.GetTransform()).AddComponent<FinishLine>();
        z.SetFinishLine(first);
        return r;
    });
    GameObject& root = scene.Instantiate(tpl);
    FinishZone& zone = *root.GetComponent<FinishZone>();
    Player& player = scene.CreateObject("character").AddComponent<Player>();
    // A bare zone has no box or tower: hearing the line shows as a content fault.
    EXPECT_THROW(first->Finished.Raise(player), std::invalid_argument);

    // Finished is raised directly on the line, so the missing exception means that the zone itself
    // has stopped listening.
    root.SetActive(false);
    EXPECT_NO_THROW(first->Finished.Raise(player));
    root.SetActive(true);
    EXPECT_THROW(first->Finished.Raise(player), std::invalid_argument);

    // Changing the line of an enabled zone must drop the old subscription and add the new one. The
    // null player at the end shows that a crossing that failed is not remembered.
    zone.SetFinishLine(second);
    EXPECT_NO_THROW(first->Finished.Raise(player));
    EXPECT_THROW(second->Finished.Raise(player), std::invalid_argument);
    EXPECT_EQ(zone.GetPlayer(), nullptr);
}
