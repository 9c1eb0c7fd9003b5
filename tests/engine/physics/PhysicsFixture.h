#pragma once
// Shared helpers for the physics tests: a headless scene and small components that move objects
// and record trigger notifications.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace engine::test {

/// Records every trigger notification its object gets.
struct TriggerLog : Component {
    struct Entry {
        bool enter;
        Collider* other;
        std::string otherName;
    };
    std::vector<Entry> entries;
    int enters = 0;
    int exits = 0;
    std::function<void(Collider&)> onEnter;
    /// Counts that outlive the object (for objects destroyed during the test).
    struct Tally {
        int enters = 0;
        int exits = 0;
    };
    Tally* tally = nullptr;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        if (tally) ++tally->enters;
        entries.push_back({true, &other, other.GetGameObject().Name()});
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        if (tally) ++tally->exits;
        entries.push_back({false, &other, other.GetGameObject().Name()});
    }
};

/// Moves its object by `velocity` every frame (frame time, like the game's movement).
struct FrameMover : Component {
    vec3 velocity{0, 0, 0};
    void Update() override {
        GetTransform().SetPosition(GetTransform().Position() +
                                   velocity * GetScene().GetTime().DeltaTime());
    }
};

/// Moves its object by `velocity` every physics step.
struct StepMover : Component {
    vec3 velocity{0, 0, 0};
    void FixedUpdate() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * Time::FixedStep);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Scene scene{7};
    HeadlessPlatform platform{scene};

    PhysicsWorld& World() { return scene.GetOrAddSystem<PhysicsWorld>(); }

    GameObject& Box(const std::string& name, vec3 pos, vec3 size, bool trigger = false,
                    Transform* parent = nullptr) {
        GameObject& go = scene.CreateObject(name, parent);
        go.GetTransform().SetPosition(pos);
        auto& c = go.AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetTrigger(trigger);
        return go;
    }
    GameObject& Ball(const std::string& name, vec3 pos, float radius, bool trigger = false,
                     Transform* parent = nullptr) {
        GameObject& go = scene.CreateObject(name, parent);
        go.GetTransform().SetPosition(pos);
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        return go;
    }
    static Rigidbody& Body(GameObject& go, bool kinematic, bool gravity = true) {
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetKinematic(kinematic);
        rb.SetUseGravity(gravity);
        return rb;
    }
    /// A ground slab 40 x 1 x 40 with its top at y = 0.
    GameObject& Ground() { return Box("ground", {0, -0.5f, 0}, {40, 1, 40}); }
};

}  // namespace engine::test
