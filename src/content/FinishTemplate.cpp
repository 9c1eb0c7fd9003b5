/*
 * Builds the end of the road as a template: a builder function that creates the objects, adds
 * their components and connects them. Along +z from the root come the finish line at 0, the
 * stopping point at 4, the gift box at 8 and the board tower at 11. The root's FinishZone is given
 * pointers to these parts, and the tower gets a second template from which its boards are made.
 * One audio source on the root serves both the zone and the tower.
 */
#include "content/FinishTemplate.h"

#include "content/ContentData.h"
#include "content/Layers.h"
#include "content/models/Models.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "track/Box.h"
#include "track/FinishLine.h"
#include "track/FinishZone.h"
#include "track/MultiplierBoard.h"
#include "track/MultiplierBoardDisplay.h"
#include "track/MultiplierBoardRoad.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::vec3;

// Shared by the ground, the road model, the trigger and the arch, so they stay equally wide if the
// road's edges change.
constexpr float RoadWidth = RoadRightEdge - RoadLeftEdge;
constexpr float BoardWidth = 4.0f;

// The position is relative to the parent, so the whole zone moves with its root.
GameObject& Child(Scene& scene, const std::string& name, Transform& parent, vec3 position) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.GetTransform().SetLocalPosition(position);
    return o;
}

// The builder captures nothing, so each board is made from scratch with its own body, label and
// confetti.
engine::Template BoardTemplate() {
    return engine::Template("Multiplier board", [](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("Multiplier board", parent);
        GameObject& body = models::MultiplierBoard(s, root.GetTransform(), BoardWidth);
        // The chosen board slides out over the box and catches the falling character.
        auto& landing = body.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity: the board goes where code moves it, and the character
        // landing on it does not push it down.
        landing.SetKinematic(true);
        landing.SetUseGravity(false);
        body.AddComponent<engine::BoxCollider>().SetSize(vec3(BoardWidth, 0.35f, 1.6f));
        // The label flashes its own scale, so it sits at scale 1 inside a world canvas.
        engine::Text& canvas = engine::ui::CreateWorldLabel(
            s, "Multiplier canvas", root.GetTransform(), vec3(0, 0.3f, -1.5f));
        canvas.SetText("");
        // Like every world label, a board's fades out while it is too far to read: from the
        // road the tower is a column of boards, not a heap of dots.
        engine::RectTransform& element =
            engine::ui::CreateElement(s, "Multiplier", canvas.GetTransform());
        element.SetSizeDelta({240, 80});
        // White with a dark rim: readable on the bright boards and against the sky.
        engine::Text& label = element.GetGameObject().AddComponent<engine::Text>();
        // The Text is on the inner element rather than the canvas, whose own text is left blank.
        // The display component sits on the same element and gets this label to write to.
        label.SetFontSize(64);
        label.SetOutline(engine::ui::WorldLabelOutline, 0.1f);
        label.GetGameObject().AddComponent<MultiplierBoardDisplay>().SetMultiplierHeader(&label);
        auto& fx = s.CreateObject("Confetti", &root.GetTransform())
                       .AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Confetti());
        auto& board = root.AddComponent<MultiplierBoard>();
        board.SetBody(&body.GetTransform());
        board.SetConfetti({&fx});
        return root;
    });
}

}  // namespace

engine::Template MakeFinishZoneTemplate(GameSoundsPtr sounds) {
    // Done outside the builder, so the fallback set is made once per template. The builder
    // captures the shared pointer by value, which keeps the sounds alive as long as the template.
    if (!sounds) sounds = std::make_shared<const GameSounds>();
    return engine::Template("Finish zone", [sounds](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("Finish zone", parent);
        auto& zone = root.AddComponent<FinishZone>();

        // Ground under the zone, so the character does not fall past the end of the road.
        GameObject& ground = Child(s, "Finish ground", root.GetTransform(), vec3(0, -0.5f, 15));
        ground.SetLayer(LayerGround);
        // The box is centred on its object: 30 long at z 15 it covers z 0 to 30, and 1 high at y
        // -0.5 its top lies at y 0, level with the road.
        ground.AddComponent<engine::BoxCollider>().SetSize(vec3(RoadWidth, 1, 30));
        models::RoadPlatform(s, root.GetTransform(), RoadWidth, 30)
            .GetTransform()
            .SetLocalPosition(vec3(0, 0, 15));

        GameObject& line = Child(s, "Finish line", root.GetTransform(), vec3(0, 1, 0));
        auto& lineCollider = line.AddComponent<engine::BoxCollider>();
        lineCollider.SetSize(vec3(RoadWidth, 2, 1));
        // A trigger reports contact without blocking, so the character runs through the line. The
        // box reaches from y 0 to 2 and from z -0.5 to 0.5 across the full road.
        lineCollider.SetTrigger(true);
        auto& finishLine = line.AddComponent<FinishLine>();
        models::FinishLine(s, root.GetTransform(), RoadWidth);
        zone.SetArch(&models::FinishArch(s, root.GetTransform(), RoadWidth));

        GameObject& stop = Child(s, "Breakpoint", root.GetTransform(), vec3(0, 0, 4));

        GameObject& boxObject = Child(s, "Box", root.GetTransform(), vec3(0, 0, 8));
        GameObject& floor = Child(s, "Box floor", boxObject.GetTransform(), vec3(0, -0.25f, 0));
        // Half a unit thick and centred at -0.25, so its top is at height 0, flush with the
        // ground. The 2 by 2 base matches the size passed to the gift box model.
        floor.AddComponent<engine::BoxCollider>().SetSize(vec3(2, 0.5f, 2));
        models::GiftBoxModel gift =
            models::GiftBox(s, boxObject.GetTransform(), 2.0f, engine::Color(0.9f, 0.2f, 0.3f, 1),
                            engine::Color(1.0f, 0.85f, 0.2f, 1));
        auto& box = boxObject.AddComponent<Box>();
        // The flaps come from the model just built, so the model must exist before the box is set
        // up.
        box.SetEars(gift.left, gift.right, gift.forward, gift.back);
        box.SetGoodsLayer(LayerBoxedGoods);

        GameObject& tower = Child(s, "Multiplier tower", root.GetTransform(), vec3(0, 0, 11));
        auto& road = tower.AddComponent<MultiplierBoardRoad>();
        road.SetMultiplierBoard(BoardTemplate());

        auto& audio = root.AddComponent<engine::AudioSource>();
        // The zone was added first but is connected here, once all its parts exist. The pointers
        // lead to objects under the same root, so each clone refers to its own parts.
        zone.SetFinishLine(&finishLine);
        zone.SetBreakpoint(&stop.GetTransform());
        zone.SetBox(&box);
        zone.SetBoardRoad(&road);
        zone.SetAudioSource(&audio);
        zone.SetClips(sounds->jump, sounds->falling, sounds->win, sounds->fallen);
        road.SetFloorSounds(&audio, sounds->floors);
        return root;
    });
}

}  // namespace content
