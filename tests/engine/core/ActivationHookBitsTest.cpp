// Switching objects on and off calls OnEnable/OnDisable only on classes that override them (the
// rest are skipped by a hook bit). The journal of a mixed hierarchy must be what it would be if
// every hook were called, and the skipped components must still join and leave the update lists.
#include <gtest/gtest.h>

#include <functional>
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

// Destroys its object at once from OnEnable, with a quiet (skipped) component on either side.
class SelfDestroyer : public Behaviour {
public:
    void OnEnable() override {
        Note(Name() + ".OnEnable");
        if (armed) DestroyImmediate(&gameObject());
    }
    bool armed = false;
};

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

// Re-parenting tells only the components whose class overrides OnTransformParentChanged, the
// same way: a hidden or inherited override counts, and a copy keeps the bit.
class ParentWatcher : public Behaviour {
public:
    void OnTransformParentChanged() override { Note(Name() + ".ParentChanged"); }
};
class HiddenWatcher : public Behaviour {
protected:
    void OnTransformParentChanged() override { Note(Name() + ".ParentChanged(hidden)"); }
};
class DerivedWatcher : public ParentWatcher {};

TEST_F(ActivationHookBitsTest, ReParentingCallsEveryOverrideInComponentOrder) {
    auto* holder = GameObject::Create("h");
    auto* go = GameObject::Create("o");
    EXPECT_EQ(go->AddComponent<Quiet>()->Engine().hooks & kHookParentChanged, 0u);
    go->AddComponent<ParentWatcher>();
    go->AddComponent<Quiet>();
    go->AddComponent<HiddenWatcher>();
    go->AddComponent<DerivedWatcher>();
    for (const auto& [name, object] : {std::pair<std::string, GameObject*>{"o", go}, {"o(Clone)", Instantiate(*go)}}) {
        log.clear();
        object->transform().SetParent(&holder->transform());
        object->transform().SetParent(nullptr);
        const std::vector<std::string> once{name + ".ParentChanged", name + ".ParentChanged(hidden)", name + ".ParentChanged"};
        std::vector<std::string> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(log, twice) << name;
    }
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

// SetActive walks a flat list of the hierarchy kept between switches. Every change to the
// hierarchy below the switched object must show in the next switch: the hooks run in the
// hierarchy order of the moment, objects inactive by themselves keep their subtree silent.
TEST_F(ActivationHookBitsTest, SwitchingFollowsEveryChangeOfTheHierarchyBelow) {
    auto* root = GameObject::Create("r");
    auto make = [&](const char* name, GameObject* parent) {
        auto* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        go->AddComponent<Loud>();
        return go;
    };
    root->AddComponent<Loud>();
    auto* a = make("a", root);
    auto* b = make("b", a);
    auto* c = make("c", root);
    auto* d = make("d", c);
    auto* outside = make("x", nullptr);
    auto* outsideChild = make("y", outside);
    Frames(1);
    auto switchOff = [&] {
        log.clear();
        root->SetActive(false);
        std::vector<std::string> offs;
        for (auto& s : log)
            if (s.ends_with(".OnDisable")) offs.push_back(s.substr(0, s.find('.')));
        log.clear();
        root->SetActive(true);
        std::vector<std::string> ons;
        for (auto& s : log)
            if (s.ends_with(".OnEnable")) ons.push_back(s.substr(0, s.find('.')));
        EXPECT_EQ(offs, ons);
        log.clear();
        return ons;
    };
    using Names = std::vector<std::string>;
    struct Step {
        const char* what;
        std::function<void()> change;
        Names order;
    };
    const Step steps[] = {
        {"as built", [] {}, {"r", "a", "b", "c", "d"}},
        {"a child moved to the end", [&] { a->transform().SetAsLastSibling(); }, {"r", "c", "d", "a", "b"}},
        {"a sibling index set", [&] { a->transform().SetSiblingIndex(0); }, {"r", "a", "b", "c", "d"}},
        {"a subtree moved deeper", [&] { c->transform().SetParent(&b->transform()); }, {"r", "a", "b", "c", "d"}},
        {"a grandchild moved up", [&] { d->transform().SetParent(&root->transform()); }, {"r", "a", "b", "c", "d"}},
        {"a child created", [&] { make("e", b); }, {"r", "a", "b", "c", "e", "d"}},
        {"an outside hierarchy moved in", [&] { outside->transform().SetParent(&c->transform()); },
         {"r", "a", "b", "c", "x", "y", "e", "d"}},
        {"a child switched off by itself", [&] { c->SetActive(false); }, {"r", "a", "b", "e", "d"}},
        {"and on again", [&] { c->SetActive(true); }, {"r", "a", "b", "c", "x", "y", "e", "d"}},
        {"a child destroyed", [&] { DestroyImmediate(outside); }, {"r", "a", "b", "c", "e", "d"}},
        {"a copy placed inside", [&] { Instantiate(*d, &a->transform()); }, {"r", "a", "b", "c", "e", "d(Clone)", "d"}},
        {"a subtree moved out", [&] { b->transform().SetParent(nullptr); }, {"r", "a", "d(Clone)", "d"}},
    };
    for (const Step& step : steps) {
        step.change();
        Frames(1);
        EXPECT_EQ(switchOff(), step.order) << step.what;
    }
    EXPECT_FALSE(outsideChild == nullptr);
    // A switch of an inner object uses its own list; the outer one sees the change below it.
    a->SetActive(false);
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_EQ(switchOff(), (Names{"r", "d"}));
    a->SetActive(true);
    EXPECT_EQ(switchOff(), (Names{"r", "a", "d(Clone)", "d"}));
}

// Quiet components are switched without a handle on their object; a hook that destroys the
// object at once must still end the pass, before and after the quiet ones.
TEST_F(ActivationHookBitsTest, AnObjectDestroyedByItsOwnEnableHookStopsThePass) {
    auto* root = GameObject::Create("p");
    auto* go = GameObject::Create("o", &root->transform());
    go->AddComponent<Quiet>();
    auto* killer = go->AddComponent<SelfDestroyer>();
    go->AddComponent<Quiet>();
    auto* after = GameObject::Create("after", &root->transform());
    after->AddComponent<Quiet>();
    Frames(1);
    const size_t updating = world().ScheduledCount(kHookUpdate);
    EXPECT_EQ(updating, 3u);
    root->SetActive(false);
    EXPECT_EQ(world().ScheduledCount(kHookUpdate), 0u);
    killer->armed = true;
    log.clear();
    root->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"o.OnEnable"}));
    EXPECT_EQ(root->transform().ChildCount(), 1);
    // The destroyed object's components left the lists; the sibling after it was switched on.
    EXPECT_EQ(world().ScheduledCount(kHookUpdate), 1u);
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"after.Update"}));
}

}  // namespace
