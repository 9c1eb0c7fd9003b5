#pragma once
// Shared pieces of the track tests: a pile of goods to send from, a bare component to run
// routines on, loose goods, the multiplier board template and a rotation comparison.

#include <cmath>
#include <deque>
#include <optional>
#include <string>

#include "cargo/IItemsSender.h"
#include "cargo/Item.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "track/MultiplierBoard.h"
#include "track/MultiplierBoardDisplay.h"

namespace tracktest {

/// A pile of goods handed out earliest first.
struct Pile : IItemsSender {
    std::deque<Item*> items;
    Item* GetItem(const std::optional<std::string>&) override {
        if (items.empty()) return nullptr;
        Item* item = items.front();
        items.pop_front();
        return item;
    }
    bool IsEmpty() const override { return items.empty(); }
};

/// A component that only runs routines.
struct Host : engine::Component {};

/// A loose good with a small box collider and a dynamic body.
inline Item& Good(engine::Scene& scene, const engine::vec3& at, float mass = 1, int price = 10) {
    engine::GameObject& o = scene.CreateObject("good");
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(engine::vec3(0.3f));
    o.AddComponent<engine::Rigidbody>().SetMass(mass);
    Item& item = o.AddComponent<Item>();
    item.Initialize("apple", price);
    return item;
}

/// A board as the finish zone uses it: body with a renderer, a world label, one confetti effect
/// (which, with `confettiPlaysOnAwake`, would play by itself if the board did not stop it).
inline engine::Template BoardTemplate(bool confettiPlaysOnAwake = false) {
    using namespace engine;
    return Template("board", [confettiPlaysOnAwake](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("board", parent);
        GameObject& body = s.CreateObject("body", &root.GetTransform());
        body.AddComponent<MeshRenderer>(MeshShape::Box, vec3(4, 0.4f, 3));
        Text& label = ui::CreateWorldLabel(s, "label", root.GetTransform(), vec3(0, 0.3f, -1.5f));
        label.GetGameObject().AddComponent<MultiplierBoardDisplay>().SetMultiplierHeader(&label);
        auto settings = ParticleSystem::Confetti();
        if (confettiPlaysOnAwake) settings.playOnAwake = true;
        auto& fx =
            s.CreateObject("confetti", &root.GetTransform()).AddComponent<ParticleSystem>(settings);
        auto& board = root.AddComponent<MultiplierBoard>();
        board.SetBody(&body.GetTransform());
        board.SetConfetti({&fx});
        return root;
    });
}

/// The same orientation, whichever sign the quaternions carry.
inline bool SameRotation(const engine::quat& a, const engine::quat& b, float tolerance = 1e-4f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tolerance;
}

}  // namespace tracktest
