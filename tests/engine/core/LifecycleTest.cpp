/*
 * Pins down when each lifecycle hook runs and in which order. Recorder and Spawner append to the
 * shared events list, and Take returns that list and empties it, so each expectation covers only
 * what happened since the last Take. Hooks caused by a direct call, such as Awake on AddComponent
 * or OnDisable on SetActive, are checked before any frame runs; Start and the update hooks need
 * Frames. The frame length matters: 0.004 seconds keeps the fixed step out of the lists, while
 * 0.02 brings in one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Global because recorders must still be able to write while they are being destroyed, with no
// fixture at hand.
std::vector<std::string> events;

class Recorder : public Behaviour {
public:
    // The tag comes through the constructor since Awake and OnEnable run inside AddComponent; a
    // tag assigned afterwards would be missing from those entries.
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    void Awake() override { events.push_back(tag_ + ".Awake"); }
    void OnEnable() override { events.push_back(tag_ + ".OnEnable"); }
    void Start() override { events.push_back(tag_ + ".Start"); }
    void Update() override { events.push_back(tag_ + ".Update"); }
    void LateUpdate() override { events.push_back(tag_ + ".LateUpdate"); }
    void FixedUpdate() override { events.push_back(tag_ + ".FixedUpdate"); }
    void OnDisable() override { events.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { events.push_back(tag_ + ".OnDestroy"); }
    std::string tag_;
};

// Makes a second recorder in its Awake, to show Start waits until all creations of the frame.
class Spawner : public Behaviour {
public:
    void Awake() override {
        events.push_back("spawner.Awake");
        GameObject::Create("late")->AddComponent<Recorder>("late");
    }
    void Start() override { events.push_back("spawner.Start"); }
};

class PlainCounter : public Behaviour {
public:
    int updates = 0;
};

// Counterpart of PlainCounter: overriding Update is the only difference that puts it on an update
// list.
class UpdateOnly : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class LifecycleTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The list outlives each test, so entries left by an earlier one are dropped here.
        events.clear();
    }
    std::vector<std::string> Take() {
        auto e = events;
        events.clear();
        return e;
    }
};

TEST_F(LifecycleTest, AwakeAndEnableRunInsideAddOnActiveObject) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAndAfterAllCreations) {
    GameObject::Create("s")->AddComponent<Spawner>();
    // The new object is created inside the spawner's Awake, so its Awake and OnEnable finish
    // before the spawner itself is enabled. That is why late.Start comes first below.
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawner.Awake", "late.Awake", "late.OnEnable"}));
    Frames(1, 0.004f);  // below the fixed step: no physics step
    // Start runs in the order the components were enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.Start", "spawner.Start", "late.Update", "late.LateUpdate"}));
    Frames(1, 0.004f);
    auto second = Take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "late.Start"), 0);
}

TEST_F(LifecycleTest, FixedStepRunsBeforeUpdateAndLateAfterUpdate) {
    GameObject::Create("a")->AddComponent<Recorder>("a");
    // Discards the Awake and OnEnable entries so the next list holds the frame alone.
    Take();
    Frames(1, 0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersHooksUntilFirstActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    // Adding to an inactive object only attaches the component. Even two full frames do not wake
    // it; the activation below does, within the call.
    go->AddComponent<Recorder>("a");
    EXPECT_TRUE(Take().empty());
    Frames(2);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsUpdates) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    child->AddComponent<Recorder>("c");
    // Lets Start run now; otherwise it would turn up in the frame after reactivation and hide
    // whether it runs only once.
    Frames(1, 0.004f);
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is unchanged, which is why it comes back with its parent without being
    // activated itself.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    Frames(2, 0.004f);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));  // Awake and Start only once
    Frames(1, 0.004f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesButAwakeRan) {
    auto* go = GameObject::Create("a");
    // The object is inactive while the component is added and disabled, so no hook can run before
    // both states are set.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    go->SetActive(true);
    // Awake depends on the object being active, not on the component being enabled. OnEnable and
    // Start wait for SetEnabled(true).
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake"}));
    Frames(1, 0.004f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    Frames(1, 0.004f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyAnswersUntilFrameEndThenRefsReadMissing) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("a");
    Ref<GameObject> goRef(go);
    Ref<Recorder> rRef(r);
    Frames(1, 0.004f);
    Take();
    Destroy(go);
    EXPECT_TRUE(goRef);  // still answers until the end of the frame
    EXPECT_EQ(goRef->Name(), "a");
    Frames(1, 0.004f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(rRef);
    // The doomed object still gets its Update and LateUpdate for this frame; OnDisable and
    // OnDestroy follow at its end.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyWithDelayUsesGameTime) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // Four steps of 0.1 reach 0.4, short of the delay, and two more reach 0.6. Neither check falls
    // on 0.5 itself, where rounding could decide.
    Seconds(0.4f, 0.1f);
    EXPECT_TRUE(ref);
    Seconds(0.2f, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndDetachesFromItsParent) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    leaf->AddComponent<Recorder>("leaf");
    Ref<GameObject> leafRef(leaf);
    Take();
    // Destroys the middle of the chain: the leaf goes with it, while root survives and must lose
    // its child entry.
    DestroyImmediate(mid);
    EXPECT_FALSE(leafRef);
    EXPECT_EQ(root->transform().ChildCount(), 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"leaf.OnDisable", "leaf.OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateOfAnotherIsSkipped) {
    struct Killer : Behaviour {
        Ref<Component> victim;
        void Update() override { DestroyImmediate(victim.Get()); }
    };
    auto* go = GameObject::Create("a");
    // Added before the recorder, so its Update comes first and the victim is destroyed while its
    // own turn in the same frame is still pending.
    auto* k = go->AddComponent<Killer>();
    auto* r = go->AddComponent<Recorder>("v");
    k->victim = Ref<Component>(r);
    Frames(1, 0.004f);
    auto e = Take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "v.Update"), 0);
    // The destroyed component is also gone from its object, not merely skipped by the update pass.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, OnlyOverriddenHooksAreScheduled) {
    // A behaviour with no per-frame hook never reaches the update lists.
    GameObject::Create("a")->AddComponent<PlainCounter>();
    auto* ticking = GameObject::Create("b")->AddComponent<UpdateOnly>();
    Frames(3);
    // Two behaviours are active but one entry is scheduled, so the lists are filled by override,
    // not by enabled state.
    EXPECT_EQ(world().ScheduledCount(kHookUpdate), 1u);  // the one that overrides Update
    EXPECT_EQ(world().ScheduledCount(kHookFixedUpdate), 0u);
    EXPECT_EQ(world().ScheduledCount(kHookLateUpdate), 0u);
    EXPECT_EQ(ticking->updates, 3);
}

TEST_F(LifecycleTest, SceneSearchesSkipInactiveUnlessAsked) {
    auto* a = GameObject::Create("a");
    a->AddComponent<PlainCounter>();
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<PlainCounter>(), nullptr);
    // The argument true includes inactive objects. GameObject::Find is called without such an
    // option and finds nothing.
    EXPECT_NE(FindObjectOfType<PlainCounter>(true), nullptr);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, GetComponentsInChildrenIsDepthFirstInHierarchyOrder) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", &root->transform());
    auto* a1 = GameObject::Create("a1", &a->transform());
    auto* b = GameObject::Create("b", &root->transform());
    // The components are added while every object is active; b is switched off afterwards, so only
    // the search can leave it out.
    for (auto* go : {root, a, a1, b}) go->AddComponent<Recorder>(go->Name());
    b->SetActive(false);
    std::vector<std::string> names;
    for (auto* r : root->GetComponentsInChildren<Recorder>()) names.push_back(r->tag_);
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1"}));
    names.clear();
    for (auto* r : root->GetComponentsInChildren<Recorder>(true)) names.push_back(r->tag_);
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "b"}));
    // The upward search begins at the object itself, so a1 finds its own recorder before that of
    // its parent.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>()->tag_, "a1");
    // The path is relative to root, one child name per slash-separated part; a part that matches
    // nothing gives null.
    EXPECT_EQ(root->transform().Find("a/a1"), &a1->transform());
    EXPECT_EQ(root->transform().Find("a/zz"), nullptr);
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    struct Pausable : Behaviour {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = GameObject::Create("a")->AddComponent<Pausable>();
    world().SetApplicationPause(true);
    world().SetApplicationPause(false);
    // No frame runs in between: both calls deliver the hook directly, with the new state as
    // argument.
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Created first so that it throws before the recorder's turn. If the exception left the update
    // loop, r.Update would be missing.
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("r")->AddComponent<Recorder>("r");
    Frames(1, 0.004f);
    EXPECT_TRUE(Log::Contains(LogLevel::Exception, "boom"));
    auto e = Take();
    EXPECT_NE(std::find(e.begin(), e.end(), "r.Update"), e.end());
}

}  // namespace
