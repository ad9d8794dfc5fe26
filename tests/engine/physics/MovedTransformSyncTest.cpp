// The physics mirrors only the transforms that changed since its last sync, and Bullet no longer
// refreshes static bounds on its own: every way a collider or body can be moved must still reach
// Bullet (its pose and its broadphase bounds, which a ray only meets when they are current).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

class MovedTransformSyncTest : public PhysicsTest {
protected:
    // (Bullet's ray meets a box up to a centimetre off its face.)
    // The top of what a ray straight down at (x, z) meets, and its object's name.
    static float TopAt(float x, float z, std::string* name = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 50, z}, Vector3::Down(), hit, 100)) return -std::numeric_limits<float>::infinity();
        if (name) *name = hit.collider->gameObject().Name();
        return hit.point.y;
    }
};

TEST_F(MovedTransformSyncTest, AStaticColliderFollowsEveryWayItsTransformCanChange) {
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& pad)> change;
        Vector3 expectAt;  // where the pad's centre is now (x, z read by the ray)
        float expectTop;
    };
    const Case cases[] = {
        {"moved by its parent", [](GameObject& h, GameObject&) { h.transform().SetPosition({10, 0, 0}); }, {10, 0, 0}, 0.5f},
        {"re-parented keeping local values",
         [](GameObject&, GameObject& p) {
             auto* other = GameObject::Create("Other");
             other->transform().SetPosition({0, 0, 20});
             p.transform().SetParent(&other->transform(), false);
         },
         {0, 0, 20}, 0.5f},
        {"scaled through its parent", [](GameObject& h, GameObject&) { h.transform().SetLocalScale({1, 4, 1}); }, {0, 0, 0}, 2.0f},
        {"moved while switched off, then switched on",
         [](GameObject& h, GameObject& p) {
             p.GetComponent<engine::BoxCollider>()->SetEnabled(false);
             h.transform().SetPosition({-10, 0, 0});
             p.GetComponent<engine::BoxCollider>()->SetEnabled(true);
         },
         {-10, 0, 0}, 0.5f},
        {"moved while its object was inactive",
         [](GameObject& h, GameObject& p) {
             p.SetActive(false);
             h.transform().SetPosition({0, 0, -10});
             p.SetActive(true);
         },
         {0, 0, -10}, 0.5f},
    };
    for (const Case& c : cases) {
        auto* holder = GameObject::Create("Holder");
        auto* pad = Box({0, 0, 0}, "Pad", 1, false);
        pad->transform().SetParent(&holder->transform());
        Steps(2);
        ASSERT_NEAR(TopAt(0, 0), 0.5f, 0.02f) << c.what;
        c.change(*holder, *pad);
        std::string name;
        EXPECT_NEAR(TopAt(c.expectAt.x, c.expectAt.z, &name), c.expectTop, 0.02f) << c.what << " (right after)";
        EXPECT_EQ(name, "Pad") << c.what;
        if (c.expectAt.x != 0 || c.expectAt.z != 0) {
            EXPECT_TRUE(std::isinf(TopAt(0, 0))) << c.what << ": left its old place";
        }
        Steps(1);
        EXPECT_NEAR(TopAt(c.expectAt.x, c.expectAt.z), c.expectTop, 0.02f) << c.what << " (after a step)";
        engine::DestroyImmediate(pad);  // first: it may hang below the holder
        engine::DestroyImmediate(holder);
        Steps(1);
    }
}

TEST_F(MovedTransformSyncTest, ASleepingBodyTeleportedWakesAndIsMetAtItsNewPlace) {
    Ground();
    auto* box = Box({0, 0.5f, 0});
    auto* rb = box->GetComponent<engine::Rigidbody>();
    Steps(150);
    ASSERT_TRUE(rb->IsSleeping());
    box->transform().SetPosition({30, 3, 0});
    EXPECT_NEAR(TopAt(30, 0), 3.5f, 0.02f);
    EXPECT_NEAR(TopAt(0, 0), 0.0f, 0.02f) << "the ground below its old place";
    Steps(60);
    EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.05f) << "woken, it fell";
    EXPECT_NEAR(TopAt(30, 0), 1.0f, 0.05f);
}

TEST_F(MovedTransformSyncTest, AChildColliderMovedInTheFrameItsBodyMovedIsPlacedOnTheNewPose) {
    auto* body = Box({0, 5, 0}, "Body");
    body->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* arm = GameObject::Create("Arm", &body->transform());
    arm->AddComponent<engine::BoxCollider>(Vector3{1, 1, 1});
    arm->transform().SetLocalPosition({2, 0, 0});
    Steps(2);
    ASSERT_NEAR(TopAt(2, 0), 5.5f, 0.02f);
    // The child changes first, so it is listed before its body.
    arm->transform().SetLocalPosition({0, 0, 3});
    body->transform().SetPosition({0, 10, 0});
    std::string name;
    EXPECT_NEAR(TopAt(0, 3, &name), 10.5f, 0.02f);
    EXPECT_EQ(name, "Arm");
    EXPECT_TRUE(std::isinf(TopAt(2, 0)));
    Steps(1);
    EXPECT_NEAR(TopAt(0, 3), 10.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
