/*
 * Checks how local and world poses follow from each other through parent links, and what
 * re-parenting keeps, changes or refuses. Most tests build a small hierarchy and compare positions
 * worked out by hand. The parameterised suite instead builds the same scene twice, re-parents one
 * in a single call and the other in two, and expects both to end up equal.
 */
#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class TransformTest : public testing_support::WorldTest {};

// The absolute tolerance of 1e-4 per component absorbs the rounding that rotations and scales
// bring in.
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
    // The inverse undoes offset, turn and scale in one go, which gives back the child's local
    // position.
    ExpectNear(parent->transform().InverseTransformPoint(child->transform().Position()), {0, 0, 1});
    // Moving the parent moves the cached child.
    parent->transform().SetPosition({0, 5, 0});
    // The turned and doubled offset {2, 0, 0} is unchanged and is now added to {0, 5, 0}.
    ExpectNear(child->transform().Position(), {2, 5, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldOrLocalPose) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* x = GameObject::Create("x");
    a->transform().SetPosition({5, 0, 0});
    x->transform().SetPosition({1, 1, 1});
    // Keeping the world pose means rewriting the local one: {1, 1, 1} minus the parent's {5, 0, 0}
    // is {-4, 1, 1}.
    x->transform().SetParent(&a->transform(), true);
    ExpectNear(x->transform().Position(), {1, 1, 1});
    ExpectNear(x->transform().LocalPosition(), {-4, 1, 1});
    // Keeping the local pose lets the world pose jump; b sits at the origin, so the two become
    // equal.
    x->transform().SetParent(&b->transform(), false);
    ExpectNear(x->transform().LocalPosition(), {-4, 1, 1});
    ExpectNear(x->transform().Position(), {-4, 1, 1});
}

TEST_F(TransformTest, CycleIsRefusedAndSiblingOrderIsKept) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", &a->transform());
    // b is already below a, so this would close a loop. The call must leave a as a root and log an
    // error.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "descendant"));
    auto* c = GameObject::Create("c", &a->transform());
    // The children were b, c; moving c to the front pushes b to index 1.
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
    // Nobody deactivates x itself: it turns inactive through its new parent, and its component
    // must be told so exactly once.
    x->transform().SetParent(&off->transform());
    EXPECT_FALSE(x->ActiveInHierarchy());
    EXPECT_EQ(c->disables, 1);
}

// A re-parent with a new pose in one call must leave what the two calls it replaces leave: the
// local values, the world scale, the world poses of the children (read before, so their cached
// values are stale), and one parent-changed hook that sees the final pose.
struct ParentWatcher : Behaviour {
    int calls = 0;
    Vector3 seen;
    void OnTransformParentChanged() override {
        ++calls;
        // Reading the world pose inside the hook records whether it was already final at that
        // moment.
        seen = transform().Position();
    }
};

struct ReparentCase {
    const char* name;
    int from, to;  // 0: no parent, 1: holder at an offset, 2: rotated and scaled holder
};

class ReparentWithPoseTest : public TransformTest, public testing::WithParamInterface<ReparentCase> {
protected:
    struct Scene {
        // Slot 0 stays null, so a case's from or to value of 0 passes as "no parent" without
        // special handling.
        Transform* holders[3] = {nullptr, nullptr, nullptr};
        Transform* object = nullptr;
        Transform* child = nullptr;
        ParentWatcher* watcher = nullptr;
    };
    static Scene Build() {
        Scene s;
        s.holders[1] = &GameObject::Create("offset")->transform();
        s.holders[1]->SetPosition({3, -2, 7});
        s.holders[2] = &GameObject::Create("turned")->transform();
        s.holders[2]->SetPositionAndRotation({-4, 1, 2}, Quaternion::Euler(10, 70, -20));
        // A turn combined with unequal scales makes the local values differ from the world ones in
        // more than an offset, so a skipped conversion shows up.
        s.holders[2]->SetLocalScale({2, 0.5f, 3});
        GameObject* object = GameObject::Create("object");
        s.object = &object->transform();
        s.watcher = object->AddComponent<ParentWatcher>();
        s.child = &GameObject::Create("child", s.object)->transform();
        s.child->SetLocalPosition({0, 1, 2});
        s.object->SetLocalScale({1.5f, 1.5f, 1.5f});
        if (GetParam().from) s.object->SetParent(s.holders[GetParam().from]);
        // Set in world space after the parenting, so the object starts from the same place
        // whichever holder it is under.
        s.object->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 30, 0));
        (void)s.child->Position();  // cached: the re-parent must refresh it
        // Drops the call that the parenting above may have caused, leaving only those of the
        // re-parent under test.
        s.watcher->calls = 0;
        return s;
    }
    static void ExpectSame(const Scene& got, const Scene& want) {
        ExpectNear(got.object->LocalPosition(), want.object->LocalPosition());
        ExpectNear(got.object->LocalScale(), want.object->LocalScale());
        ExpectNear(got.object->Position(), want.object->Position());
        ExpectNear(got.object->LossyScale(), want.object->LossyScale());
        ExpectNear(got.object->Forward(), want.object->Forward());
        ExpectNear(got.object->Up(), want.object->Up());
        ExpectNear(got.child->Position(), want.child->Position());
        // Compared with got's own holders, because each scene has separate holder objects.
        EXPECT_EQ(got.object->Parent(), got.holders[GetParam().to]);
        // Naming the current parent again is no parent change, so the hook must stay silent while
        // the pose is still applied.
        EXPECT_EQ(got.watcher->calls, GetParam().from == GetParam().to ? 0 : 1);
    }
};

TEST_P(ReparentWithPoseTest, EqualsAReparentThenASetPose) {
    const ReparentCase& c = GetParam();
    const Vector3 position{5, -1, 2};
    const Quaternion rotation = Quaternion::Euler(20, -45, 5);
    {
        Scene want = Build();
        want.object->SetParent(want.holders[c.to]);
        want.object->SetPositionAndRotation(position, rotation);
        Scene got = Build();
        got.object->SetParentAndPose(got.holders[c.to], position, rotation);
        ExpectSame(got, want);
        // Checked for the single call only: in the two-call version the hook runs before the pose
        // is set. Without a parent change the hook never writes seen.
        if (c.from != c.to) ExpectNear(got.watcher->seen, position);
    }
    {
        // The same comparison with a position alone, so the rotation must come out as the plain
        // re-parent leaves it.
        Scene want = Build();
        want.object->SetParent(want.holders[c.to]);
        want.object->SetPosition(position);
        Scene got = Build();
        got.object->SetParentAndPosition(got.holders[c.to], position);
        ExpectSame(got, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Parents, ReparentWithPoseTest,
                         testing::Values(ReparentCase{"RootToOffsetHolder", 0, 1}, ReparentCase{"RootToTurnedHolder", 0, 2},
                                         ReparentCase{"OffsetHolderToRoot", 1, 0}, ReparentCase{"TurnedHolderToRoot", 2, 0},
                                         ReparentCase{"TurnedToOffsetHolder", 2, 1}, ReparentCase{"SameTurnedHolder", 2, 2},
                                         ReparentCase{"StaysARoot", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, ReparentWithPoseRefusesACycle) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", &a->transform());
    // The refusal covers the pose too: a stays at the origin instead of moving to {1, 0, 0}.
    a->transform().SetParentAndPose(&b->transform(), {1, 0, 0}, Quaternion::Identity());
    EXPECT_EQ(a->transform().Parent(), nullptr);
    ExpectNear(a->transform().Position(), Vector3::Zero());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "descendant"));
}

}  // namespace
