#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

// An open-box cart like the player's: inner 4 x 6, floor 0.5 thick, walls 1.5 high and 0.5 thick,
// kinematic, moved by its transform every frame.
class CartTest : public PhysicsTest {
protected:
    GameObject* cart = nullptr;
    FrameMover* mover = nullptr;

    void SetUp() override {
        for (int i = 0; i < 20; ++i)
            Box("road", {0, -0.5f, 10.0f + 20.0f * static_cast<float>(i)}, {8, 1, 20});
        cart = &scene.CreateObject("cart");
        cart->GetTransform().SetPosition({0, 0.05f, 10});
        Body(*cart, true, false);
        Transform* t = &cart->GetTransform();
        const vec3 o = t->Position();
        Box("floor", o + vec3(0, 0.25f, 0), {5, 0.5f, 7}, false, t);
        Box("left", o + vec3(-2.25f, 1.25f, 0), {0.5f, 1.5f, 7}, false, t);
        Box("right", o + vec3(2.25f, 1.25f, 0), {0.5f, 1.5f, 7}, false, t);
        Box("front", o + vec3(0, 1.25f, 3.25f), {4, 1.5f, 0.5f}, false, t);
        Box("back", o + vec3(0, 1.25f, -3.25f), {4, 1.5f, 0.5f}, false, t);
        mover = &cart->AddComponent<FrameMover>();
    }

    /// Position in the cart's frame.
    vec3 InCart(const GameObject& good) const {
        return cart->GetTransform().InverseTransformPoint(good.GetTransform().Position());
    }
    static bool InsideBed(const vec3& p) {
        return std::fabs(p.x) < 2.0f && std::fabs(p.z) < 3.0f && p.y > 0.5f && p.y < 2.5f;
    }
};

TEST_F(CartTest, LooseGoodsRideAMovingCartFor300Units) {
    mover->velocity = {0, 0, 10};
    std::vector<GameObject*> goods;
    for (int i = 0; i < 28; ++i) {
        const vec3 local(-1.5f + static_cast<float>(i % 4) * 1.0f,
                         1.0f + static_cast<float>(i / 14) * 0.6f,
                         -2.5f + static_cast<float>(i / 4 % 7) * 0.8f);
        GameObject& good =
            (i % 2) ? Ball("good", vec3(0), 0.25f, false, &cart->GetTransform())
                    : Box("good", vec3(0), {0.5f, 0.5f, 0.5f}, false, &cart->GetTransform());
        good.GetTransform().SetLocalPosition(local);
        Body(good, false).SetVelocity(mover->velocity);
        goods.push_back(&good);
    }
    // Cruise for 150 units, then boost for the rest.
    platform.RunUntil([&] { return cart->GetTransform().Position().z > 160; });
    for (GameObject* g : goods) EXPECT_TRUE(InsideBed(InCart(*g))) << "at cruise";
    mover->velocity = {0, 0, 15};
    platform.RunUntil([&] { return cart->GetTransform().Position().z > 310; });

    int inside = 0;
    for (GameObject* g : goods) inside += InsideBed(InCart(*g)) ? 1 : 0;
    EXPECT_EQ(inside, 28);
    // Settled: lying on the floor or on other goods, moving with the cart.
    for (GameObject* g : goods) {
        EXPECT_LT(InCart(*g).y, 1.6f);
        EXPECT_NEAR(g->GetComponent<Rigidbody>()->Velocity().z, 15.0f, 3.0f);
    }
}

TEST_F(CartTest, HeldGoodsLetLooseInAMovingCartStayWhereTheyLanded) {
    mover->velocity = {0, 0, 10};
    platform.RunSeconds(0.5f);
    std::vector<GameObject*> goods;
    for (int i = 0; i < 4; ++i) {
        GameObject& good = Box("good", vec3(0), {0.5f, 0.5f, 0.5f}, true, &cart->GetTransform());
        good.GetTransform().SetLocalPosition({-1.5f + static_cast<float>(i), 0.8f, 0});
        Body(good, true, false);
        goods.push_back(&good);
    }
    platform.RunSeconds(0.5f);  // held: kinematic triggers riding with the cart
    for (GameObject* g : goods) EXPECT_NEAR(InCart(*g).z, 0.0f, 1e-3f);
    for (GameObject* g : goods) {
        g->GetComponent<Collider>()->SetTrigger(false);
        Rigidbody* rb = g->GetComponent<Rigidbody>();
        rb->SetUseGravity(true);
        rb->SetKinematic(false);
        EXPECT_NEAR(rb->Velocity().z, 10.0f, 0.5f);  // at rest relative to the cart
    }
    platform.RunSeconds(2.0f);
    for (GameObject* g : goods) {
        const vec3 p = InCart(*g);
        EXPECT_NEAR(p.z, 0.0f, 0.5f);
        EXPECT_NEAR(p.y, 0.75f, 0.05f);  // resting on the floor top at 0.5
    }
}

TEST_F(CartTest, SettledGoodsSleepInTheMovingCartAndWakeWhenHit) {
    mover->velocity = {0, 0, 10};
    std::vector<Rigidbody*> goods;
    for (int i = 0; i < 6; ++i) {
        GameObject& good = Box("good", vec3(0), {0.5f, 0.5f, 0.5f}, false, &cart->GetTransform());
        good.GetTransform().SetLocalPosition(
            {-1.25f + static_cast<float>(i % 3) * 1.25f, 0.8f, i < 3 ? -1.0f : 1.0f});
        goods.push_back(&Body(good, false));
        goods.back()->SetVelocity(mover->velocity);
    }
    platform.RunSeconds(5.0f);
    for (Rigidbody* rb : goods) {
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_NEAR(rb->Velocity().z, 10.0f, 1.0f);  // asleep, it keeps the cart's velocity
        EXPECT_TRUE(InsideBed(InCart(rb->GetGameObject())));
    }
    const vec3 before = InCart(goods[0]->GetGameObject());
    goods[0]->AddImpulse({0, 3, 0});
    EXPECT_FALSE(goods[0]->IsSleeping());
    platform.RunSeconds(0.2f);
    const vec3 after = InCart(goods[0]->GetGameObject());
    EXPECT_GT(after.y, before.y + 0.2f);
    EXPECT_NEAR(after.z, before.z, 0.1f);  // thrown straight up relative to the cart
    platform.RunSeconds(2.0f);
    EXPECT_TRUE(InsideBed(InCart(goods[0]->GetGameObject())));
}

/// Turns its object about `axis` at `degreesPerSecond` every frame, for `seconds`, then stops.
struct FrameTurner : Component {
    vec3 axis{0, 1, 0};
    float degreesPerSecond = 0;
    float seconds = 0;
    void Update() override {
        const float dt = std::min(seconds, GetScene().GetTime().DeltaTime());
        if (dt <= 0) return;
        seconds -= dt;
        const quat turn = glm::angleAxis(glm::radians(degreesPerSecond * dt), axis);
        GetTransform().SetRotation(turn * GetTransform().Rotation());
    }
};

// A cart that turns carries its goods round with it: settled goods keep their place in the bed
// while it yaws a quarter turn, and while it pitches nose-up and back down as on a ramp.
TEST_F(CartTest, TurningCartCarriesItsGoodsRoundWithIt) {
    struct Turn {
        vec3 axis;
        float degreesPerSecond, seconds;
    };
    mover->velocity = {0, 0, 10};
    for (const Turn& turn :
         {Turn{{0, 1, 0}, 90, 1}, Turn{{1, 0, 0}, -20, 0.5f}, Turn{{1, 0, 0}, 20, 0.5f}}) {
        SCOPED_TRACE(turn.axis.x);
        std::vector<GameObject*> goods;
        for (int i = 0; i < 8; ++i) {
            GameObject& good =
                Box("good", vec3(0), {0.5f, 0.5f, 0.5f}, false, &cart->GetTransform());
            good.GetTransform().SetLocalPosition(
                {-1.5f + static_cast<float>(i % 4), 0.8f, i < 4 ? -1.5f : 1.5f});
            Body(good, false).SetVelocity(mover->velocity);  // moving with the cart
            goods.push_back(&good);
        }
        platform.RunSeconds(1.5f);  // settled in a still cart
        std::vector<vec3> before;
        for (GameObject* g : goods) before.push_back(InCart(*g));
        auto& turner = cart->AddComponent<FrameTurner>();
        turner.axis = turn.axis;
        turner.degreesPerSecond = turn.degreesPerSecond;
        turner.seconds = turn.seconds;
        for (int f = 0; f < 90; ++f) {
            platform.Step();
            for (GameObject* g : goods) {
                const vec3 p = InCart(*g);
                ASSERT_TRUE(InsideBed(p))
                    << "frame " << f << " at " << p.x << " " << p.y << " " << p.z;
            }
        }
        for (std::size_t i = 0; i < goods.size(); ++i)
            EXPECT_LT(glm::length(InCart(*goods[i]) - before[i]), 0.15f) << "good " << i;
        for (GameObject* g : goods) scene.Destroy(*g);
        platform.Step();
        cart->GetTransform().SetRotation(quat(1, 0, 0, 0));
    }
}

}  // namespace
}  // namespace engine::test
