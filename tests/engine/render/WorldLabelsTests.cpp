// Which labels over the world are drawn: by their size on screen, by what they would cover, and
// whether a backdrop covers the world. Plain image labels, so no font is needed.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UiBatch.h"
#include "engine/render/WorldLabels.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

struct WorldLabelsTest : ::testing::Test {
    Scene scene;
    SpriteLibrary& sprites = scene.GetOrAddSystem<SpriteLibrary>();
    Camera& camera = scene.CreateObject("Eye").AddComponent<Camera>();
    const vec2 screen{720, 1280};

    WorldLabelsTest() { camera.SetFieldOfView(60); }

    /// A 200 x 100 label at `at`, readable from 0.42 pixels a canvas unit.
    Canvas& Label(vec3 at) {
        auto& holder = scene.CreateObject("Holder");
        holder.GetTransform().SetPosition(at);
        auto& text = ui::CreateWorldLabel(scene, "Label", holder.GetTransform(), vec3(0),
                                          vec2(200, 100), 0.01f);
        text.GetGameObject().AddComponent<Image>("");
        text.SetEnabled(false);
        return *text.GetGameObject().GetComponent<Canvas>();
    }
    std::vector<WorldLabel> Lay() {
        UiBatch batch;
        return WorldLabels::Lay(batch, scene.GetOrAddSystem<UISystem>().Canvases(), nullptr,
                                sprites, camera.View(screen.x / screen.y), screen);
    }
};

}  // namespace

TEST_F(WorldLabelsTest, AFarLabelFadesOutInsteadOfShrinking) {
    Canvas& label = Label(vec3(0, 0, 10));
    // At 60 degrees a canvas unit covers 11.085 / depth pixels of a screen 720 wide; readable
    // from 0.42, gone at 0.315.
    struct Case {
        float depth, alpha;
    };
    for (Case c : {Case{10, 1}, Case{26, 1}, Case{30, 0.52f}, Case{35.2f, 0}, Case{80, 0}}) {
        SCOPED_TRACE(c.depth);
        label.GetTransform().Parent()->SetPosition(vec3(0, 0, c.depth));
        const CameraView view = camera.View(screen.x / screen.y);
        EXPECT_NEAR(
            WorldLabels::ReadableAlpha(label, WorldLabels::PixelsPerUnit(label, view, screen)),
            c.alpha, 0.02f);
        auto drawn = Lay();
        ASSERT_EQ(drawn.size(), c.alpha > 0 ? 1u : 0u);
        if (drawn.empty()) continue;
        // Drawn at its own size: 100 units high at 0.01 world per unit, 1108.5 / depth pixels
        // on this screen.
        EXPECT_NEAR(drawn[0].screen.height, 1108.5f / c.depth, 1.0f);
    }
}

TEST_F(WorldLabelsTest, TheNearerOfTwoOverlappingLabelsIsDrawn) {
    Canvas& near = Label(vec3(0, 0, 12));
    Canvas& far = Label(vec3(0.3f, 0.2f, 20));
    auto drawn = Lay();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].canvas, &near);
    // Moved clear of it, the far one is drawn too, first (under the near one's rim).
    far.GetTransform().Parent()->SetPosition(vec3(6, 0, 20));
    drawn = Lay();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].canvas, &far);
    EXPECT_EQ(drawn[1].canvas, &near);
    EXPECT_FALSE(WorldLabels::Overlap(drawn[0].screen, drawn[1].screen));
}

TEST_F(WorldLabelsTest, NoLabelCoversAButtonAndNoneIsDrawnUnderABackdrop) {
    Label(vec3(0, 0, 12));
    ASSERT_EQ(Lay().size(), 1u);
    Canvas& ui = ui::CreateCanvas(scene, "UI");
    // A button over the middle of the screen, where the label is.
    auto& button = ui::CreateElement(scene, "Button", ui.GetTransform());
    button.SetSizeDelta({300, 200});
    button.GetGameObject().AddComponent<Image>("");
    button.GetGameObject().AddComponent<Button>();
    EXPECT_TRUE(Lay().empty());
    button.GetGameObject().SetActive(false);
    ASSERT_EQ(Lay().size(), 1u);
    // A dimming backdrop at the screen's edge covers nothing of the label, but the world.
    auto& backdrop = ui::CreateElement(scene, "Backdrop", ui.GetTransform());
    backdrop.SetAnchor({0, 0}).SetSizeDelta({10, 10});
    Image& dim = backdrop.GetGameObject().AddComponent<Image>("", Color(0, 0, 0, 0.6f));
    EXPECT_EQ(Lay().size(), 1u) << "a plain image is no backdrop";
    dim.SetCoversWorld(true);
    EXPECT_TRUE(Lay().empty());
}
