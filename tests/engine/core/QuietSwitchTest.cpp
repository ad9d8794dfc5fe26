// Switching hierarchies whose components run no game code goes through one pass over a flat list
// kept on the object. These cases pin what the game sees (update order, enabled state, Awake,
// Start, OnEnable, OnDisable, stopped routines) whichever pass a switch takes, and that the list
// follows changes of children and components.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

std::vector<std::string> log;  // the hooks, in the order they ran (cleared by each test)

void Note(const std::string& tag, const char* what) { log.push_back(tag + "." + what); }

// No enable or disable hook: switched by the quiet pass once awake.
class Quiet : public Behaviour {
public:
    std::string tag;
    void Awake() override { Note(tag, "Awake"); }
    void Start() override { Note(tag, "Start"); }
    void Update() override { Note(tag, "Update"); }
};

// Has both hooks: a hierarchy holding one takes the general passes.
class Loud : public Behaviour {
public:
    std::string tag;
    void OnEnable() override { Note(tag, "OnEnable"); }
    void OnDisable() override { Note(tag, "OnDisable"); }
    void Update() override { Note(tag, "Update"); }
};

class Looper : public Behaviour {
public:
    int ticks = 0;
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

class QuietSwitchTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        log.clear();
    }
    template <class T>
    T* Add(GameObject* go, const std::string& tag) {
        T* c = go->AddComponent<T>();
        c->tag = tag;
        return c;
    }
    std::vector<std::string> Frame() {
        log.clear();
        Frames(1);
        return log;
    }
};

using Lines = std::vector<std::string>;

// root -> {a -> {b, c}, d}; created leaf first so the first update order differs from the
// hierarchy order a switch re-enters them in.
struct Tree {
    GameObject *root, *a, *b, *c, *d;
};

struct SwitchCase {
    const char* name;
    bool loudChild;  // one component with enable hooks: the general passes run
};

class QuietSwitchOrderTest : public QuietSwitchTest, public testing::WithParamInterface<SwitchCase> {
protected:
    Tree Build() {
        Tree t;
        t.root = GameObject::Create("root");
        t.d = GameObject::Create("d", &t.root->transform());
        t.a = GameObject::Create("a", &t.root->transform());
        t.c = GameObject::Create("c", &t.a->transform());
        t.b = GameObject::Create("b", &t.a->transform());
        t.a->transform().SetAsFirstSibling();
        t.b->transform().SetAsFirstSibling();
        Add<Quiet>(t.d, "d");
        Add<Quiet>(t.c, "c");
        Add<Quiet>(t.b, "b")->SetEnabled(false);
        Add<Quiet>(t.a, "a");
        if (GetParam().loudChild) Add<Loud>(t.a, "loud");
        return t;
    }
};

// The same journal whichever pass runs, apart from the hooks the loud component adds itself.
TEST_P(QuietSwitchOrderTest, SwitchingKeepsHookOrderAndUpdateOrder) {
    const bool loud = GetParam().loudChild;
    Tree t = Build();
    Lines first = Frame();
    Lines expected = {"d.Start", "c.Start", "a.Start", "d.Update", "c.Update", "a.Update"};
    if (loud) expected = {"d.Start", "c.Start", "a.Start", "d.Update", "c.Update", "a.Update", "loud.Update"};
    EXPECT_EQ(first, expected);

    t.c->SetActive(false);  // stays off under its parent across the root's switches
    log.clear();
    t.root->SetActive(false);
    EXPECT_EQ(log, loud ? Lines{"loud.OnDisable"} : Lines{});
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_FALSE(t.a->ActiveInHierarchy());
    EXPECT_FALSE(t.b->ActiveInHierarchy());

    log.clear();
    t.root->SetActive(true);
    EXPECT_EQ(log, loud ? Lines{"loud.OnEnable"} : Lines{});  // no second Awake or Start
    EXPECT_TRUE(t.a->ActiveInHierarchy());
    EXPECT_TRUE(t.b->ActiveInHierarchy());
    EXPECT_FALSE(t.c->ActiveInHierarchy());
    EXPECT_FALSE(t.b->GetComponent<Quiet>()->IsActiveAndEnabled());  // disabled behaviour stays off
    // Re-entered in hierarchy order: a (and its loud neighbour), then d.
    EXPECT_EQ(Frame(), loud ? (Lines{"a.Update", "loud.Update", "d.Update"}) : (Lines{"a.Update", "d.Update"}));

    // Parts switched on later join at the end: c at once, b (never started) after its Start.
    t.b->GetComponent<Quiet>()->SetEnabled(true);
    t.c->SetActive(true);
    EXPECT_EQ(Frame(), loud ? (Lines{"b.Start", "a.Update", "loud.Update", "d.Update", "c.Update", "b.Update"})
                            : (Lines{"b.Start", "a.Update", "d.Update", "c.Update", "b.Update"}));
}

INSTANTIATE_TEST_SUITE_P(Passes, QuietSwitchOrderTest,
                         testing::Values(SwitchCase{"QuietOnly", false}, SwitchCase{"WithEnableHooks", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuietSwitchTest, FirstActivationStillRunsAwakeAndStartOnce) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", &root->transform());
    root->SetActive(false);
    Add<Quiet>(child, "late");  // added while inactive: not awake yet
    EXPECT_EQ(log, Lines{});
    root->SetActive(true);
    EXPECT_EQ(log, Lines{"late.Awake"});
    root->SetActive(false);  // before its first frame: Start still due
    root->SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"late.Start", "late.Update"}));
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(Frame(), Lines{"late.Update"});
}

// The flat list is rebuilt after children or components change below the switched object; a
// destroyed component or object must never be reached through it.
TEST_F(QuietSwitchTest, ListFollowsChangesBelowTheSwitchedObject) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* b = GameObject::Create("b", &a->transform());
    Quiet* qa = Add<Quiet>(a, "a");
    Add<Quiet>(b, "b");
    Frame();
    root->SetActive(false);
    root->SetActive(true);  // the list now exists

    DestroyImmediate(qa);
    Add<Quiet>(a, "a2");
    GameObject* other = GameObject::Create("other");
    Add<Quiet>(other, "o");
    other->transform().SetParent(&b->transform());
    DestroyImmediate(b);  // takes "o" with it
    GameObject* e = GameObject::Create("e", &root->transform());
    Add<Quiet>(e, "e");
    Frame();  // starts what was added

    root->SetActive(false);
    EXPECT_EQ(Frame(), Lines{});
    root->SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"a2.Update", "e.Update"}));
    EXPECT_EQ(World::Current().ScheduledCount(kHookUpdate), 2u);
}

// The list remembers whether every object below is on; a child switched after it was made, while
// the root is on or off, keeps its own flag through the root's next switches.
TEST_F(QuietSwitchTest, AChildSwitchedAfterTheListWasMadeKeepsItsOwnFlag) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* b = GameObject::Create("b", &a->transform());
    Add<Quiet>(a, "a");
    Add<Quiet>(b, "b");
    Frame();
    root->SetActive(false);
    root->SetActive(true);  // the list now exists, with every object on

    b->SetActive(false);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_EQ(Frame(), Lines{"a.Update"});

    root->SetActive(false);
    b->SetActive(true);  // while the root is off: b stays off in the hierarchy until the root is on
    EXPECT_FALSE(b->ActiveInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update"}));
}

// Routines stop when their object is switched off, also when nothing else needs the general pass.
TEST_F(QuietSwitchTest, SwitchingOffStopsRoutinesBelow) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", &root->transform());
    auto* looper = child->AddComponent<Looper>();
    Add<Quiet>(child, "q");
    Frame();
    looper->StartCoroutine(looper->Loop());
    Frame();
    root->SetActive(false);
    EXPECT_EQ(looper->RunningRoutineCount(), 0);
    const int ticks = looper->ticks;
    root->SetActive(true);
    Frames(3);
    EXPECT_EQ(looper->ticks, ticks);
}

// The enabled state lives beside the engine's bookkeeping: copies keep it.
TEST_F(QuietSwitchTest, CopiesKeepTheEnabledState) {
    GameObject* original = GameObject::Create("original");
    Add<Quiet>(original, "q")->SetEnabled(false);
    GameObject* copy = Instantiate(*original);
    EXPECT_FALSE(copy->GetComponent<Quiet>()->Enabled());
    EXPECT_FALSE(copy->GetComponent<Quiet>()->IsActiveAndEnabled());
    copy->GetComponent<Quiet>()->tag = "copy";
    copy->GetComponent<Quiet>()->SetEnabled(true);
    EXPECT_TRUE(original->GetComponent<Quiet>()->IsActiveAndEnabled() == false);
    EXPECT_EQ(Frame(), (Lines{"copy.Start", "copy.Update"}));
}

// The flat activation lists keep their own view of a hierarchy (its objects, whether every object
// below the first is on). Random creates, copies, destroys, re-parents and switches are checked
// against flags worked out from the hierarchy: a list left stale by any of them shows as a wrong
// flag.
TEST_F(QuietSwitchTest, FlagsFollowTheHierarchyThroughCreatesCopiesAndDestroys) {
    struct Tracked {
        Ref<GameObject> object;
        bool self;
    };
    std::vector<Tracked> objects;
    std::mt19937 random(7);
    auto pick = [&]() -> Tracked* {
        std::erase_if(objects, [](const Tracked& t) { return !t.object; });
        if (objects.empty()) return nullptr;
        return &objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(random)];
    };
    auto track = [&](GameObject* go, auto& self) -> void {  // a copy's whole hierarchy
        objects.push_back({Ref<GameObject>(go), go->ActiveSelf()});
        for (int i = 0; i < go->transform().ChildCount(); ++i) self(&go->transform().GetChild(i)->gameObject(), self);
    };
    auto expected = [](GameObject* go, auto& self) -> bool {
        Transform* parent = go->transform().Parent();
        return go->ActiveSelf() && (!parent || self(&parent->gameObject(), self));
    };
    for (int step = 0; step < 3000; ++step) {
        Tracked* t = pick();
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        if (!t || op < 2) {
            Tracked* parent = op == 0 ? pick() : nullptr;
            GameObject* go = GameObject::Create("o", parent ? &parent->object->transform() : nullptr);
            Add<Quiet>(go, "q");
            objects.push_back({Ref<GameObject>(go), true});
        } else if (op == 2) {
            const bool self = t->self;
            GameObject* copy = Instantiate(*t->object);
            ASSERT_EQ(copy->ActiveSelf(), self);
            track(copy, track);
        } else if (op == 3) {
            DestroyImmediate(t->object.Get());
        } else if (op == 4) {
            GameObject* go = t->object.Get();
            Tracked* parent = pick();
            if (parent && !parent->object->transform().IsChildOf(go->transform()))
                go->transform().SetParent(&parent->object->transform());
        } else {
            t->self = !t->self;
            t->object->SetActive(t->self);
        }
        if (step % 100 == 0) Frame();
        for (const Tracked& o : objects) {
            GameObject* go = o.object.Get();
            if (!go) continue;
            ASSERT_EQ(go->ActiveSelf(), o.self) << "step " << step;
            ASSERT_EQ(go->ActiveInHierarchy(), expected(go, expected)) << "step " << step;
        }
    }
}

}  // namespace
