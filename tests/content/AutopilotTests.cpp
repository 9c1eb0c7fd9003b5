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
    o.width = type == ObjectType::Obstacle ? 1.6f : 3.0f;
    return o;
}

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
    for (float obstacleX : {-2.5f, 0.0f, 2.0f}) {
        SCOPED_TRACE(obstacleX);
        LevelDef l = Road({Obj(ObjectType::Obstacle, 50, obstacleX)});
        float x = ChooseTargetX(l, obstacleX, 45, {{"Tomatoes", 3}});
        EXPECT_GE(std::fabs(x - obstacleX), 0.8f + 0.6f);
    }
}

TEST(Autopilot, ARampBeforeAHoleWinsOverEverythingElse) {
    LevelDef l = Road({Obj(ObjectType::Ramp, 60, 2), Obj(ObjectType::Cash, 58, -2),
                       Sided(ObjectType::Shop, 55, Side::Left, "Milk")},
                      {Hole{64, 12}});
    EXPECT_FLOAT_EQ(ChooseTargetX(l, -3, 45, {}), 2);
}

TEST(Autopilot, GoesIntoShopsAndToBuyersWhoPay) {
    LevelDef shop = Road({Sided(ObjectType::Shop, 40, Side::Left, "Tomatoes")});
    EXPECT_TRUE(InLeftZone(ChooseTargetX(shop, 0, 30, {})));

    LevelDef buyer = Road({Sided(ObjectType::Buyer, 40, Side::Right, "Tomatoes", 10, 4)});
    EXPECT_TRUE(InRightZone(ChooseTargetX(buyer, 0, 32, {{"Tomatoes", 6}})));
    // Too few for the order: the goods would go without pay.
    EXPECT_FALSE(InRightZone(ChooseTargetX(buyer, 0, 32, {{"Tomatoes", 3}})));
    // Not carrying that kind at all.
    EXPECT_FALSE(InRightZone(ChooseTargetX(buyer, 0, 32, {{"Milk", 9}})));
}

TEST(Autopilot, KeepsGoodsAwayFromFreeBuyers) {
    LevelDef l = Road({Sided(ObjectType::Buyer, 40, Side::Left, "Tomatoes", 0, 0)});
    EXPECT_FALSE(InLeftZone(ChooseTargetX(l, -2.7f, 36, {{"Tomatoes", 5}})));
    // Nothing of that kind aboard: no reason to move.
    EXPECT_FLOAT_EQ(ChooseTargetX(l, -2.7f, 36, {{"Milk", 5}}), -2.7f);
}

TEST(Autopilot, TapsFirstThenDragsTowardTheTargetInFingerSizedSteps) {
    LevelDef l = Road({Sided(ObjectType::Shop, 40, Side::Left, "Tomatoes")});
    const float frame = 1.0f / 60;
    Autopilot pilot(1.1f, frame);
    AutopilotView view;
    view.level = &l;
    view.waitingForFirstTap = true;
    int framesToTap = 0;
    PointerAction a;
    do {
        a = pilot.Frame(view);
        ++framesToTap;
    } while (a.kind == PointerAction::Kind::None && framesToTap < 1000);
    EXPECT_EQ(a.kind, PointerAction::Kind::Down);
    EXPECT_NEAR(framesToTap * frame, 3.0f, 2 * frame);

    view.waitingForFirstTap = false;
    view.running = true;
    view.cartZ = 25;
    float x = 0;
    for (int i = 0; i < 60; ++i) {
        view.playerX = x;
        a = pilot.Frame(view);
        if (a.kind == PointerAction::Kind::Drag) {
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
    for (int i = 0; i < 120 && !tapped; ++i) {
        PointerAction a = pilot.Frame(view);
        if (a.kind == PointerAction::Kind::Tap) {
            tapped = true;
            EXPECT_EQ(a.position, glm::vec2(360, 1000));
        }
    }
    EXPECT_TRUE(tapped);
}
