// Colliders of equal primitive shape share one Bullet shape. A change to one of them (its size,
// its scale, its removal) must give it a shape of its own and leave the others' as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsInternal.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;

class ShapeSharingTest : public PhysicsTest {
protected:
    static const btCollisionShape* ShapeOf(const Collider& c) { return c.State() ? c.State()->shape : nullptr; }
    static engine::physics_detail::ShapeStore& Store() { return engine::PhysicsWorld::Current().Internal().shapes; }

    // The height at which a ray straight down at (x, z) meets something.
    static float TopAt(float x, float z) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 50, z}, {0, -1, 0}, hit)) return -1;
        return hit.point.y;
    }
};

struct PairCase {
    std::string name;
    std::function<Collider*(GameObject&)> first, second;
    bool shared;
};

TEST_F(ShapeSharingTest, OnlyShapesBulletTreatsAlikeAreShared) {
    using Make = std::function<Collider*(GameObject&)>;
    const auto box = [](Vector3 size) -> Make { return [size](GameObject& g) { return g.AddComponent<BoxCollider>(size); }; };
    const auto ball = [](float r) -> Make { return [r](GameObject& g) { return g.AddComponent<SphereCollider>(r); }; };
    const auto capsule = [](int axis) -> Make {
        return [axis](GameObject& g) {
            auto* c = g.AddComponent<CapsuleCollider>();
            c->SetDirection(axis);
            return c;
        };
    };
    const std::vector<PairCase> cases = {
        {"equal boxes", box({1, 2, 3}), box({1, 2, 3}), true},
        {"boxes of other sizes", box({1, 2, 3}), box({1, 2, 3.001f}), false},
        {"a box and a ball", box({1, 1, 1}), ball(0.5f), false},
        {"equal balls", ball(0.5f), ball(0.5f), true},
        {"balls of other radii", ball(0.5f), ball(0.25f), false},
        {"capsules along one axis", capsule(1), capsule(1), true},
        {"capsules along other axes", capsule(1), capsule(2), false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = GameObject::Create("A");
        auto* b = GameObject::Create("B");
        b->transform().SetPosition({5, 0, 0});
        Collider* ca = c.first(*a);
        Collider* cb = c.second(*b);
        b->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);  // a body's shape is shared as well
        Steps(1);
        ASSERT_NE(ShapeOf(*ca), nullptr);
        ASSERT_NE(ShapeOf(*cb), nullptr);
        EXPECT_EQ(ShapeOf(*ca) == ShapeOf(*cb), c.shared);
        engine::DestroyImmediate(a);
        engine::DestroyImmediate(b);
        Steps(1);
    }
    EXPECT_EQ(Store().Held(), 0u);  // the last user of each shape gave it back
}

// Each change below is made to the first of three equal crates; the other two must keep their
// size (seen by rays) and their one shared shape, and the changed one must have its own.
struct ChangeCase {
    std::string name;
    std::function<void(GameObject&)> change;
    float firstTop;  // the changed crate's top afterwards
};

TEST_F(ShapeSharingTest, AChangedColliderLeavesTheOthersSharingAsBefore) {
    const std::vector<ChangeCase> cases = {
        {"resized", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetSize({2, 2, 2}); }, 1},
        {"scaled", [](GameObject& g) { g.transform().SetLocalScale({1, 3, 1}); }, 1.5f},
        {"switched off", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }, -1},
        {"destroyed", [](GameObject& g) { engine::Destroy(&g); }, -1},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::Ref<GameObject>> crates;
        for (int i = 0; i < 3; ++i) {
            auto* go = GameObject::Create("Crate");
            go->transform().SetPosition({10.0f * static_cast<float>(i), 0, 0});
            go->AddComponent<BoxCollider>();
            go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            crates.push_back(go);
        }
        Steps(1);
        const btCollisionShape* before = ShapeOf(*crates[1]->GetComponent<BoxCollider>());
        ASSERT_EQ(before, ShapeOf(*crates[0]->GetComponent<BoxCollider>()));
        c.change(*crates[0]);
        Steps(2);
        EXPECT_NEAR(TopAt(0, 0), c.firstTop, 0.02f);
        EXPECT_NEAR(TopAt(10, 0), 0.5f, 0.02f);
        EXPECT_NEAR(TopAt(20, 0), 0.5f, 0.02f);
        EXPECT_EQ(ShapeOf(*crates[1]->GetComponent<BoxCollider>()), before);
        EXPECT_EQ(ShapeOf(*crates[2]->GetComponent<BoxCollider>()), before);
        EXPECT_EQ(Store().Users(before), 2u);
        for (auto& go : crates)
            if (go) engine::DestroyImmediate(go.Get());
        Steps(1);
    }
}

// A shared shape outlives a body that drops it in the middle of the step's callbacks while
// another body still collides with it.
class DropOnContact : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision&) override { engine::DestroyImmediate(&gameObject()); }
};

TEST_F(ShapeSharingTest, ABodyDestroyedInItsCallbackLeavesTheSharedShapeToTheRest) {
    Ground();
    engine::Ref<GameObject> dropped(Box({0, 0.6f, 0}, "Dropped"));
    dropped->AddComponent<DropOnContact>();
    auto* kept = Box({3, 0.6f, 0}, "Kept");
    Steps(30);
    EXPECT_FALSE(dropped);
    EXPECT_NEAR(kept->transform().Position().y, 0.5f, 0.02f);  // resting on the ground, not through it
    EXPECT_NEAR(TopAt(3, 0), 1.0f, 0.02f);
}

}  // namespace
}  // namespace physics_test
