#include <gtest/gtest.h>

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
        for (int i = 0; i < 20; ++i) Box("road", {0, -0.5f, 10.0f + 20.0f * i}, {8, 1, 20});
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
        const vec3 local(-1.5f + (i % 4) * 1.0f, 1.0f + (i / 14) * 0.6f,
                         -2.5f + (i / 4 % 7) * 0.8f);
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
        good.GetTransform().SetLocalPosition({-1.5f + i, 0.8f, 0});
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
            {-1.25f + (i % 3) * 1.25f, 0.8f, i < 3 ? -1.0f : 1.0f});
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

}  // namespace
}  // namespace engine::test
