// What one behaviour's Update does to others in the same frame: the update list is walked while
// it changes, and freed components' memory is handed straight to the next component of the size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class Counter : public Behaviour {
public:
    void Start() override { ++starts; }
    void Update() override {
        ++updates;
        if (tally) ++*tally;
    }
    int starts = 0;
    int updates = 0;
    int* tally = nullptr;  // outlives the behaviour
};

// Runs its action on the first frame it updates in.
class Actor : public Behaviour {
public:
    void Update() override {
        if (action) std::exchange(action, nullptr)();
    }
    std::function<void()> action;
};

using UpdateDuringUpdateTest = testing_support::WorldTest;

TEST_F(UpdateDuringUpdateTest, LaterBehaviourChangedByAnEarlierOneInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<void(Counter&)> act;
        int victimUpdatesThatFrame;
        bool victimSurvives;  // either way it gets no update the frame after
        int beforeUpdates;    // over three frames; the neighbour between the actor and the victim
    };
    const Case cases[] = {
        {"destroyed now", [](Counter& v) { DestroyImmediate(&v); }, 0, false, 3},
        {"its object destroyed now", [](Counter& v) { DestroyImmediate(&v.gameObject()); }, 0, false, 3},
        {"destroyed at the frame's end", [](Counter& v) { Destroy(&v); }, 1, false, 3},
        {"disabled", [](Counter& v) { v.SetEnabled(false); }, 0, true, 3},
        {"its object deactivated", [](Counter& v) { v.gameObject().SetActive(false); }, 0, true, 3},
        // Takes the neighbour with it: it comes after the actor in the list too.
        {"its parent deactivated", [](Counter& v) { v.transform().Parent()->gameObject().SetActive(false); }, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
        GameObject* parent = GameObject::Create("parent");
        auto* before = GameObject::Create("before", &parent->transform())->AddComponent<Counter>();
        auto* victim = GameObject::Create("victim", &parent->transform())->AddComponent<Counter>();
        auto* after = GameObject::Create("after")->AddComponent<Counter>();
        Ref<Counter> victimRef(victim);
        int victimUpdates = 0;
        victim->tally = &victimUpdates;
        Frames(1);  // all started and on the list, in the order made
        actor->action = [&] { c.act(*victim); };
        Frames(1);
        EXPECT_EQ(victimUpdates, 1 + c.victimUpdatesThatFrame);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(victimRef), c.victimSurvives);
        EXPECT_EQ(victimUpdates, 1 + c.victimUpdatesThatFrame);
        EXPECT_EQ(before->updates, c.beforeUpdates);
        EXPECT_EQ(after->updates, 3);
        DestroyImmediate(&actor->gameObject());
        DestroyImmediate(parent);
        DestroyImmediate(&after->gameObject());
        EXPECT_EQ(world().ScheduledCount(kHookUpdate), 0u);
    }
}

TEST_F(UpdateDuringUpdateTest, ReplacementInTheFreedMemoryStartsNextFrame) {
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    GameObject* holder = GameObject::Create("holder");
    auto* old = holder->AddComponent<Counter>();
    auto* after = GameObject::Create("after")->AddComponent<Counter>();
    Frames(1);
    Ref<Counter> oldRef(old);
    Counter* replacement = nullptr;
    actor->action = [&] {
        DestroyImmediate(old);
        replacement = holder->AddComponent<Counter>();
    };
    Frames(1);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(static_cast<void*>(replacement), static_cast<void*>(old));  // the same slot, reused at once
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(replacement->starts, 0);  // added during Update: not started, not updated this frame
    EXPECT_EQ(replacement->updates, 0);
    EXPECT_EQ(after->updates, 2);
    Frames(1);
    EXPECT_EQ(replacement->starts, 1);
    EXPECT_EQ(replacement->updates, 1);
    EXPECT_EQ(world().ScheduledCount(kHookUpdate), 3u);
}

TEST_F(UpdateDuringUpdateTest, ManyDestroyedAndMadeInOneUpdateLeaveTheListWhole) {
    // Enough removals to pass the list's compaction threshold while it is being walked.
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    std::vector<Counter*> counters;
    for (int i = 0; i < 40; ++i) counters.push_back(GameObject::Create("c")->AddComponent<Counter>());
    Frames(1);
    std::vector<Counter*> made;
    actor->action = [&] {
        for (size_t i = 0; i < counters.size(); i += 2) DestroyImmediate(&counters[i]->gameObject());
        for (int i = 0; i < 10; ++i) made.push_back(GameObject::Create("m")->AddComponent<Counter>());
    };
    Frames(1);
    for (size_t i = 1; i < counters.size(); i += 2) EXPECT_EQ(counters[i]->updates, 2);
    for (Counter* m : made) EXPECT_EQ(m->updates, 0);
    Frames(1);
    for (size_t i = 1; i < counters.size(); i += 2) EXPECT_EQ(counters[i]->updates, 3);
    for (Counter* m : made) EXPECT_EQ(m->updates, 1);
    EXPECT_EQ(world().ScheduledCount(kHookUpdate), 1u + 20u + 10u);
}

}  // namespace
