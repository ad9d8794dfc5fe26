/*
 * Tests two ways of calling code without knowing its type: Event handlers held by id or by owner,
 * and messages looked up by name in a component's MessageTable. Both record calls in vectors or
 * counters, so the tests can compare what ran and in which order. A message goes to one object, up
 * through its parents or down through its children, and a derived table falls back on its base
 * table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class EventTest : public testing_support::WorldTest {};

TEST_F(EventTest, HandlersAddedOrRemovedDuringRaise) {
    Event<int> e;
    std::vector<std::string> calls;
    int second = 0;
    // The lambda captures second by reference because its id is assigned only after this handler
    // has been added.
    int first = e.Add([&](int) {
        calls.push_back("first");
        e.Remove(second);                                   // removed before its turn: not called
        e.Add([&](int) { calls.push_back("added"); });      // added during the raise: next time
    });
    second = e.Add([&](int) { calls.push_back("second"); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // Without this, the second raise would run the first handler again and add yet another one.
    e.Remove(first);
    calls.clear();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(EventTest, HandlersOfDestroyedOwnersAreDropped) {
    Event<> e;
    int calls = 0;
    GameObject* owner = GameObject::Create("owner");
    e.Add(*owner, [&] { ++calls; });
    e.Raise();
    DestroyImmediate(owner);
    e.Raise();
    EXPECT_EQ(calls, 1);
    // The count is read after a raise that followed the destruction, by which time the dead
    // owner's handler must be gone.
    EXPECT_EQ(e.Count(), 0u);
}

class Door : public Behaviour {
public:
    std::vector<std::string> log;
    void Open() { log.push_back("open"); }
    void Hit(int d) { log.push_back("hit " + std::to_string(d)); }
    const MessageTable* Messages() const override {
        static const auto table = MessageTable::Of<Door>({{"Open", &Door::Open}, {"Hit", &Door::Hit}});
        return &table;
    }
};

class SlidingDoor : public Door {
public:
    void Slide() { log.push_back("slide"); }
    const MessageTable* Messages() const override {
        // The qualified Door::Messages() bypasses virtual dispatch; an unqualified call would
        // re-enter this function while its static is being initialised.
        static const auto table = MessageTable::Of<SlidingDoor>({{"Slide", &SlidingDoor::Slide}}, Door::Messages());
        return &table;
    }
};

TEST_F(EventTest, MessagesReachOnlyNamedOperationsUpAndDownTheHierarchy) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->transform());
    auto* p = parent->AddComponent<Door>();
    auto* c = child->AddComponent<SlidingDoor>();
    child->SendMessage("Hit", 3);
    child->SendMessage("Slide");
    child->SendMessage("Open");     // from the base class table
    child->SendMessage("Explode");  // unknown: ignored
    EXPECT_EQ(c->log, (std::vector<std::string>{"hit 3", "slide", "open"}));
    EXPECT_TRUE(p->log.empty());
    child->SendMessageUpwards("Open");
    EXPECT_EQ(p->log, (std::vector<std::string>{"open"}));
    parent->BroadcastMessage("Hit", 1);
    EXPECT_EQ(p->log.back(), "hit 1");
    EXPECT_EQ(c->log.back(), "hit 1");
    // The empty braces stand for no argument. Unlike the ignored call above, this option turns a
    // missing receiver into a logged error naming the operation.
    child->SendMessage("Explode", {}, SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Explode"));
}

}  // namespace
