#include <glm/gtc/quaternion.hpp>

#include "CargoFixture.h"

using namespace cargotest;

namespace {
struct Goods : ::testing::Test, testsupport::GameScene {
    std::shared_ptr<const ItemData> apple = MakeData("Apple", 10);

    Goods() {
        scene.Errors().SetPrint(false);
        // The road of a test level for goods to fall onto, its top at y = 0 from z = -20 to 20.
        SpawnLevel(testsupport::TestLevel(2)).GetTransform().SetPosition({0, 0, -20});
    }
    Item& Make(const vec3& at) {
        GameObject& o = scene.Instantiate(apple->Item());
        o.GetTransform().SetPosition(at);
        Item& item = *o.GetComponent<Item>();
        item.Initialize(apple->ItemName(), apple->Price());
        return item;
    }
    float Y(Item& item) { return item.GetTransform().Position().y; }
};
}  // namespace

TEST_F(Goods, InitializeGivesNameAndPriceAndHoldsTheGood) {
    Item& item = Make({0, 2, 0});
    EXPECT_EQ(item.Name(), "Apple");
    EXPECT_EQ(item.Price(), 10);
    // Being held takes both settings: as a trigger the collider pushes nothing, and as a kinematic
    // body the good ignores gravity.
    EXPECT_TRUE(item.GetCollider()->IsTrigger());
    EXPECT_TRUE(item.GetRigidbody()->IsKinematic());
}

TEST_F(Goods, HeldGoodsIgnoreGravityLooseOnesFallAndLandThenStopAgain) {
    Item& item = Make({0, 2, 0});
    platform.RunSeconds(1);
    EXPECT_FLOAT_EQ(Y(item), 2.0f);  // held: no gravity

    item.EnablePhysics();
    EXPECT_FALSE(item.GetCollider()->IsTrigger());
    EXPECT_FALSE(item.GetRigidbody()->IsKinematic());
    platform.RunSeconds(1.5f);
    // Fallen and resting on the floor (its centre half its height up), not through it.
    ASSERT_EQ(ShippedKind().look.shape, "box");
    EXPECT_NEAR(Y(item), ShippedKind().look.size.y * 0.5f, 0.05f);

    item.GetTransform().SetPosition({0, 3, 0});
    item.DisablePhysics();
    platform.RunSeconds(1);
    EXPECT_FLOAT_EQ(Y(item), 3.0f);  // held again: it stays where it was put
}

TEST_F(Goods, HeldGoodDoesNotCollide) {
    // With a half height of 0.15 the box reaches down to -0.05, so it starts 0.05 deep in the
    // floor.
    Item& item = Make({0, 0.1f, 0});  // overlapping the floor
    platform.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(Y(item), 0.1f);  // not pushed out of the floor
    item.EnablePhysics();
    platform.RunSeconds(1);
    EXPECT_GT(Y(item), 0.1f);  // solid now: pushed up onto the floor
}

TEST_F(Goods, ExplosionIsAnImpulse) {
    Item& item = Make({0, 5, 0});
    item.EnablePhysics();
    platform.Step();
    const vec3 before = item.GetRigidbody()->Velocity();
    item.Explosion({0, 0, 2});
    // The whole change of momentum at once: 2 over the good's mass, before any step; the
    // next step keeps it but for a little drag.
    const float change = 2.0f / item.GetRigidbody()->Mass();
    const vec3 after = item.GetRigidbody()->Velocity();
    EXPECT_NEAR(after.z - before.z, change, 1e-3f);
    platform.Step();
    EXPECT_NEAR(item.GetRigidbody()->Velocity().z, change, 0.01f * change);
}

TEST_F(Goods, SetParentKeepsTheWorldPlacement) {
    Item& item = Make({1, 2, 3});
    item.GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), vec3(0, 1, 0)));
    GameObject& holder = scene.CreateObject("holder");
    holder.GetTransform().SetPosition({-4, 1, 7});
    holder.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)));
    // A scale of 2 on the holder forces the good's local scale to become 0.5 if its world scale is
    // to stay 1.
    holder.GetTransform().SetLocalScale(vec3(2));
    const quat rotation = item.GetTransform().Rotation();

    item.SetParent(&holder.GetTransform());
    Transform& t = item.GetTransform();
    EXPECT_EQ(t.Parent(), &holder.GetTransform());
    EXPECT_NEAR(glm::length(t.Position() - vec3(1, 2, 3)), 0, 1e-4f);
    // A quaternion and its negative stand for the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), rotation)), 1.0f, 1e-4f);
    EXPECT_NEAR(t.LossyScale().x, 1.0f, 1e-4f);

    item.SetParent(nullptr);  // back to the scene's root, still in place
    EXPECT_EQ(t.Parent(), nullptr);
    EXPECT_NEAR(glm::length(t.Position() - vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(t.LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(Goods, TomatoesAreFoundAsGoods) {
    auto tomatoes = MakeData("Tomatoes", 3, true);
    GameObject& o = scene.Instantiate(tomatoes->Item());
    Item* item = o.GetComponent<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<Tomatoes*>(item), nullptr);
}

TEST_F(Goods, TemplateWithoutBodyOrColliderIsBadContent) {
    Template bare("bare", [](Scene& s, Transform* parent) -> GameObject& {
        GameObject& o = s.CreateObject("bare", parent);
        o.AddComponent<BoxCollider>();
        o.AddComponent<Item>();
        return o;
    });
    const std::size_t before = scene.Errors().Count();
    GameObject& o = scene.Instantiate(bare);
    EXPECT_GT(scene.Errors().Count(), before);
    // Instantiate still returns the object, so the missing body shows up twice: first as a
    // recorded error, then as an exception once the physics is switched.
    EXPECT_THROW(o.GetComponent<Item>()->DisablePhysics(), std::invalid_argument);
}
