/*
 * Presses, drags and taps are fed through a headless platform, and a shared log shows which
 * element heard them and in what order. Recorders write the raw pointer calls, while buttons made
 * by the fixture write "clicked" from a listener. A press goes to the topmost element that catches
 * it, and that element keeps the drag and the release until the finger lifts. Tests step the
 * platform before reading the log, and clear it between taps when they check more than one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

/// Records every pointer call it gets, as "name:kind".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // The log is held by reference and shared by several recorders, so it shows the order of calls
    // across elements.
    Recorder(std::vector<std::string>& log, bool throwOnDown = false)
        : _log(log), _throw(throwOnDown) {}
    void OnPointerDown(const PointerEventData&) override {
        // The entry is written before the throw, so a failing handler still leaves its mark in the
        // log.
        _log.push_back(GetGameObject().Name() + ":down");
        if (_throw) throw std::runtime_error("handler failed");
    }
    void OnDrag(const PointerEventData& d) override {
        _log.push_back(GetGameObject().Name() + ":drag");
        drags.push_back(d.delta);
        lastPress = d.pressPosition;
    }
    void OnPointerUp(const PointerEventData&) override {
        _log.push_back(GetGameObject().Name() + ":up");
    }
    void OnPointerClick(const PointerEventData&) override {
        _log.push_back(GetGameObject().Name() + ":click");
    }
    std::vector<glm::vec2> drags;
    glm::vec2 lastPress{0, 0};

private:
    std::vector<std::string>& _log;
    bool _throw;
};

// The order of the members matters: the platform and the canvas are made from the scene, so the
// scene must be declared before them.
class Routing : public ::testing::Test {
protected:
    Scene scene;
    HeadlessPlatform platform{scene};
    std::vector<std::string> log;
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");

    /// An image element at `pos` (anchored at the canvas centre, units = pixels here).
    GameObject& Element(const std::string& name, Transform& parent, vec2 pos, vec2 size) {
        RectTransform& rt = ui::CreateElement(scene, name, parent);
        rt.SetSizeDelta(size).SetAnchoredPosition(pos);
        rt.GetGameObject().AddComponent<Image>();
        return rt.GetGameObject();
    }
    // The image is fully transparent but still catches presses, since alpha plays no part in
    // routing. Called first in a test, it lies behind the elements added to the canvas later.
    GameObject& Surface() {
        RectTransform& rt = ui::CreateElement(scene, "Surface", canvas.GetTransform());
        rt.Stretch();
        rt.GetGameObject().AddComponent<Image>("", Color(0, 0, 0, 0));
        rt.GetGameObject().AddComponent<Recorder>(log);
        return rt.GetGameObject();
    }
    Button& MakeButton(const std::string& name, vec2 pos) {
        GameObject& o = Element(name, canvas.GetTransform(), pos, {200, 100});
        Button& b = o.AddComponent<Button>();
        // The name is captured by value because the listener outlives this call. "clicked" differs
        // from the recorder's "click", so the log tells the two apart.
        b.AddListener([this, name] { log.push_back(name + ":clicked"); });
        return b;
    }
    // The canvas centre is (360, 640) in screen pixels; y grows downwards on screen.
    static vec2 At(vec2 canvasPos) { return {360 + canvasPos.x, 640 - canvasPos.y}; }
};

TEST_F(Routing, PressOnAButtonGoesToTheButtonNotTheSurfaceBehind) {
    Surface();
    MakeButton("Next", {0, -300});
    // The tap lands at (410, 940), 50 pixels right of the button's centre and inside its half
    // width of 100. The surface stretches under it and must stay out of the log.
    platform.Tap(At({50, -300}));
    platform.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Next:clicked"}));
    log.clear();
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Surface:down", "Surface:up", "Surface:click"}));
}

TEST_F(Routing, TopmostElementWins) {
    struct Case {
        const char* what;
        vec2 tap;
        const char* expected;
    };
    GameObject& back = Element("Back", canvas.GetTransform(), {0, 0}, {400, 400});
    back.AddComponent<Recorder>(log);
    GameObject& child = Element("Child", back.GetTransform(), {-100, 0}, {100, 100});
    child.AddComponent<Recorder>(log);
    GameObject& front = Element("Front", canvas.GetTransform(), {100, 0}, {100, 100});
    front.AddComponent<Recorder>(log);
    Canvas& overlay = ui::CreateCanvas(scene, "Overlay", CanvasMode::ScreenSpace, 1);
    Element("Popup", overlay.GetTransform(), {0, 150}, {100, 100}).AddComponent<Recorder>(log);
    // Each tap point lies inside Back, which spans 200 units either way from the centre, so Back
    // would win if order were ignored.
    const Case cases[] = {
        {"deeper child over its parent", {-100, 0}, "Child:down"},
        {"later sibling over the earlier one", {100, 0}, "Front:down"},
        {"higher sorting order first", {0, 150}, "Popup:down"},
        {"the back where nothing covers it", {0, -150}, "Back:down"},
    };
    for (const Case& c : cases) {
        log.clear();
        platform.PointerDown(At(c.tap));
        platform.PointerUp();
        platform.Step();
        ASSERT_FALSE(log.empty()) << c.what;
        // The up and click calls follow the down in the log, so the first entry alone names the
        // element that was hit.
        EXPECT_EQ(log.front(), c.expected) << c.what;
    }
}

TEST_F(Routing, DragsGoToTheElementThatGotTheDown) {
    Surface();
    GameObject& other = Element("Other", canvas.GetTransform(), {0, 300}, {300, 300});
    other.AddComponent<Recorder>(log);
    // Two recorders exist by now; the surface's was added first, and the checks below rely on
    // getting that one.
    Recorder* surface = scene.FindFirstObjectOfType<Recorder>();
    platform.PointerDown(At({0, -200}));
    platform.Step();
    platform.Drag({30, -5});
    platform.Step();
    platform.PointerMove(At({0, 300}));  // over the other element
    platform.Step();
    // The finger is at (360, 340), inside Other. The up still goes to the surface, which took the
    // down, but a click needs the release to be over the pressed element.
    platform.PointerUp();  // released over the other element: no click anywhere
    platform.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Surface:down", "Surface:drag", "Surface:drag",
                                             "Surface:up"}));
    ASSERT_EQ(surface->drags.size(), 2u);
    EXPECT_EQ(surface->drags[0], vec2(30, -5));
    // The press position stays where the finger went down, (360, 840), however far the drag has
    // gone.
    EXPECT_EQ(surface->lastPress, At({0, -200}));
}

// The surface would log a drag if the moves passed through the button to what lies behind it.
TEST_F(Routing, DraggingFromAButtonNeverReachesTheSurface) {
    Surface();
    MakeButton("Shop", {0, 0});
    platform.PointerDown(At({0, 0}));
    platform.Drag({40, 0});
    platform.Drag({40, 0});
    platform.PointerUp();
    platform.Step();
    // Released still over the button (80 px right, inside its 100 px half width): a click.
    EXPECT_EQ(log, (std::vector<std::string>{"Shop:clicked"}));
    log.clear();
    platform.PointerDown(At({0, 0}));
    // 150 pixels is past the button's half width of 100, so the release is outside it.
    platform.Drag({150, 0});
    platform.PointerUp();
    platform.Step();
    EXPECT_TRUE(log.empty());  // released off the button: no click, and the surface saw nothing
}

TEST_F(Routing, ButtonStatesAndListeners) {
    Surface();
    Button& b = MakeButton("Restart", {0, 0});
    int extra = 0;
    // This listener runs beside the one from MakeButton; the token is what removes it alone.
    EventToken token = b.AddListener([&] { ++extra; });

    platform.PointerDown(At({0, 0}));
    platform.Step();
    // The finger is still down after this step, so the pressed state and its tint can be seen
    // before the release.
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(b.CurrentTint(), b.PressedTint());
    platform.PointerUp();
    platform.Step();
    EXPECT_FALSE(b.IsPressed());
    EXPECT_EQ(extra, 1);

    b.RemoveListener(token);
    b.RemoveListener(token);  // twice is harmless
    platform.Tap(At({0, 0}));
    platform.Step();
    // The count stays at 1 although the button was tapped again, so the removed listener was not
    // called.
    EXPECT_EQ(extra, 1);

    // Not interactable: still takes the press (the surface stays quiet) but does not click.
    log.clear();
    b.SetInteractable(false);
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b.CurrentTint(), b.DisabledTint());
}

TEST_F(Routing, PressesFallThroughLabelsHiddenAndDisabledElements) {
    Surface();
    Button& b = MakeButton("Next", {0, 0});
    // A caption on the button: labels catch nothing, the press reaches the button.
    RectTransform& caption = ui::CreateElement(scene, "Caption", b.GetTransform());
    caption.Stretch();
    caption.GetGameObject().AddComponent<Text>("Next");
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Next:clicked"}));

    // An image child does catch it, and the press bubbles up to the button.
    log.clear();
    // The icon is added after the caption, which makes it child 1 of the button; the last part of
    // this test finds it by that index.
    Element("Icon", b.GetTransform(), {0, 0}, {40, 40});
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Next:clicked"}));

    log.clear();
    // Hiding the button hides its icon as well, so nothing in that subtree is left to catch the
    // press.
    b.GetGameObject().SetActive(false);
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(log.front(), "Surface:down");

    log.clear();
    b.GetGameObject().SetActive(true);
    // Both images have to be out of the way: the icon would catch the press and pass it up to the
    // button even with the button's own image off. The caption stays visible and catches nothing.
    b.GetComponent<Image>()->SetRaycastTarget(false);
    b.GetTransform().GetChild(1).GetGameObject().SetActive(false);
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(log.front(), "Surface:down");
}

TEST_F(Routing, ButtonHiddenWhilePressedDoesNotClick) {
    Button& b = MakeButton("Next", {0, 0});
    platform.PointerDown(At({0, 0}));
    platform.Step();
    b.GetGameObject().SetActive(false);
    // The press is dropped as soon as the object is deactivated, without waiting for a step.
    EXPECT_FALSE(b.IsPressed());
    platform.PointerUp();
    platform.Step();
    // Showing the button again must not bring the old press back and turn it into a click.
    b.GetGameObject().SetActive(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(Routing, DownOnNothingIsNotConsumed) {
    // A system added after the UI sees the press that hit no UI element.
    struct Catcher : SceneSystem {
        int downs = 0;
        bool OnPointer(const PointerEvent& e) override {
            // The comparison adds 1 for a down and 0 for other events, so the up of a tap is not
            // counted.
            downs += e.type == PointerEvent::Type::Down;
            return true;
        }
    };
    MakeButton("Next", {0, 0});
    // The fixture's canvas has already brought in the UI system, so this one comes after it and
    // gets what the UI leaves.
    Catcher& catcher = scene.AddSystem<Catcher>();
    // This tap is 400 units above the centre, where the button reaches 50, and there is no surface
    // to catch it. The second tap hits the button and must not be heard by the catcher.
    platform.Tap(At({0, 400}));
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(catcher.downs, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Next:clicked"}));
}

TEST_F(Routing, AFailingHandlerIsReportedAndRoutingCarriesOn) {
    // The error is expected, so it is kept out of the test output; it is still counted.
    scene.Errors().SetPrint(false);
    GameObject& bad = Element("Bad", canvas.GetTransform(), {0, 0}, {100, 100});
    bad.AddComponent<Recorder>(log, true);
    platform.Tap(At({0, 0}));
    platform.Step();
    EXPECT_EQ(scene.Errors().Count(), 1u);
    // The element that threw on the down remains the pressed one, so its up and click still
    // arrive.
    EXPECT_EQ(log, (std::vector<std::string>{"Bad:down", "Bad:up", "Bad:click"}));
}

TEST_F(Routing, WorksOnScaledScreens) {
    // At() holds for a 720 x 1280 screen, so the taps below are given in plain pixels. At 1.5
    // pixels a unit the button's centre is (540, 1410).
    scene.SetScreenSize({1080, 1920});
    Surface();
    MakeButton("Next", {0, -300});  // 300 units below the centre = 450 px on this screen
    platform.Tap({540 + 140, 960 + 450 + 70});  // inside: half size is 150 x 75 px
    platform.Tap({540, 960 + 300});             // where the button would be on a 720 screen
    platform.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Next:clicked", "Surface:down", "Surface:up",
                                             "Surface:click"}));
}

TEST_F(Routing, InAWideWindowOnlyTheColumnTakesPressesAndADragStopsAtItsEdge) {
    // The column is 720 * 9 / 16 = 405 wide and starts at (1280 - 405) / 2, rounded down to 437,
    // so it ends at 842.
    platform.SetWindow({1280, 720});  // the view is the column from x 437, 405 wide
    struct Catcher : SceneSystem {
        int events = 0;
        bool OnPointer(const PointerEvent&) override {
            ++events;
            return true;
        }
    };
    GameObject& surface = Surface();
    Catcher& catcher = scene.AddSystem<Catcher>();
    // Beside the column: neither the UI nor anything after it hears the press or its drag.
    platform.PointerDown({100, 360});
    // This point is inside the column, but the press began outside it, so the whole gesture stays
    // unheard.
    platform.PointerMove({600, 360});
    platform.PointerUp();
    platform.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(catcher.events, 0);

    platform.PointerDown({640, 360});
    // In view pixels the press is at 640 - 437 = 203 and the moves go to 263, 405, 405 and 363.
    // Both 1000 and 1100 are held at the edge, so the step between them is 0, and coming back to
    // 800 gives 363 - 405 = -42.
    for (float x : {700.0f, 1000.0f, 1100.0f, 800.0f}) platform.PointerMove({x, 360});
    platform.PointerUp();
    platform.Step();
    auto& recorder = *surface.GetComponent<Recorder>();
    EXPECT_EQ(recorder.lastPress, vec2(203, 360));  // in the view's pixels
    // Out of the column the finger counts as held at its edge.
    EXPECT_EQ(recorder.drags, (std::vector<vec2>{{60, 0}, {142, 0}, {0, 0}, {-42, 0}}));
    // The release is back inside the column and over the surface, so having left it on the way
    // does not cancel the click.
    EXPECT_EQ(log.back(), "Surface:click");
}

}  // namespace
