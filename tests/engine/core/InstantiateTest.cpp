/*
 * Tests how Instantiate turns a template into a live object. MakeTemplate builds a small hierarchy
 * whose components refer to each other and to an outside object; copying it must redirect the
 * inner references and keep the outer ones. Hooks stay silent on templates and run on the copy
 * inside the Instantiate call, after name, pose and parent are set, unless the template is
 * inactive. The last test covers templates that are registered as a builder function and built on
 * demand.
 */
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Holds one reference of each kind the copy has to handle: object, transform, component and list
// element. The counters show how often the hooks ran on this instance.
class Linker : public Behaviour {
public:
    Ref<GameObject> inside;
    Ref<Transform> insideTransform;
    Ref<Linker> sibling;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> list;
    int value = 0;
    int awakes = 0, enables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
};

class InstantiateTest : public testing_support::WorldTest {
protected:
    // root(Linker) -> child(Linker); references to the child, to itself and to an outside object.
    GameObject* MakeTemplate(GameObject* outside) {
        GameObject* root = Templates::Create("Thing");
        GameObject* child = GameObject::Create("child", &root->transform());
        auto* a = root->AddComponent<Linker>();
        auto* b = child->AddComponent<Linker>();
        a->inside = Ref<GameObject>(child);
        a->insideTransform = Ref<Transform>(&child->transform());
        a->sibling = Ref<Linker>(b);
        a->outside = Ref<GameObject>(outside);
        a->list = {Ref<GameObject>(child), Ref<GameObject>(outside)};
        a->value = 7;
        // Closes a cycle between root and child, so one of the two references points at something
        // copied later than its holder.
        b->sibling = Ref<Linker>(a);
        return root;
    }
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointAtTheCopy) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* tmpl = MakeTemplate(outside);
    GameObject* copy = Instantiate(*tmpl);
    auto* a = copy->GetComponent<Linker>();
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(a->inside.Get(), copyChild);
    EXPECT_EQ(a->insideTransform.Get(), &copyChild->transform());
    EXPECT_EQ(a->sibling.Get(), copyChild->GetComponent<Linker>());
    EXPECT_EQ(copyChild->GetComponent<Linker>()->sibling.Get(), a);
    EXPECT_EQ(a->outside.Get(), outside);
    ASSERT_EQ(a->list.size(), 2u);
    // The list mixes an inner and an outer reference, so each element has to be decided
    // separately.
    EXPECT_EQ(a->list[0].Get(), copyChild);
    EXPECT_EQ(a->list[1].Get(), outside);
    EXPECT_EQ(a->value, 7);
    // The template itself is untouched.
    EXPECT_EQ(tmpl->GetComponent<Linker>()->inside.Get(), &tmpl->transform().GetChild(0)->gameObject());
}

TEST_F(InstantiateTest, CopyIsNamedAndActivatedInsideTheCall) {
    GameObject* tmpl = MakeTemplate(nullptr);
    EXPECT_EQ(tmpl->GetComponent<Linker>()->awakes, 0);  // templates never run hooks
    GameObject* copy = Instantiate(*tmpl);
    EXPECT_EQ(copy->Name(), "Thing(Clone)");
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject().Name(), "child");
    auto* a = copy->GetComponent<Linker>();
    EXPECT_EQ(a->awakes, 1);
    EXPECT_EQ(a->enables, 1);
    EXPECT_FALSE(copy->IsAsset());
    // The two found are the Linkers on the copy's root and child; the template's own two are not
    // part of the search.
    EXPECT_EQ(FindObjectsOfType<Linker>().size(), 2u);
}

// The copy takes over the inactive state, so Awake waits for the first SetActive(true) instead of
// running in Instantiate.
TEST_F(InstantiateTest, InactiveTemplateGivesInactiveCopyWithHooksDeferred) {
    GameObject* tmpl = MakeTemplate(nullptr);
    tmpl->SetActive(false);
    GameObject* copy = Instantiate(*tmpl);
    EXPECT_FALSE(copy->ActiveSelf());
    auto* a = copy->GetComponent<Linker>();
    EXPECT_EQ(a->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(a->awakes, 1);
}

TEST_F(InstantiateTest, PoseAndParentAreAppliedBeforeAwake) {
    struct PoseProbe : Behaviour {
        Vector3 seen;
        // Records the position as Awake sees it; a pose set after the hooks would leave the origin
        // here.
        void Awake() override { seen = transform().Position(); }
    };
    GameObject* tmpl = Templates::Create("Probe");
    tmpl->AddComponent<PoseProbe>();
    GameObject* copy = Instantiate(*tmpl, Vector3{1, 2, 3}, Quaternion::Identity());
    EXPECT_EQ(copy->GetComponent<PoseProbe>()->seen, (Vector3{1, 2, 3}));

    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    tmpl->transform().SetLocalPosition({1, 0, 0});
    GameObject* child = Instantiate(*tmpl, &parent->transform());
    // The parent at x = 10 plus the template's local x = 1 gives 11. Keeping the world position
    // instead would give 1.
    EXPECT_EQ(child->transform().Position(), (Vector3{11, 0, 0}));  // local values kept
}

TEST_F(InstantiateTest, RegisteredTemplateIsBuiltOncePerWorld) {
    int builds = 0;
    // The builder receives an already created root and only fills it. Its counter proves that the
    // second Get returns the stored template rather than building again.
    Templates::Register("Counted", [&builds](GameObject& root) {
        ++builds;
        root.AddComponent<Linker>()->value = 3;
    });
    GameObject* t1 = Templates::Get("Counted");
    GameObject* t2 = Templates::Get("Counted");
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(t1->IsAsset());
    EXPECT_EQ(Templates::Get("NoSuchTemplate"), nullptr);
    EXPECT_EQ(Instantiate(*t1)->GetComponent<Linker>()->value, 3);
}

}  // namespace
