/*
 * Pins down when the engine calls its components and when objects and scenes come and go. Small
 * components write a line to one shared journal as they are called, and the tests compare it with
 * the exact order expected, so an extra call fails as surely as a lost one. The fixture gives each
 * test a new Engine and clears the journal and the global Time. Later tests cover lookup, copying,
 * scene loads asked for at awkward moments, and the number of physics steps per frame.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Global so that component types declared inside a test can write to it as well.
std::vector<std::string> journal;

// Overrides the callbacks from Awake to OnDestroy, so the journal shows each call made to it. The
// id is a member of its own, apart from the object's name, and goes along when the object is
// copied.
class Recorder : public Component {
public:
    explicit Recorder(std::string name = "") : id(std::move(name)) {}
    std::string id;
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

// Destroys a target from its Update; the target must finish the frame and go at its end.
class Destroyer : public Component {
public:
    GameObject* target = nullptr;
    void Update() override {
        if (target) {
            // Inside a frame this is a request: the target stays valid until the frame ends.
            Destroy(target);
            journal.push_back("destroy requested");
            // Forgotten at once, because in the next frame the pointer would lead to a freed
            // object.
            target = nullptr;
        }
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine is a member and so is built before SetUp runs; the reset comes after anything
        // its constructor did to the shared state.
        Time::Reset();
        journal.clear();
    }
    Engine engine;
};

TEST_F(CoreTest, SceneComponentsWakeAfterTheBuildAndRunInFrameOrder) {
    // The builder runs inside LoadScene. Its line "built a" falls between the two objects, so an
    // Awake called as soon as a component is added would show up ahead of it.
    engine.RegisterScene("S", [](Scene& s) {
        s.CreateObject("A")->AddComponent<Recorder>("a");
        journal.push_back("built a");  // Awake must not have run yet
        s.CreateObject("B")->AddComponent<Recorder>("b");
    });
    engine.LoadScene("S");
    engine.Frame(0.02);
    // Awake and OnEnable run in pairs, component by component, during the load. From Start on,
    // each callback goes through all the components before the next begins.
    const std::vector<std::string> expected = {
        "built a",       "a.Awake",       "a.OnEnable", "b.Awake",  "b.OnEnable",
        "a.Start",       "b.Start",       "a.FixedUpdate", "b.FixedUpdate", "a.Update",
        "b.Update",      "a.LateUpdate",  "b.LateUpdate",
    };
    EXPECT_EQ(journal, expected);
}

// A component enabled by another's Start starts in the same pass when it was made later, and in the frame's
// next pass (after the physics steps) when it was made earlier: creation order, whatever order of enabling.
TEST_F(CoreTest, StartWaitsForEnableAndKeepsCreationOrder) {
    // A Recorder whose Start can also change other components in the middle of the start pass.
    struct Starter : Recorder {
        using Recorder::Recorder;
        std::function<void()> onStart;
        void Start() override {
            Recorder::Start();
            if (onStart) onStart();
        }
    };
    Scene& s = engine.ActiveScene();
    auto* a = s.CreateObject("A")->AddComponent<Recorder>("a");
    a->SetEnabled(false);
    auto* b = s.CreateObject("B")->AddComponent<Starter>("b");
    auto* c = s.CreateObject("C")->AddComponent<Recorder>("c");
    c->SetEnabled(false);
    // c is enabled before a, against their creation order, so that the two orders can be told
    // apart in the journal.
    b->onStart = [a, c] {
        c->SetEnabled(true);
        a->SetEnabled(true);
    };
    // Drops what was logged while the objects were set up; the list below is one frame alone.
    journal.clear();
    engine.Frame(0.02);
    // The pass has reached b when both are enabled. c lies ahead and starts in it, while a lies
    // behind and waits for the next pass. The physics step comes in between, which is why a has no
    // FixedUpdate in this frame.
    const std::vector<std::string> expected = {
        "b.Start",       "c.OnEnable", "a.OnEnable", "c.Start",      "b.FixedUpdate", "c.FixedUpdate",
        "a.Start",       "a.Update",   "b.Update",   "c.Update",     "a.LateUpdate",  "b.LateUpdate",
        "c.LateUpdate",
    };
    EXPECT_EQ(journal, expected);
    a->SetEnabled(false);
    a->SetEnabled(true);
    journal.clear();
    engine.Frame(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Start"), 0) << "Start runs once";
}

// The frame loop calls only what a type declares: through an intermediate base and on copies too.
TEST_F(CoreTest, FrameCallbacksReachInheritedAndCopiedComponents) {
    struct Ticker : Component {
        void Update() override { journal.push_back(name() + ".Update"); }
    };
    // Declares no callback itself, so looking at the final type alone would miss the Update of
    // Ticker.
    struct Derived : Ticker {};
    struct Late : Component {
        void LateUpdate() override { journal.push_back(name() + ".LateUpdate"); }
    };
    GameObject* d = engine.ActiveScene().CreateObject("d");
    d->AddComponent<Derived>();
    d->AddComponent<Late>();
    // The copy is made after both components are added, so it must bring two callbacks into the
    // loop.
    Instantiate(*d);
    engine.Frame(0.02);
    // All Update calls come before any LateUpdate, with the original ahead of its copy in both.
    EXPECT_EQ(journal, (std::vector<std::string>{"d.Update", "d(Clone).Update", "d.LateUpdate",
                                                 "d(Clone).LateUpdate"}));
}

TEST_F(CoreTest, ActivationTable) {
    struct Case {
        const char* name;
        // A plain function pointer takes lambdas without captures only, which is why the last case
        // reaches the scene through Engine::Current.
        void (*act)(GameObject* parent, GameObject* child, Recorder* r);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"deactivate parent", [](GameObject* p, GameObject*, Recorder*) { p->SetActive(false); }, {"c.OnDisable"}},
        {"deactivate twice", [](GameObject* p, GameObject*, Recorder*) { p->SetActive(false); p->SetActive(false); },
         {"c.OnDisable"}},
        {"reactivate", [](GameObject* p, GameObject*, Recorder*) { p->SetActive(false); p->SetActive(true); },
         {"c.OnDisable", "c.OnEnable"}},
        {"disable component", [](GameObject*, GameObject*, Recorder* r) { r->SetEnabled(false); }, {"c.OnDisable"}},
        {"disable under inactive parent",
         [](GameObject* p, GameObject*, Recorder* r) { p->SetActive(false); r->SetEnabled(false); p->SetActive(true); },
         {"c.OnDisable"}},
        {"destroy outside a frame", [](GameObject* p, GameObject*, Recorder*) { Destroy(p); },
         {"c.OnDisable", "c.OnDestroy"}},
        {"unparent into inactive", [](GameObject* p, GameObject* c, Recorder*) {
             GameObject* off = Engine::Current().ActiveScene().CreateObject("off");
             off->SetActive(false);
             // The child moves from an active parent to an inactive one and is disabled by the
             // move alone, with no SetActive call on it.
             c->transform().SetParent(&off->transform());
         }, {"c.OnDisable"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* parent = engine.ActiveScene().CreateObject("P");
        GameObject* child = engine.ActiveScene().CreateObject("C", parent);
        auto* r = child->AddComponent<Recorder>("c");
        // Leaves out the Awake and OnEnable from setting up, so the expected lists hold the
        // action's own calls.
        journal.clear();
        // One case destroys the parent, and the raw pointer cannot tell. The weak handle turns
        // false then, so the cleanup below does not destroy it twice.
        Weak<GameObject> alive(parent);
        k.act(parent, child, r);
        EXPECT_EQ(journal, k.expected);
        if (alive) engine.DestroyImmediate(parent);
    }
}

TEST_F(CoreTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = engine.ActiveScene().CreateObject("X");
    go->SetActive(false);
    // Adding a component to an inactive object calls nothing; even Awake waits for the first
    // activation.
    go->AddComponent<Recorder>("x");
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
}

TEST_F(CoreTest, DestroyDuringUpdateTakesEffectAtFrameEnd) {
    GameObject* victim = engine.ActiveScene().CreateObject("Victim");
    GameObject* killer = engine.ActiveScene().CreateObject("Killer");
    killer->AddComponent<Destroyer>()->target = victim;
    victim->AddComponent<Recorder>("v");  // after the destroyer: its Update still runs this frame
    Weak<GameObject> handle(victim);
    engine.Frame(0.01);
    // Update and LateUpdate still come after the request, and OnDisable and OnDestroy close the
    // frame. There is no FixedUpdate, as 0.01 s is too short for a physics step.
    const std::vector<std::string> expected = {"v.Awake",     "v.OnEnable",   "v.Start",   "destroy requested",
                                               "v.Update",    "v.LateUpdate", "v.OnDisable", "v.OnDestroy"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(handle);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    engine.Frame(0.01);  // nothing left to call
    EXPECT_EQ(journal.size(), expected.size());
}

// Says when it is freed, to check the order objects go in.
class Farewell : public Component {
public:
    explicit Farewell(std::string name) : id(std::move(name)) {}
    // Written by the destructor, so the journal shows when the memory goes and not when OnDestroy
    // is called.
    ~Farewell() override { journal.push_back(id + ".freed"); }
    std::string id;
};

// A large subtree (a scene torn down) leaves in one pass: still children first, the rest kept in order.
TEST_F(CoreTest, LargeDestroyFreesChildrenFirstAndKeepsTheOthersInOrder) {
    Scene& scene = engine.ActiveScene();
    GameObject* big = scene.CreateObject("Big");
    big->AddComponent<Farewell>("big");
    std::vector<std::string> expected;
    // Survivors and children are created in turn, so the removal has to close twenty gaps in the
    // scene without mixing up what stays.
    for (int i = 0; i < 20; ++i) {
        scene.CreateObject("Keep" + std::to_string(i));
        GameObject* child = scene.CreateObject("Child" + std::to_string(i), &big->transform());
        child->AddComponent<Farewell>("child" + std::to_string(i));
        // Inserting at the front turns the order round: after three turns the list is child2,
        // child1, child0. The last child made is the first to be freed, and the parent follows
        // them all.
        expected.insert(expected.begin(), "child" + std::to_string(i) + ".freed");
    }
    expected.push_back("big.freed");
    engine.DestroyImmediate(big);
    EXPECT_EQ(journal, expected);
    std::vector<std::string> left;
    for (GameObject* go : scene.RootObjects()) left.push_back(go->name);
    // Fatal, because the loop below indexes up to 19.
    ASSERT_EQ(left.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(left[i], "Keep" + std::to_string(i));
}

TEST_F(CoreTest, FindByNamePathAndTagSkipsInactive) {
    Scene& s = engine.ActiveScene();
    GameObject* root = s.CreateObject("UI Root");
    GameObject* hud = s.CreateObject("HUD", root);
    GameObject* fill = s.CreateObject("FillJump", hud);
    fill->tag = "Gauge";
    // A name with slashes is followed as a path from a root object; a bare name is found at any
    // depth.
    EXPECT_EQ(GameObject::Find("UI Root/HUD/FillJump"), fill);
    EXPECT_EQ(GameObject::Find("FillJump"), fill);
    EXPECT_EQ(GameObject::FindWithTag("Gauge"), fill);
    EXPECT_EQ(root->transform().Find("HUD/FillJump"), &fill->transform());
    // FillJump is not switched off itself. It drops out of the global lookups because an ancestor
    // is inactive.
    hud->SetActive(false);
    EXPECT_EQ(GameObject::Find("UI Root/HUD/FillJump"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Gauge"), nullptr);
    EXPECT_EQ(root->transform().Find("HUD/FillJump"), &fill->transform()) << "child lookup includes inactive";
    EXPECT_EQ(GameObject::Find("UI Root/Nope"), nullptr);
}

TEST_F(CoreTest, InstantiateCopiesHierarchyAndComponents) {
    GameObject* original = engine.ActiveScene().CreateObject("Cupcake");
    original->transform().SetLocalPosition({3, 4, 0});
    engine.ActiveScene().CreateObject("Icing", original);
    original->AddComponent<Recorder>("orig");
    // The calls for the original are dropped, so those expected at the end belong to the copy,
    // which carries the same id.
    journal.clear();
    GameObject* copy = Instantiate(*original);
    EXPECT_EQ(copy->name, "Cupcake(Clone)");
    ASSERT_EQ(copy->transform().ChildCount(), 1);
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject()->name, "Icing");
    EXPECT_EQ(copy->transform().Position(), glm::vec3(3, 4, 0));
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Recorder>()->id, "orig");
    EXPECT_EQ(journal, (std::vector<std::string>{"orig.Awake", "orig.OnEnable"}));
}

// A persistent singleton as the game's "InformationContainer": a copy brought by a reload removes itself.
class Keeper : public Component {
public:
    // Static, so it outlives the engine of a test; the test below clears it before use.
    inline static Keeper* instance = nullptr;
    void Awake() override {
        if (instance && instance != this) {
            // The duplicate goes and instance is left alone, so the first container stays the one
            // in use.
            Destroy(gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        // The duplicate runs this too, and without the check it would clear the pointer to the
        // survivor.
        if (instance == this) instance = nullptr;
    }
};

TEST_F(CoreTest, PersistentObjectsSurviveLoadsAndDuplicatesRemoveThemselves) {
    Keeper::instance = nullptr;
    engine.RegisterScene("Start", [](Scene& s) {
        s.CreateObject("InformationContainer")->AddComponent<Keeper>();
        s.CreateObject("Logo");
    });
    engine.RegisterScene("Map", [](Scene& s) { s.CreateObject("MapRoot"); });
    engine.LoadScene("Start");
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);
    engine.Frame(0.02);
    // Replaces the Start scene: Logo goes with it, while the container was moved out by
    // DontDestroyOnLoad.
    engine.LoadScene("Map");
    EXPECT_EQ(GameObject::Find("Logo"), nullptr);
    EXPECT_NE(GameObject::Find("InformationContainer"), nullptr);
    engine.LoadScene("Start");  // brings a second container
    // By the end of this frame the second container must have removed itself.
    engine.Frame(0.02);
    EXPECT_EQ(Keeper::instance, first);
    int containers = 0;
    // Both scenes are searched, since the survivor lives in the persistent scene and a duplicate
    // would be in the active one. The comparison adds 1 or 0 per object.
    for (Scene* s : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (auto& go : s->Objects()) containers += go->name == "InformationContainer";
    EXPECT_EQ(containers, 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

TEST_F(CoreTest, LoadRequestedInsideAFrameHappensAtItsEnd) {
    engine.RegisterScene("A", [](Scene& s) { s.CreateObject("InA"); });
    engine.RegisterScene("B", [](Scene& s) { s.CreateObject("InB"); });
    engine.LoadScene("A");
    struct Loader : Component {
        void Update() override {
            SceneManager::LoadScene("B");
            // Read right after the request, to show that the old scene is still active for the
            // rest of the frame.
            seenDuringFrame = SceneManager::GetActiveSceneName();
        }
        std::string seenDuringFrame;
    };
    // Placed in the persistent scene so that it survives the load it asks for and can be read
    // after the frame.
    auto* loader = engine.PersistentScene().CreateObject("Loader")->AddComponent<Loader>();
    engine.Frame(0.02);
    EXPECT_EQ(loader->seenDuringFrame, "A");
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    // A name that was never registered is refused with false.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
}

// A button pressed while input is read between frames loads its scene once the reading is over: the button's
// object (in the old scene) still stands for the rest of its click.
TEST_F(CoreTest, LoadRequestedWhileReadingInputWaitsForTheEndOfTheReading) {
    engine.RegisterScene("A", [](Scene& s) { s.CreateObject("Button"); });
    engine.RegisterScene("B", [](Scene& s) { s.CreateObject("InB"); });
    engine.LoadScene("A");
    GameObject* button = GameObject::Find("Button");
    Weak<GameObject> weak(button);
    {
        // A load asked for while this lives is held back, and the closing brace carries it out.
        // The checks after the block rely on that.
        Engine::InputScope reading(engine);
        EXPECT_TRUE(SceneManager::LoadScene("B"));
        EXPECT_TRUE(weak) << "the pressed button went in the middle of its click";
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
    }
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    EXPECT_NE(GameObject::Find("InB"), nullptr);
}

TEST_F(CoreTest, AsyncLoadCompletesAfterAtLeastOneFrame) {
    engine.RegisterScene("A", [](Scene& s) { s.CreateObject("InA"); });
    auto op = engine.LoadSceneAsync("A");
    bool completed = false;
    op->completed.Add([&] { completed = true; });
    EXPECT_FALSE(op->isDone);
    engine.Frame(0.02);
    // The first frame moves the progress off zero without finishing; the second finishes and calls
    // completed.
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.0f);
    engine.Frame(0.02);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::Find("InA"), nullptr);
}

TEST_F(CoreTest, PhysicsStepCountForFrameTimes) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    struct Case {
        double frame;
        int frames;
        int expectedSteps;
        int maxInOneFrame;
    };
    // A step is 0.02 s, so the expected count is the total time over that: 600 frames of 1/60 s
    // are 10 s, or 500 steps, and 100 of 0.013 s are 1.3 s, or 65. Frames of 1/30 s hold 1.67
    // steps and so take one or two. A frame of 0.25 s would hold 12, is cut to 8, and four of them
    // give 32.
    const Case cases[] = {
        {1.0 / 50, 500, 500, 1},  // one step per frame, every frame, no drift
        {1.0 / 60, 600, 500, 1},
        {1.0 / 30, 300, 500, 2},
        {1.0 / 144, 1440, 500, 1},
        {0.013, 100, 65, 1},
        {0.25, 4, 32, 8},  // a slow frame is capped at 8 steps, the rest dropped
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frame);
        // The cases share one engine, so the clock is set back for each of them.
        Time::Reset();
        engine.LoadScene("");  // nothing registered: stays as is
        GameObject* go = engine.ActiveScene().CreateObject("Counter");
        auto* c = go->AddComponent<Counter>();
        int maxSteps = 0;
        for (int i = 0; i < k.frames; ++i) {
            engine.Frame(k.frame);
            maxSteps = std::max(maxSteps, engine.PhysicsStepsLastFrame());
        }
        // One step either way is allowed, as rounding can push a step across the edge of the last
        // frame.
        EXPECT_NEAR(c->steps, k.expectedSteps, 1);
        EXPECT_EQ(maxSteps, k.maxInOneFrame);
        engine.DestroyImmediate(go);
    }
}

TEST_F(CoreTest, TimeScaleZeroStopsPhysicsSteps) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = engine.ActiveScene().CreateObject("C")->AddComponent<Counter>();
    Time::timeScale = 0.0f;
    // Ten frames of 0.02 s: the unscaled clock reaches 0.2 while game time stays at 0.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    EXPECT_EQ(c->steps, 0);
    EXPECT_FLOAT_EQ(Time::time, 0.0f);
    EXPECT_NEAR(Time::unscaledTime, 0.2f, 1e-5);
    Time::timeScale = 1.0f;
    engine.Frame(0.02);
    // Exactly one step: the time spent paused is not stored up and caught up on afterwards.
    EXPECT_EQ(c->steps, 1);
}

}  // namespace
