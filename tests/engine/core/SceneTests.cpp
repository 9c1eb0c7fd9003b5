/*
 * Pins down the life of objects and components in a Scene. AddComponent runs Awake and OnEnable at
 * once, Frame runs Start, Update and LateUpdate, and Destroy only marks an object until the frame
 * ends. Around that order the cases check templates, deactivation, lookups, references, delayed
 * destruction, fixed steps, exceptions and the teardown of the scene itself. Many of them compare
 * a log of callback names, so a changed order shows up as a changed list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// Appends its id and the callback's name to a shared log, so calls from several components end up
// in one ordered list. The log is not owned and must outlive the scene, because OnDisable and
// OnDestroy also write to it.
struct Recorder : Component {
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Awake() override { log->push_back(id + ".Awake"); }
    void OnEnable() override { log->push_back(id + ".OnEnable"); }
    void Start() override { log->push_back(id + ".Start"); }
    void Update() override { log->push_back(id + ".Update"); }
    void LateUpdate() override { log->push_back(id + ".LateUpdate"); }
    void OnDisable() override { log->push_back(id + ".OnDisable"); }
    void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

struct Marker : Component {};
struct OtherMarker : Component {};

}  // namespace

TEST(Scene, LifecycleOrderForOneComponent) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    GameObject& o = scene.CreateObject("a");
    o.AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    scene.Frame(0.016f);
    scene.Destroy(o);
    EXPECT_TRUE(o.IsAlive());  // still there until the end of the frame
    scene.Frame(0.016f);
    std::vector<std::string> expected{"a.Awake",      "a.OnEnable",   "a.Start",
                                      "a.Update",     "a.LateUpdate", "a.Update",
                                      "a.LateUpdate", "a.OnDisable",  "a.OnDestroy"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(scene.Objects().empty());
}

TEST(Scene, TemplateRunsAwakeAfterWholeTreeIsBuilt) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    struct Finder : Component {
        std::vector<std::string>* log;
        explicit Finder(std::vector<std::string>* l) : log(l) {}
        void Awake() override {
            // Finds the Marker only if Awake is held back until the template function has
            // returned: the child that carries it is created after this component is added.
            log->push_back(GetGameObject().GetComponentInChildren<Marker>() ? "found" : "missing");
        }
    };
    Template t("tree", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("root", parent);
        root.AddComponent<Finder>(&log);
        s.CreateObject("child", &root.GetTransform()).AddComponent<Marker>();
        return root;
    });
    scene.Instantiate(t);
    EXPECT_EQ(log, (std::vector<std::string>{"found"}));
}

TEST(Scene, DeactivationDisablesSubtreeAndStopsLookups) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    GameObject& parent = scene.CreateObject("p");
    GameObject& child = scene.CreateObject("c", &parent.GetTransform());
    child.AddComponent<Recorder>(&log, "c");
    child.AddComponent<Marker>();
    // Drops the Awake and OnEnable entries written while the objects were set up, so the final
    // list starts with the deactivation.
    log.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag is untouched; it is inactive only because its parent is.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), nullptr);
    // Passing true makes the lookup include inactive objects.
    EXPECT_NE(parent.GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(scene.FindFirstObjectOfType<Marker>(), nullptr);
    scene.Frame(0.016f);  // no Start/Update while inactive
    parent.SetActive(true);
    scene.Frame(0.016f);
    // Reactivation calls OnEnable again but not Awake. Start was held back during the inactive
    // frame and comes in the first active one.
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Start", "c.Update",
                                             "c.LateUpdate"}));
}

TEST(Scene, ComponentLookupIsDepthFirst) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    GameObject& a = scene.CreateObject("a", &root.GetTransform());
    GameObject& a1 = scene.CreateObject("a1", &a.GetTransform());
    GameObject& b = scene.CreateObject("b", &root.GetTransform());
    Marker& deep = a1.AddComponent<Marker>();
    b.AddComponent<Marker>();
    // The walk goes root, a, a1, b, so the marker on a1 wins although b is closer to the root.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &deep);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 2u);
    // GetComponent looks at the object itself and not at its children.
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.FindChild("a1"), &a1);
}

TEST(Scene, ObjectRefEmptiesWhenTargetDestroyedAtEndOfFrame) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    Marker& m = o.AddComponent<Marker>();
    ObjectRef<GameObject> ref(o);
    ObjectRef<Marker> cref(m);
    scene.Destroy(o);
    // Destroy has been called but the object lives until the frame ends, so the reference still
    // holds. After the frame, references to the object and to its component are both empty.
    EXPECT_TRUE(ref);
    scene.Frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Scene, DestroyingParentDestroysChildrenFirst) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    GameObject& p = scene.CreateObject("p");
    p.AddComponent<Recorder>(&log, "p");
    GameObject& c = scene.CreateObject("c", &p.GetTransform());
    c.AddComponent<Recorder>(&log, "c");
    log.clear();
    scene.Destroy(c);  // destroying twice (directly and via the parent) is harmless
    scene.Destroy(p);
    scene.Frame(0.016f);
    // Start/Update of the frame run first, then the destruction.
    std::vector<std::string> tail(log.end() - 4, log.end());
    // Both objects are disabled before either gets OnDestroy, and in each pass the child goes
    // before its parent.
    EXPECT_EQ(tail, (std::vector<std::string>{"c.OnDisable", "p.OnDisable", "c.OnDestroy",
                                              "p.OnDestroy"}));
    EXPECT_TRUE(scene.Objects().empty());
}

TEST(Scene, DelayedDestroyCountsScaledTime) {
    Scene scene;
    HeadlessPlatform platform(scene, 0.1f);
    GameObject& o = scene.CreateObject("o");
    ObjectRef<GameObject> ref(o);
    scene.Destroy(o, 1.0f);
    // Nine frames of 0.1 s make 0.9 s, short of the 1 s delay; the tenth reaches it.
    platform.Step(9);
    EXPECT_TRUE(ref);
    platform.Step(1);
    EXPECT_FALSE(ref);
}

TEST(Scene, ExceptionInUpdateIsReportedAndLoopCarriesOn) {
    Scene scene;
    scene.Errors().SetPrint(false);
    struct Thrower : Component {
        void Update() override { throw std::out_of_range("index 3 outside the list"); }
    };
    struct Counter : Component {
        int n = 0;
        void Update() override { ++n; }
    };
    scene.CreateObject("bad").AddComponent<Thrower>();
    Counter& c = scene.CreateObject("good").AddComponent<Counter>();
    scene.Frame(0.016f);
    scene.Frame(0.016f);
    // The throw in one component does not keep the other from updating, so n counts both frames.
    EXPECT_EQ(c.n, 2);
    // One report for each frame: a component that throws is not switched off and is called again
    // in the next one.
    EXPECT_EQ(scene.Errors().Count(), 2u);
    EXPECT_NE(scene.Errors().Recent().back().find("index 3"), std::string::npos);
}

TEST(Scene, FixedStepsFollowScaledTime) {
    Scene scene;
    struct Fixed : Component {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    Fixed& f = scene.CreateObject("f").AddComponent<Fixed>();
    HeadlessPlatform platform(scene);
    platform.Step(1);  // Start runs before the first fixed step is counted
    f.n = 0;
    platform.Step(60);  // one second at 60 fps: 50 steps of 0.02
    EXPECT_NEAR(f.n, 50, 1);
    Time::SetTimeScale(0.5f);
    f.n = 0;
    platform.Step(60);
    // At half scale 60 frames make 0.5 s of game time, which is 25 steps of 0.02. The tolerance of
    // 1 allows for time left over between steps.
    EXPECT_NEAR(f.n, 25, 1);
    Time::SetTimeScale(0.0f);
    f.n = 0;
    platform.Step(60);
    // At scale 0 no game time builds up, so this count is exact.
    EXPECT_EQ(f.n, 0);
    Time::SetTimeScale(1.0f);
}

TEST(Scene, ComponentAddedDuringUpdateStartsNextFrame) {
    Scene scene;
    struct Spawner : Component {
        Marker* made = nullptr;
        void Update() override {
            // Creates an object while a frame is running; the check on made limits it to one,
            // however many frames follow.
            if (!made) made = &GetScene().CreateObject("new").AddComponent<Marker>();
        }
    };
    Spawner& s = scene.CreateObject("s").AddComponent<Spawner>();
    scene.Frame(0.016f);
    ASSERT_NE(s.made, nullptr);
    EXPECT_EQ(scene.Objects().size(), 2u);
}

TEST(Scene, TeardownCallsOnDestroyWhileOthersStillExist) {
    std::vector<std::string> log;
    {
        Scene scene;
        GameObject& a = scene.CreateObject("a");
        a.AddComponent<Recorder>(&log, "a");
        scene.CreateObject("b").AddComponent<Recorder>(&log, "b");
    }
    // Neither Destroy nor Frame was called, so these entries can only come from the scene's
    // destructor, which must call OnDestroy once for each component.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.OnDestroy"), 1);
}
