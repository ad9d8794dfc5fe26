#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class DestroyInsideHooksTest : public testing_support::WorldTest {};

// Destroys its own object at once from a creation hook.
class SelfDestroyOnAwake : public Behaviour {
public:
    void Awake() override { DestroyImmediate(&gameObject()); }
};
class SelfDestroyOnEnable : public Behaviour {
public:
    void OnEnable() override { DestroyImmediate(&gameObject()); }
};
class Witness : public Behaviour {
public:
    static int awakes;
    void Awake() override { ++awakes; }
};
int Witness::awakes = 0;

TEST_F(DestroyInsideHooksTest, CreationHookDestroyingItsObjectStopsTheOthers) {
    for (bool onEnable : {false, true}) {
        SCOPED_TRACE(onEnable ? "OnEnable" : "Awake");
        Witness::awakes = 0;
        GameObject* tmpl = Templates::Create("t");
        if (onEnable) tmpl->AddComponent<SelfDestroyOnEnable>();
        else tmpl->AddComponent<SelfDestroyOnAwake>();
        tmpl->AddComponent<Witness>();
        GameObject* copy = Instantiate(*tmpl);  // hooks run inside: the copy is gone at return
        (void)copy;
        EXPECT_EQ(Witness::awakes, 0);
        EXPECT_EQ(GameObject::Find("t(Clone)"), nullptr);
        Frames(1);
    }
}

// A child's destroy hook destroys the parent at once, while the child itself is being destroyed.
class DestroyParentOnDestroy : public Behaviour {
public:
    Ref<GameObject> parent;
    void OnDestroy() override {
        if (parent) DestroyImmediate(parent.Get());
    }
};

TEST_F(DestroyInsideHooksTest, ParentDestroyedFromTheDestroyHookOfItsChild) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<DestroyParentOnDestroy>()->parent = Ref<GameObject>(parent);
    Ref<GameObject> p(parent), c(child);
    DestroyImmediate(child);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    Frames(1);
}

}  // namespace
