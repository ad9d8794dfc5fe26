// Activation passes without handles, update lists that compact lazily, and the per-behaviour
// routine count that lets disabling skip the routine scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;

class Hooked : public Behaviour {
public:
    std::string tag;
    Ref<GameObject> destroyOnEnable, destroyOnDisable;
    int updates = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        Note("OnEnable");
        if (destroyOnEnable) DestroyImmediate(destroyOnEnable.Get());
    }
    void OnDisable() override {
        Note("OnDisable");
        if (destroyOnDisable) DestroyImmediate(destroyOnDisable.Get());
    }
    void OnDestroy() override { Note("OnDestroy"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void Note(const char* what) {
        if (journal) journal->push_back(tag + "." + what);
    }
};

class ActivationPassTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        journal = &log;
    }
    void TearDown() override {
        journal = nullptr;
        WorldTest::TearDown();
    }
    // a -> b -> c, each with a Hooked tagged by its name.
    Hooked* Chain(GameObject*& a, GameObject*& b, GameObject*& c) {
        a = GameObject::Create("a");
        b = GameObject::Create("b", &a->transform());
        c = GameObject::Create("c", &b->transform());
        for (GameObject* go : {a, b, c}) go->AddComponent<Hooked>()->tag = go->Name();
        log.clear();
        return a->GetComponent<Hooked>();
    }
    std::vector<std::string> log;
};

TEST_F(ActivationPassTest, ObjectDestroyedByAnEarlierHookOfThePassIsSkipped) {
    GameObject *a, *b, *c;
    Hooked* first = Chain(a, b, c);
    Ref<GameObject> cRef(c);

    first->destroyOnDisable = Ref<GameObject>(c);
    a->SetActive(false);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "c.OnDisable", "c.OnDestroy", "b.OnDisable"}));

    log.clear();
    first->destroyOnDisable = nullptr;
    first->destroyOnEnable = Ref<GameObject>(b);  // takes its child with it
    a->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "b.OnDestroy"}));
    EXPECT_EQ(a->transform().ChildCount(), 0);
}

TEST_F(ActivationPassTest, UpdateOrderSurvivesRemovalsWithoutImmediateCompaction) {
    std::vector<Hooked*> units;
    for (int i = 0; i < 8; ++i) {
        auto* h = GameObject::Create("u" + std::to_string(i))->AddComponent<Hooked>();
        h->tag = std::to_string(i);
        units.push_back(h);
    }
    Frames(1);
    for (int i : {1, 2, 5}) units[i]->SetEnabled(false);  // fewer than half: holes stay for now
    units[2]->SetEnabled(true);                            // back at the end of the order
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"0.Update", "3.Update", "4.Update", "6.Update", "7.Update", "2.Update"}));

    // Most of the list removed at once (compaction runs outside a frame), then one re-added.
    for (int i : {0, 3, 4, 6, 7}) units[i]->SetEnabled(false);
    units[6]->SetEnabled(true);
    log.clear();
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"2.Update", "6.Update", "2.Update", "6.Update"}));
}

class Runner : public Behaviour {
public:
    int ticks = 0;
    Routine Count(int n) {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Routine DestroyOwnObject() {
        co_await NextFrame{};
        DestroyImmediate(&gameObject());
        co_await NextFrame{};
    }
};

TEST_F(ActivationPassTest, DisablingStillStopsRoutinesAfterOthersEnded) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Count(1));  // ends by itself
    Frames(2);
    ASSERT_EQ(r->RunningRoutineCount(), 0);
    r->StartCoroutine(r->Count(100));
    Frames(2);
    r->SetEnabled(false);
    EXPECT_EQ(r->RunningRoutineCount(), 0);
    const int ticks = r->ticks;
    Frames(3);
    EXPECT_EQ(r->ticks, ticks);

    // A routine that destroys its own object while it runs.
    auto* doomed = GameObject::Create("d")->AddComponent<Runner>();
    Ref<Runner> ref(doomed);
    doomed->StartCoroutine(doomed->DestroyOwnObject());
    Frames(3);
    EXPECT_FALSE(ref);
}

}  // namespace
