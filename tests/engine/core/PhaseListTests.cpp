// Which components each phase of the frame visits, and in what order, as components are added,
// enabled, disabled, deactivated, re-parented and destroyed in the middle of a frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Recorder points to a World and World creates Recorders, so Hook's body has to stand below World,
// where its members are known.
struct World;

/// Logs each per-frame hook as "a.U" and lets the case act right after it.
struct Recorder : Component {
    World* world;
    char id;
    Recorder(World* w, char i) : world(w), id(i) {}
    void FixedUpdate() override { Hook('F'); }
    void Start() override { Hook('S'); }
    void Update() override { Hook('U'); }
    void LateUpdate() override { Hook('L'); }
    void Hook(char hook);
};

// A scene with three recorded objects, a, b and c, registered in that order. Run drives the
// frames; during each one the Recorders fill log and pass control to act, which may change the
// scene while a pass is still going on.
struct World {
    Scene scene;
    std::vector<std::pair<char, char>> log;  // (hook, id)
    // May be empty, so Hook tests it first. Its text reads like "a.U1": component a, hook U, frame
    // 1.
    std::function<void(World&, const std::string&)> act;
    int frame = 0;
    // Index 3 is spare for a case that calls Add(3), which becomes d; a higher index would write
    // past both arrays. Entries stay set after a destroy, so O and R must not be used for that
    // object afterwards.
    GameObject* objects[4] = {};
    Recorder* rec[4] = {};

    World() {
        for (int i = 0; i < 3; ++i) Add(i);
    }
    // Called from a hook, it registers a component in the middle of a pass, and that pass does not
    // reach it. With Add(3) at a.S1, d starts in frame 2, while c enabled at the same event starts
    // in frame 1 because it already had its place.
    void Add(int i) {
        const char id = static_cast<char>('a' + i);
        objects[i] = &scene.CreateObject(std::string(1, static_cast<char>('A' + i)));
        rec[i] = &objects[i]->AddComponent<Recorder>(this, id);
    }
    GameObject& O(char id) { return *objects[id - 'a']; }
    Recorder& R(char id) { return *rec[id - 'a']; }

    /// "S:abc U:abc L:abc | F:abc U:abc L:abc | ..." for `frames` frames of one fixed step each.
    std::string Run(int frames) {
        std::string out;
        for (frame = 1; frame <= frames; ++frame) {
            log.clear();
            scene.Frame(0.02f);
            if (frame > 1) out += " |";
            // Zero matches no hook, so the first entry of each frame gets a label. Later ones get
            // it only when the hook changes: U a, U b, L a gives " U:ab L:a", and a phase visited
            // in two parts would show its label twice.
            char last = 0;
            for (auto [hook, id] : log) {
                if (hook != last) out += std::string(" ") + hook + ":";
                out += id;
                last = hook;
            }
        }
        // Cuts off the leading space. An empty text, as with frames 0, would make substr throw.
        return out.substr(1);
    }
};

void Recorder::Hook(char hook) {
    world->log.emplace_back(hook, id);
    if (world->act)
        world->act(*world, std::string(1, id) + "." + hook + std::to_string(world->frame));
}

struct Case {
    const char* name;
    std::function<void(World&)> setup;                    // before the first frame
    std::function<void(World&, const std::string&)> act;  // after each logged hook
    const char* expected;                                 // three frames
};

}  // namespace

TEST(PhaseList, VisitsOnlyLiveComponentsInRegistrationOrder) {
    auto none = [](World&) {};
    auto at = [](const char* when, std::function<void(World&)> f) {
        return [when, f](World& w, const std::string& e) {
            if (e == when) f(w);
        };
    };
    // How to read the expected text: in a frame the fixed step comes first, then start, update and
    // late update. A component gets no F before it has started, so frame 1 shows none and a late
    // starter joins after the F of the others, as in "F:bc S:a U:abc".
    const std::vector<Case> cases = {
        {"nothing changes", none, nullptr,
         "S:abc U:abc L:abc | F:abc U:abc L:abc | F:abc U:abc L:abc"},
        {"disabled later in the pass: skipped from then on", none,
         at("a.U1", [](World& w) { w.R('c').SetEnabled(false); }),
         "S:abc U:ab L:ab | F:ab U:ab L:ab | F:ab U:ab L:ab"},
        {"disabled and enabled again in one pass: still visited once, in its place", none,
         at("b.U1",
            [](World& w) {
                // a was already visited in this pass and c is still to come: a must not run twice,
                // and c must not lose its turn.
                w.R('a').SetEnabled(false);
                w.R('a').SetEnabled(true);
                w.R('c').SetEnabled(false);
                w.R('c').SetEnabled(true);
            }),
         "S:abc U:abc L:abc | F:abc U:abc L:abc | F:abc U:abc L:abc"},
        {"enabled ahead of the start pass: starts in it",
         [](World& w) { w.R('c').SetEnabled(false); },
         at("a.S1", [](World& w) { w.R('c').SetEnabled(true); }),
         "S:abc U:abc L:abc | F:abc U:abc L:abc | F:abc U:abc L:abc"},
        {"enabled behind the start pass: starts next frame, back in its place",
         [](World& w) { w.R('a').SetEnabled(false); },
         at("c.S1", [](World& w) { w.R('a').SetEnabled(true); }),
         "S:bc U:bc L:bc | F:bc S:a U:abc L:abc | F:abc U:abc L:abc"},
        {"enabled behind the update pass: visited from the next phase on", none,
         [](World& w, const std::string& e) {
             // a has had its late update by now, so the change shows from frame 2. At b.U3 the
             // pass is beyond a's place, and since a started in frame 1 it joins at L without a
             // second S.
             if (e == "c.L1") w.R('a').SetEnabled(false);
             if (e == "b.U3") w.R('a').SetEnabled(true);
         },
         "S:abc U:abc L:abc | F:bc U:bc L:bc | F:bc U:bc L:abc"},
        {"enabled during update before it ever started: starts next frame",
         [](World& w) { w.R('c').SetEnabled(false); },
         at("a.U1", [](World& w) { w.R('c').SetEnabled(true); }),
         "S:ab U:ab L:ab | F:ab S:c U:abc L:abc | F:abc U:abc L:abc"},
        {"object deactivated, then activated ahead of the update pass", none,
         [](World& w, const std::string& e) {
             // b comes after a, so both changes reach it before its turn: no U in frame 1, but U
             // again in frame 2 although it missed that frame's F.
             if (e == "a.U1") w.O('b').SetActive(false);
             if (e == "a.U2") w.O('b').SetActive(true);
         },
         "S:abc U:ac L:ac | F:ac U:abc L:abc | F:abc U:abc L:abc"},
        {"parent deactivated: its children leave every phase and come back in order",
         [](World& w) {
             w.O('c').GetTransform().SetParent(&w.O('a').GetTransform(), false);
             w.O('a').SetActive(false);
         },
         at("b.L1", [](World& w) { w.O('a').SetActive(true); }),
         "S:b U:b L:b | F:b S:ac U:abc L:abc | F:abc U:abc L:abc"},
        {"re-parented under an inactive object, then back to the root", none,
         [](World& w, const std::string& e) {
             if (e == "a.U1") {
                 GameObject& hidden = w.scene.CreateObject("hidden");
                 hidden.SetActive(false);
                 w.O('b').GetTransform().SetParent(&hidden.GetTransform(), true);
             }
             // The fixed pass is still at a, so b is back in time for its own F in frame 2, and it
             // is not started again.
             if (e == "a.F2") w.O('b').GetTransform().SetParent(nullptr, true);
         },
         "S:abc U:ac L:ac | F:abc U:abc L:abc | F:abc U:abc L:abc"},
        {"destroyed: visited to the end of its frame, then never", none,
         at("c.U1", [](World& w) { w.scene.Destroy(w.O('a')); }),
         "S:abc U:abc L:abc | F:bc U:bc L:bc | F:bc U:bc L:bc"},
        {"added during update: starts next frame, after the others", none,
         at("b.U1", [](World& w) { w.Add(3); }),
         "S:abc U:abc L:abc | F:abc S:d U:abcd L:abcd | F:abcd U:abcd L:abcd"},
        {"added during the start pass: starts next frame", none,
         at("a.S1", [](World& w) { w.Add(3); }),
         "S:abc U:abc L:abc | F:abc S:d U:abcd L:abcd | F:abcd U:abcd L:abcd"},
    };
    for (const Case& c : cases) {
        World w;
        c.setup(w);
        w.act = c.act;
        EXPECT_EQ(w.Run(3), c.expected) << c.name;
    }
}

namespace {
struct NoHooks : Component {
    void Awake() override {}
    void OnTriggerEnter(Collider&) override {}
};
struct LateOnly : Component {
    void LateUpdate() override {}
};
struct FixedAndStart : Component {
    void FixedUpdate() override {}
    void Start() override {}
};
struct UpdatesBase : Component {
    void Update() override {}
};
// Overrides no per-frame hook itself; the Update it inherits has to count all the same.
struct InheritsUpdate : UpdatesBase {
    void OnEnable() override {}
};
}  // namespace

TEST(PhaseList, PhasesComeFromTheOverriddenHooks) {
    using C = Component;
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> cases = {
        {C::PhasesOf<Component>(), 0},
        {C::PhasesOf<NoHooks>(), 0},
        {C::PhasesOf<LateOnly>(), C::LateUpdatePhase},
        {C::PhasesOf<FixedAndStart>(), C::FixedUpdatePhase | C::StartPhase},
        {C::PhasesOf<InheritsUpdate>(), C::UpdatePhase},
        {C::PhasesOf<Recorder>(), C::AllPhases},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
    Scene scene;
    EXPECT_EQ(scene.CreateObject().AddComponent<InheritsUpdate>().Phases(), C::UpdatePhase);
}

TEST(PhaseList, ComponentWithoutFrameHooksIsNeverStartedNorVisited) {
    // Only LateUpdate: it must still start before its first LateUpdate, in the start pass.
    struct Late : Component {
        std::vector<std::string>* log;
        explicit Late(std::vector<std::string>* l) : log(l) {}
        void LateUpdate() override { log->push_back("late"); }
    };
    std::vector<std::string> log;
    Scene scene;
    GameObject& o = scene.CreateObject();
    o.AddComponent<NoHooks>();
    o.AddComponent<Late>(&log);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    // Two entries for two frames: Late was started early enough for the late update of frame 1,
    // though it has no Start of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
}
