#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class TransformTest : public testing_support::WorldTest {};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(TransformTest, WorldPoseComposesThroughTheHierarchy) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (z) into right (x); the scale doubles the offset.
    ExpectNear(child->transform().Position(), {12, 0, 0});
    ExpectNear(child->transform().Forward(), {1, 0, 0});
    ExpectNear(parent->transform().InverseTransformPoint(child->transform().Position()), {0, 0, 1});
    // Moving the parent moves the cached child.
    parent->transform().SetPosition({0, 5, 0});
    ExpectNear(child->transform().Position(), {2, 5, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldOrLocalPose) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* x = GameObject::Create("x");
    a->transform().SetPosition({5, 0, 0});
    x->transform().SetPosition({1, 1, 1});
    x->transform().SetParent(&a->transform(), true);
    ExpectNear(x->transform().Position(), {1, 1, 1});
    ExpectNear(x->transform().LocalPosition(), {-4, 1, 1});
    x->transform().SetParent(&b->transform(), false);
    ExpectNear(x->transform().LocalPosition(), {-4, 1, 1});
    ExpectNear(x->transform().Position(), {-4, 1, 1});
}

TEST_F(TransformTest, CycleIsRefusedAndSiblingOrderIsKept) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", &a->transform());
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "descendant"));
    auto* c = GameObject::Create("c", &a->transform());
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    a->transform().DetachChildren();
    EXPECT_EQ(a->transform().ChildCount(), 0);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
    struct Counter : Behaviour {
        int disables = 0;
        void OnDisable() override { ++disables; }
    };
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* x = GameObject::Create("x");
    auto* c = x->AddComponent<Counter>();
    x->transform().SetParent(&off->transform());
    EXPECT_FALSE(x->ActiveInHierarchy());
    EXPECT_EQ(c->disables, 1);
}

}  // namespace
