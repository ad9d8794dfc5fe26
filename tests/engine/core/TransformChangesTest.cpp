// A change list must hold every watched transform that moved since it was last taken, however
// the move reached it (itself, an ancestor already dirty, a re-parent), once, and never one that
// was destroyed; two lists see the same changes independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/Matchers.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::VectorNear;

namespace {

class TransformChangesTest : public testing_support::WorldTest {
protected:
    // Empties the list and returns the addresses in the order visited. Because taking also clears,
    // tests call it and ignore the result when they only want to start from an empty list.
    static std::vector<Transform*> Taken(TransformChanges& list) {
        std::vector<Transform*> out;
        list.Take([&](Transform& t) { out.push_back(&t); });
        return out;
    }
};

TEST_F(TransformChangesTest, ListsWhatMovedHoweverTheMoveReachedIt) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", &root->transform());
    auto* leaf = GameObject::Create("Leaf", &mid->transform());
    auto* other = GameObject::Create("Other");
    TransformChanges list;
    list.Watch(leaf->transform());
    // This also clears the first listing, which would otherwise let the first case pass without
    // any move being noticed.
    EXPECT_EQ(Taken(list), std::vector<Transform*>{&leaf->transform()}) << "listed when first watched";

    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the objects come in as
        // arguments.
        void (*change)(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other);
    };
    // The cases share one hierarchy and build on each other, so their order matters. Mid starts
    // under root, goes to other, back to root, then to other again; "new parent moves" works only
    // because the case before it put mid under other.
    const Case cases[] = {
        {"own move", [](GameObject&, GameObject&, GameObject& l, GameObject&) { l.transform().SetLocalPosition({1, 0, 0}); }},
        {"grandparent move", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetPosition({0, 5, 0}); }},
        {"parent scale", [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.transform().SetLocalScale({2, 2, 2}); }},
        {"parent re-parented", [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.transform().SetParent(&o.transform(), false); }},
        {"new parent moves", [](GameObject&, GameObject&, GameObject&, GameObject& o) { o.transform().SetPosition({3, 0, 0}); }},
        {"parent re-parented with a pose", [](GameObject& r, GameObject& m, GameObject&, GameObject&) {
             m.transform().SetParentAndPose(&r.transform(), {0, 2, 0}, Quaternion::Euler(0, 90, 0));
         }},
        {"parent re-parented to a position", [](GameObject&, GameObject& m, GameObject&, GameObject& o) {
             m.transform().SetParentAndPosition(&o.transform(), {1, 1, 0});
         }},
        // The ancestor is dirty already (nobody read it since the last move): the walk stops there.
        {"second move of a dirty ancestor", [](GameObject&, GameObject&, GameObject&, GameObject& o) {
             o.transform().SetPosition({4, 0, 0});
             o.transform().SetPosition({5, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        c.change(*root, *mid, *leaf, *other);
        // Comparing with a one-element vector rejects a missing leaf and a leaf listed twice, and
        // also shows that the unwatched ancestors that moved are not listed.
        EXPECT_EQ(Taken(list), std::vector<Transform*>{&leaf->transform()}) << c.what;
        EXPECT_TRUE(list.Empty()) << c.what;
    }
    (void)other->transform().Position();
    // The last re-parent left mid, and so the leaf, under other.
    root->transform().SetPosition({9, 9, 9});  // no longer above the leaf
    EXPECT_TRUE(list.Empty());
    list.Unwatch(leaf->transform());
    // Even a move of its own goes unnoticed once the leaf is no longer watched.
    leaf->transform().SetLocalPosition({7, 0, 0});
    EXPECT_TRUE(list.Empty());
}

TEST_F(TransformChangesTest, TwoListsSeeTheSameMovesWhicheverIsTakenFirst) {
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", &parent->transform());
    TransformChanges first, second;
    first.Watch(child->transform());
    second.Watch(child->transform());
    // Both lists start out holding the child, so both are emptied before the first move.
    Taken(first);
    Taken(second);
    parent->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Taken(first).size(), 1u);
    // Taking the first list cleaned the child; the second still holds it, and a further move
    // reaches the first again.
    parent->transform().SetPosition({2, 0, 0});
    EXPECT_EQ(Taken(first).size(), 1u);
    // Nobody has taken the second list since before the first move, so two moves have piled up in
    // it, yet the child appears once.
    ASSERT_EQ(Taken(second).size(), 1u);
    EXPECT_FLOAT_EQ(child->transform().Position().x, 2.0f);
    parent->transform().SetPosition({3, 0, 0});
    // Now the second list is taken first, to show that neither order starves the other list.
    EXPECT_EQ(Taken(second).size(), 1u);
    EXPECT_EQ(Taken(first).size(), 1u);
}

TEST_F(TransformChangesTest, QuietWritesAndDestroyedTransformsLeaveNothingBehind) {
    auto* body = GameObject::Create("Body");
    auto* wheel = GameObject::Create("Wheel", &body->transform());
    TransformChanges list;
    list.Watch(body->transform());
    list.Watch(wheel->transform());
    Taken(list);
    // The writer already knows the pose it sets, so the body stays off this list. The wheel still
    // moved with it and has to be reported.
    list.SetQuietly(body->transform(), {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Taken(list), std::vector<Transform*>{&wheel->transform()}) << "only what hangs below the written pose";
    EXPECT_FLOAT_EQ(body->transform().Position().y, 2.0f);
    // A later change of its own is seen again.
    body->transform().SetPosition({0, 0, 0});
    // Both the body and the wheel hanging below it are listed.
    EXPECT_EQ(Taken(list).size(), 2u);

    wheel->transform().SetLocalPosition({1, 0, 0});
    // The wheel is now waiting in the list, so destroying it next tests removal of a pending entry
    // rather than of one merely watched.
    EXPECT_EQ(list.Size(), 1u);
    DestroyImmediate(wheel);
    // Handing out the destroyed wheel here would give the caller a dangling pointer.
    std::vector<Transform*> left = Taken(list);
    EXPECT_TRUE(left.empty());
}

// The area writing back a pose it computed takes a shorter path for roots; whatever the links
// and pending changes, the result is that of a plain pose set, minus only the writer's own listing.
TEST_F(TransformChangesTest, QuietWriteLeavesWhatAPlainPoseSetLeaves) {
    // Each build is called twice to get two equal hierarchies, one for the quiet write and one for
    // the plain write it is measured against.
    struct Case {
        const char* what;
        // The written object first, then the objects whose world pose must match.
        std::vector<GameObject*> (*build)();
        // A change made just before the write, left for the write to find.
        void (*pending)(GameObject& body) = nullptr;
    };
    const Case cases[] = {
        {"lone root", [] { return std::vector<GameObject*>{GameObject::Create("Body")}; }},
        {"root with a scale not yet read",
         [] {
             auto* body = GameObject::Create("Body");
             auto* child = GameObject::Create("Child", &body->transform());
             child->transform().SetLocalPosition({1, 0, 0});
             (void)child->transform().Position();
             return std::vector<GameObject*>{body, child};
         },
         [](GameObject& body) { body.transform().SetLocalScale({2, 3, 4}); }},
        {"root whose only child was destroyed", [] {
             auto* body = GameObject::Create("Body");
             // The body has had a child but has none left when the write comes.
             DestroyImmediate(GameObject::Create("Child", &body->transform()));
             return std::vector<GameObject*>{body};
         }},
        {"root given a copied child", [] {
             auto* body = GameObject::Create("Body");
             auto* tmpl = GameObject::Create("Template");
             tmpl->transform().SetPosition({0, 1, 0});
             // This child is linked by copying instead of by Create or SetParent, and its pose is
             // read afterwards so that a stale cached value would show.
             GameObject* copy = Instantiate(*tmpl, &body->transform());
             (void)copy->transform().Position();
             return std::vector<GameObject*>{body, copy};
         }},
        {"root that left its parent", [] {
             auto* parent = GameObject::Create("Parent");
             parent->transform().SetPosition({5, 0, 0});
             auto* body = GameObject::Create("Body", &parent->transform());
             // The body is a root again when written, so its former parent's offset of 5 must not
             // enter the result. The parent is returned too, to show that it stays where it was.
             body->transform().SetParent(nullptr);
             return std::vector<GameObject*>{body, parent};
         }},
        {"root whose children were detached", [] {
             auto* body = GameObject::Create("Body");
             auto* child = GameObject::Create("Child", &body->transform());
             child->transform().SetLocalPosition({0, 0, 2});
             // The child must stay put when its former parent is written.
             body->transform().DetachChildren();
             return std::vector<GameObject*>{body, child};
         }},
        {"child of a turned, scaled parent", [] {
             // The only case where the body is not a root: the world pose has to be converted
             // through the parent's offset, turn and scale before it can be stored as local
             // values.
             auto* parent = GameObject::Create("Parent");
             parent->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 45, 0));
             parent->transform().SetLocalScale({2, 2, 2});
             auto* body = GameObject::Create("Body", &parent->transform());
             auto* below = GameObject::Create("Below", &body->transform());
             below->transform().SetLocalPosition({0, 1, 0});
             return std::vector<GameObject*>{body, below, parent};
         }},
    };
    const Vector3 p{4, -2, 7};
    const Quaternion q = Quaternion::Euler(10, 80, -30);
    for (const Case& c : cases) {
        std::vector<GameObject*> quiet = c.build();
        std::vector<GameObject*> plain = c.build();
        // Only writer makes the quiet write; other stands for an area that must still hear of it.
        TransformChanges writer, other;
        Transform& body = quiet[0]->transform();
        writer.Watch(body);
        other.Watch(body);
        Taken(writer);
        Taken(other);
        // Applied to both hierarchies, so that they differ only in how the pose is written.
        if (c.pending) {
            c.pending(*quiet[0]);
            c.pending(*plain[0]);
        }
        // Not always zero: a pending scale change has already listed the body, and the quiet write
        // must neither add to that nor remove it.
        const size_t listed = writer.Size();
        // Cleared so that the flag checked below can only come from the quiet write.
        body.hasChanged = false;
        const uint64_t stamp = Transform::ChangeStamp();
        writer.SetQuietly(body, p, q);
        plain[0]->transform().SetPositionAndRotation(p, q);

        EXPECT_TRUE(body.hasChanged) << c.what;
        EXPECT_GT(Transform::ChangeStamp(), stamp) << c.what;
        EXPECT_EQ(writer.Size(), listed) << c.what << ": the writer does not list its own write";
        EXPECT_EQ(Taken(other), std::vector<Transform*>{&body}) << c.what << ": other watchers still see the move";
        // Objects are matched by index, which works because both hierarchies came from the same
        // build function.
        for (size_t i = 0; i < quiet.size(); ++i) {
            const Transform& a = quiet[i]->transform();
            const Transform& b = plain[i]->transform();
            EXPECT_THAT(a.Position(), VectorNear(b.Position(), 1e-5f)) << c.what << ", object " << i;
            EXPECT_THAT(a.LossyScale(), VectorNear(b.LossyScale(), 1e-5f)) << c.what << ", object " << i;
            EXPECT_NEAR(Quaternion::Angle(a.Rotation(), b.Rotation()), 0.0f, 1e-2f) << c.what << ", object " << i;
        }
        // A later move of it or above it still reaches the writer.
        body.Root().SetLocalPosition({0, 0, 0});
        EXPECT_EQ(Taken(writer), std::vector<Transform*>{&body}) << c.what;
    }
}

}  // namespace
