/*
 * Checks the autopilot at three levels: the sideways target chosen for a given level, position and
 * load; the pointer actions it gives frame by frame; and the effect of the skill setting on whole
 * drives. The frame tests close the loop themselves by turning each drag into a sideways move and
 * feeding the new x back in the next view. Skill tests use fixed seeds, so their drives can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/Autopilot.h"

using namespace content;

namespace {

LevelObject Obj(ObjectType type, float z, float x) {
    LevelObject o;
    o.type = type;
    o.z = z;
    o.x = x;
    // Half of the obstacle's 1.6 is the 0.8 used in the steering check below.
    o.width = type == ObjectType::Obstacle ? 1.6f : 3.0f;
    return o;
}

// Price and amount default to 0, which for a buyer means the goods go for free.
LevelObject Sided(ObjectType type, float z, Side side, const std::string& item, int price = 0,
                  int amount = 0) {
    LevelObject o;
    o.type = type;
    o.z = z;
    o.side = side;
    o.x = side == Side::Left ? -2.75f : 2.75f;
    o.item = item;
    o.price = price;
    o.amount = amount;
    o.length = type == ObjectType::Shop ? 10 : 6;
    return o;
}

LevelDef Road(std::vector<LevelObject> objects, std::vector<Hole> holes = {}) {
    LevelDef l;
    l.platforms = 10;
    l.objects = std::move(objects);
    l.holes = std::move(holes);
    return l;
}

bool InLeftZone(float x) {
    return x < RoadLeftEdge + SideZoneWidth;
}
bool InRightZone(float x) {
    return x > RoadRightEdge - SideZoneWidth;
}

}  // namespace

TEST(Autopilot, SteersAroundAnObstacleAhead) {
    // Left, middle and right of the road, with the cart directly behind the obstacle each time, so
    // keeping its line always fails.
    for (float obstacleX : {-2.5f, 0.0f, 2.0f}) {
        SCOPED_TRACE(obstacleX);
        LevelDef l = Road({Obj(ObjectType::Obstacle, 50, obstacleX)});
        float x = ChooseTargetX(l, obstacleX, 45, {{"Tomatoes", 3}});
        // Half the obstacle's width plus 0.6 of clearance: for an obstacle at 0 the target must be
        // at least 1.4 to either side.
        EXPECT_GE(std::fabs(x - obstacleX), 0.8f + 0.6f);
    }
}

TEST(Autopilot, ARampBeforeAHoleWinsOverEverythingElse) {
    LevelDef l = Road({Obj(ObjectType::Ramp, 60, 2), Obj(ObjectType::Cash, 58, -2),
                       Sided(ObjectType::Shop, 55, Side::Left, "Milk")},
                      {Hole{64, 12}});
    // The cash and the shop both come before the ramp and lie on the other side, yet the target is
    // the ramp's exact centre.
    EXPECT_FLOAT_EQ(ChooseTargetX(l, -3, 45, {}), 2);
}

TEST(Autopilot, GoesIntoShopsAndToBuyersWhoPay) {
    LevelDef shop = Road({Sided(ObjectType::Shop, 40, Side::Left, "Tomatoes")});
    EXPECT_TRUE(InLeftZone(ChooseTargetX(shop, 0, 30, {})));

    LevelDef buyer = Road({Sided(ObjectType::Buyer, 40, Side::Right, "Tomatoes", 10, 4)});
    // Six aboard cover the order of 4, so going to the buyer pays.
    EXPECT_TRUE(InRightZone(ChooseTargetX(buyer, 0, 32, {{"Tomatoes", 6}})));
    // Too few for the order: the goods would go without pay.
    EXPECT_FALSE(InRightZone(ChooseTargetX(buyer, 0, 32, {{"Tomatoes", 3}})));
    // Not carrying that kind at all.
    EXPECT_FALSE(InRightZone(ChooseTargetX(buyer, 0, 32, {{"Milk", 9}})));
}

TEST(Autopilot, KeepsGoodsAwayFromFreeBuyers) {
    LevelDef l = Road({Sided(ObjectType::Buyer, 40, Side::Left, "Tomatoes", 0, 0)});
    // The cart starts inside the buyer's zone, so keeping its line is not enough; it has to move
    // out.
    EXPECT_FALSE(InLeftZone(ChooseTargetX(l, -2.7f, 36, {{"Tomatoes", 5}})));
    // Nothing of that kind aboard: no reason to move.
    EXPECT_FLOAT_EQ(ChooseTargetX(l, -2.7f, 36, {{"Milk", 5}}), -2.7f);
}

TEST(Autopilot, TapsFirstThenDragsTowardTheTargetInFingerSizedSteps) {
    LevelDef l = Road({Sided(ObjectType::Shop, 40, Side::Left, "Tomatoes")});
    const float frame = 1.0f / 60;
    // The first argument is the same 1.1 that turns drags into movement further down; the two have
    // to agree for the steps to come out right.
    Autopilot pilot(1.1f, frame);
    AutopilotView view;
    view.level = &l;
    view.waitingForFirstTap = true;
    int framesToTap = 0;
    PointerAction a;
    do {
        // The limit on the count ends the loop if no tap ever comes. The tap is due after about
        // 180 frames, or 3 s.
        a = pilot.Frame(view);
        ++framesToTap;
    } while (a.kind == PointerAction::Kind::None && framesToTap < 1000);
    EXPECT_EQ(a.kind, PointerAction::Kind::Down);
    EXPECT_NEAR(static_cast<float>(framesToTap) * frame, 3.0f, 2 * frame);

    view.waitingForFirstTap = false;
    view.running = true;
    view.cartZ = 25;
    float x = 0;
    for (int i = 0; i < 60; ++i) {
        view.playerX = x;
        a = pilot.Frame(view);
        if (a.kind == PointerAction::Kind::Drag) {
            // A drag of 28 moves the cart by 1.1 * 28 * 0.02, about 0.62 units, in one frame.
            EXPECT_LE(std::fabs(a.delta.x), 28.0f);
            x += 1.1f * a.delta.x * 0.02f;  // what the movement does with a drag
        }
    }
    EXPECT_TRUE(InLeftZone(x)) << x;
}

TEST(Autopilot, PressesTheEndScreenButton) {
    LevelDef l = Road({});
    Autopilot pilot(1.1f, 1.0f / 60);
    AutopilotView view;
    view.level = &l;
    view.endButton = glm::vec2(360, 1000);
    bool tapped = false;
    // Allows two seconds of frames for the press.
    for (int i = 0; i < 120 && !tapped; ++i) {
        PointerAction a = pilot.Frame(view);
        if (a.kind == PointerAction::Kind::Tap) {
            tapped = true;
            EXPECT_EQ(a.position, glm::vec2(360, 1000));
        }
    }
    EXPECT_TRUE(tapped);
}

namespace {

/// Drives the pilot over the level as the movement would: the cart runs forward at 11 units a
/// second and the finger's drags move it sideways. Returns the x at each frame.
std::vector<float> Drive(Autopilot& pilot, const LevelDef& level, float fromZ, float toZ) {
    AutopilotView view;
    view.level = &level;
    view.running = true;
    view.cartZ = fromZ;
    std::vector<float> xs;
    for (float x = 0; view.cartZ < toZ; view.cartZ += 11.0f / 60) {
        view.playerX = x;
        PointerAction a = pilot.Frame(view);
        if (a.kind == PointerAction::Kind::Drag) x += 1.1f * a.delta.x * 0.02f;
        xs.push_back(x);
    }
    return xs;
}

}  // namespace

TEST(AutopilotSkill, OneIsThePerfectPlayerAndLessIsWorseOnEveryCount) {
    AutopilotSkill perfect{1.0f, 7};
    EXPECT_EQ(perfect.ReactionDelay(), 0);
    EXPECT_EQ(perfect.SteeringNoise(), 0);
    EXPECT_EQ(perfect.RampMisjudgement(), 0);
    EXPECT_EQ(perfect.LookAhead(), PerfectLookAhead);
    // Each skill is set against the one a quarter higher, ending with 0.75 against 1, so every
    // measure must change strictly at each step.
    for (float s : {0.0f, 0.25f, 0.5f, 0.75f}) {
        AutopilotSkill worse{s, 7}, better{s + 0.25f, 7};
        EXPECT_GT(worse.ReactionDelay(), better.ReactionDelay()) << s;
        EXPECT_GT(worse.SteeringNoise(), better.SteeringNoise()) << s;
        EXPECT_GT(worse.RampMisjudgement(), better.RampMisjudgement()) << s;
        EXPECT_LT(worse.LookAhead(), better.LookAhead()) << s;
    }
    // Skill 1 plays exactly as the autopilot without a skill, frame for frame.
    LevelDef l = Road({Sided(ObjectType::Shop, 40, Side::Left, "Tomatoes"),
                       Obj(ObjectType::Obstacle, 70, -1), Obj(ObjectType::Ramp, 95, 1.5f)},
                      {{100, 10}});
    Autopilot plain(1.1f, 1.0f / 60), skilled(1.1f, 1.0f / 60, perfect);
    // Exact float equality: even a tiny disturbance at skill 1 would show up here.
    EXPECT_EQ(Drive(plain, l, 20, 130), Drive(skilled, l, 20, 130));
}

TEST(AutopilotSkill, ALowSkillReactsLateAndWanders) {
    LevelDef l = Road({Sided(ObjectType::Shop, 60, Side::Left, "Tomatoes")});
    Autopilot perfect(1.1f, 1.0f / 60), careless(1.1f, 1.0f / 60, {0.0f, 3});
    const std::vector<float> a = Drive(perfect, l, 20, 70), b = Drive(careless, l, 20, 70);
    ASSERT_EQ(a.size(), b.size());
    // Gives the first frame deep in the zone, or the full length if the cart never gets there,
    // which still compares as later.
    auto firstMove = [](const std::vector<float>& xs) {
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (xs[i] < -2.2f) return i;  // deep in the shop's zone
        return xs.size();
    };
    // Later by about the reaction delay (27 frames at skill 0), and not on the same line.
    EXPECT_GT(firstMove(b), firstMove(a) + 10);
    float apart = 0;
    // The widest gap between the two lines at the same frame.
    for (std::size_t i = 0; i < a.size(); ++i) apart = std::max(apart, std::fabs(a[i] - b[i]));
    EXPECT_GT(apart, 0.3f);
}

TEST(AutopilotSkill, SomeCarelessRunsMissTheRampAndSomeCarefulOnesNever) {
    const float rampX = 1.5f;
    LevelDef l = Road({Obj(ObjectType::Ramp, 95, rampX)}, {{100, 10}});
    auto misses = [&](float skill) {
        int missed = 0;
        // Forty fixed seeds make the count the same on every run.
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Autopilot pilot(1.1f, 1.0f / 60, {skill, seed});
            // The drive ends where the ramp stands, so the last x is the cart's place on reaching
            // it. With the ramp at 1.5, an x below -0.3 or above 3.3 counts as a miss.
            const std::vector<float> xs = Drive(pilot, l, 60, 95);
            // At the ramp, the cart is off it (its trigger is 3 wide).
            if (std::fabs(xs.back() - rampX) > 1.5f + 0.3f) ++missed;
        }
        return missed;
    };
    EXPECT_EQ(misses(1.0f), 0);
    const int careless = misses(0.0f);
    EXPECT_GT(careless, 4);   // about a third of 40
    EXPECT_LT(careless, 25);  // not every time
    // Skill 0.8 only has to miss less often than skill 0; no misses at all is asked of skill 1
    // alone.
    EXPECT_LT(misses(0.8f), careless);
}
