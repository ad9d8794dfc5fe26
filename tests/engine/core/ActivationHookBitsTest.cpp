// Switching objects on and off calls OnEnable/OnDisable only on classes that override them (the
// rest are skipped by a hook bit). The journal of a mixed hierarchy must be what it would be if
// every hook were called, and the skipped components must still join and leave the update lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;
void Note(const std::string& s) {
    if (journal) journal->push_back(s);
}

// Updates, but has no enable hooks: skipped on switching.
class Quiet : public Behaviour {
public:
    void Start() override { Note(Name() + ".Start"); }
    void Update() override { Note(Name() + ".Update"); }
};

class Loud : public Behaviour {
public:
    void OnEnable() override { Note(Name() + ".OnEnable"); }
    void OnDisable() override { Note(Name() + ".OnDisable"); }
    void Update() override { Note(Name() + ".Update"); }
};

// Overrides kept out of reach of the engine's check: they count as overrides.
class Hidden : public Behaviour {
protected:
    void OnEnable() override { Note(Name() + ".OnEnable(hidden)"); }
    void OnDisable() override { Note(Name() + ".OnDisable(hidden)"); }
};

// Inherits its hooks from Loud without redeclaring them.
class Derived : public Loud {};

class ActivationHookBitsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        journal = &log;
    }
    void TearDown() override {
        journal = nullptr;
        WorldTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(ActivationHookBitsTest, HookBitsFollowTheOverrides) {
    auto* go = GameObject::Create("o");
    EXPECT_EQ(go->AddComponent<Quiet>()->Engine().hooks & (kHookOnEnable | kHookOnDisable), 0u);
    EXPECT_EQ(go->AddComponent<Loud>()->Engine().hooks & (kHookOnEnable | kHookOnDisable), kHookOnEnable | kHookOnDisable);
    EXPECT_EQ(go->AddComponent<Hidden>()->Engine().hooks & (kHookOnEnable | kHookOnDisable), kHookOnEnable | kHookOnDisable);
    EXPECT_EQ(go->AddComponent<Derived>()->Engine().hooks & (kHookOnEnable | kHookOnDisable), kHookOnEnable | kHookOnDisable);
}

TEST_F(ActivationHookBitsTest, AMixedHierarchyKeepsItsOrderAndItsUpdatesAcrossSwitching) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", &a->transform());
    auto* c = GameObject::Create("c", &b->transform());
    a->AddComponent<Quiet>();
    a->AddComponent<Loud>();
    b->AddComponent<Hidden>();
    b->AddComponent<Quiet>();
    c->AddComponent<Derived>();
    Frames(1);
    log.clear();
    for (int round = 0; round < 2; ++round) {  // the second round runs on recycled list slots
        a->SetActive(false);
        a->SetActive(true);
        Frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable(hidden)", "c.OnDisable", "a.OnEnable",
                                                 "b.OnEnable(hidden)", "c.OnEnable", "a.Update", "a.Update", "b.Update",
                                                 "c.Update"}))
            << "round " << round;
        log.clear();
    }
    // A template copy carries the bits: the copy of a Quiet chain updates, and is silent when switched.
    auto* copy = Instantiate(*a);
    Frames(1);
    log.clear();
    copy->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a(Clone).OnDisable", "b.OnDisable(hidden)", "c.OnDisable"}));
}

}  // namespace
