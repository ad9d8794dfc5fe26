/*
 * Checks what rays, sphere casts, linecasts and overlap tests report against one small fixed
 * scene. The fixture builds that scene before each test, and the tests aim at known faces so that
 * the expected distances follow from the layout. Layer masks single out one collider when several
 * lie in the way. Most tests query straight after the scene is built, without a step, so they also
 * rely on queries picking up new and changed objects by themselves. Moving an object in SetUp
 * shifts the expected numbers in many tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/core/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Ground on Terrain with its top at y = 0; a wall on SimpleStaticObject with its near face at
// x = 4.5; a trigger on Default spanning x 1.5..2.5; a body at x = -5 whose child collider is on
// Character; a mesh quad facing -z at z = 10; a box on "Ignore Raycast" at x = -10.
class QueryTest : public PhysicsTest {
protected:
    // The base SetUp has to run first, before the scene's objects are created.
    void SetUp() override {
        PhysicsTest::SetUp();
        terrain = LayerMask::NameToLayer("Terrain");
        wallLayer = LayerMask::NameToLayer("SimpleStaticObject");
        character = LayerMask::NameToLayer("Character");
        Ground()->SetLayer(terrain);
        wall = Box({5, 1, 0}, "Wall", 1, false);
        // The scale stretches the unit box to y from -1 to 3 and z from -2 to 2, while its x width
        // stays 1.
        wall->transform().SetLocalScale({1, 4, 4});
        wall->SetLayer(wallLayer);
        zone = TriggerBox({2, 1, 0}, {1, 1, 1});
        body = GameObject::Create("Body");
        body->transform().SetPosition({-5, 1, 0});
        bodyRb = body->AddComponent<Rigidbody>();
        // Kinematic, so gravity does not pull the body away from the expected coordinates when a
        // test runs a frame.
        bodyRb->SetIsKinematic(true);
        body->AddComponent<SphereCollider>(0.5f);
        auto* arm = GameObject::Create("Arm", &body->transform());
        // Puts the arm's box at z from 1.5 to 2.5, clear of rays that run along z = 0.
        arm->transform().SetLocalPosition({0, 0, 2});
        arm->SetLayer(character);
        armCollider = arm->AddComponent<BoxCollider>();
        auto mesh = std::make_shared<CollisionMesh>();
        mesh->vertices = {{-2, 0, 10}, {2, 0, 10}, {2, 4, 10}, {-2, 4, 10}};
        // The two triangles share the diagonal from (-2, 0) to (2, 4): triangle 0 lies below it
        // and triangle 1 above it.
        mesh->indices = {0, 1, 2, 0, 2, 3};
        quad = GameObject::Create("Quad");
        quad->AddComponent<MeshCollider>(mesh);
        hidden = Box({-10, 1, 0}, "Hidden", 1, false);
        // This layer is left out of the default query mask, so the box shows up only when a test
        // asks for all layers.
        hidden->SetLayer(2);
    }

    // Sorted, so a comparison does not depend on the order in which the query found things.
    // Repeated names are kept, so a collider reported twice makes the comparison fail.
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().Name());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.gameObject()->Name());
        std::sort(out.begin(), out.end());
        return out;
    }

    int terrain = 0, wallLayer = 0, character = 0;
    GameObject *wall = nullptr, *zone = nullptr, *body = nullptr, *quad = nullptr, *hidden = nullptr;
    Rigidbody* bodyRb = nullptr;
    Collider* armCollider = nullptr;
};

TEST_F(QueryTest, RaycastFindsTheNearestAndReportsTriggers) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject(), zone);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    // The mask leaves out the trigger, so the ray goes on to the wall behind it.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {1, 0, 0}), hit, 100, LayerMask::Bit(wallLayer)));
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    // The wall has a collider but no Rigidbody, so the hit carries none.
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);
    // The wall's face is 4.5 away, just beyond the limit of 4.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 4.0f, LayerMask::Bit(wallLayer)));
    // Straight down: the ground.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->Name(), "Ground");
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
}

// Each cast starts at the centre of a collider. The starting collider is skipped, not the whole
// query: the ray that leaves the trigger along x still meets the wall.
TEST_F(QueryTest, RaysThatStartInsideAColliderDoNotReportIt) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({5, 1, 0}, {1, 0, 0}, hit, 100, LayerMask::Bit(wallLayer)));
    EXPECT_FALSE(Physics::Raycast({2, 1, 0}, {0, 1, 0}, hit, 100));
    ASSERT_TRUE(Physics::Raycast({2, 1, 0}, {1, 0, 0}, hit, 100));
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_FALSE(Physics::SphereCast({5, 1, 0}, 0.2f, {0, 1, 0}, hit, 1, LayerMask::Bit(wallLayer)));
}

TEST_F(QueryTest, RaycastAllAndNonAllocReportEveryColliderOnce) {
    // At this height and depth the ray passes through Hidden, Body, Zone and Wall in turn, and
    // misses the arm and the quad.
    const Ray ray({-12, 1, 0}, {1, 0, 0});
    EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"Body", "Wall", "Zone"}));
    EXPECT_EQ(Names(Physics::RaycastAll(ray, 100, Physics::AllLayers)),
              (std::vector<std::string>{"Body", "Hidden", "Wall", "Zone"}));
    // Ten units from x = -12 end at x = -2, past the body but short of the trigger.
    EXPECT_EQ(Names(Physics::RaycastAll(ray, 10)), std::vector<std::string>{"Body"});
    std::array<RaycastHit, 2> buffer;
    // Three colliders lie on the ray but the buffer holds two: the result is the number written,
    // not the number met.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, buffer), 2);
    std::array<RaycastHit, 10> big;
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, big, 100, LayerMask::Bit(wallLayer)), 1);
    EXPECT_EQ(big[0].gameObject(), wall);
}

TEST_F(QueryTest, MasksPickCollidersOfABodyOneByOne) {
    RaycastHit hit;
    // The body's own sphere is nearer, at z = -0.5, but its layer is not in the mask. Colliders of
    // one body are filtered separately, and the hit still names the shared Rigidbody.
    ASSERT_TRUE(Physics::Raycast({-5, 1, -5}, {0, 0, 1}, hit, 100, LayerMask::Bit(character)));
    EXPECT_EQ(hit.collider.Get(), armCollider);
    EXPECT_EQ(hit.rigidbody.Get(), bodyRb);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-5, 1, -5}, {0, 0, 1}, hit, 100, LayerMask::Bit(0)));
    EXPECT_EQ(hit.gameObject(), body);
}

TEST_F(QueryTest, LinecastAndMeshColliders) {
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {4, 1, 0}, LayerMask::Bit(wallLayer)));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {6, 1, 0}, hit, LayerMask::Bit(wallLayer)));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Above x = -1 the quad's diagonal is at y = 1, so a ray at y = 3 lands in the upper triangle,
    // which is index 1.
    ASSERT_TRUE(Physics::Raycast({-1, 3, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), quad);
    EXPECT_NEAR(hit.point.z, 10, 1e-3f);
    EXPECT_EQ(hit.triangleIndex, 1);
    // Faces are hit from behind too.
    ASSERT_TRUE(Physics::Raycast({1, 3, 20}, {0, 0, -1}, hit));
    // The point (1, 3) lies exactly on the diagonal, where either triangle may answer, so only the
    // object is checked.
    EXPECT_EQ(hit.gameObject(), quad);
}

TEST_F(QueryTest, SphereCasts) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 100, LayerMask::Bit(wallLayer)));
    EXPECT_EQ(hit.gameObject(), wall);
    // The distance is how far the centre travels: the face at 4.5 less the radius 0.5. The hit
    // point is on the face itself.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-2f);
    // A thin ray passes beside the zone where the sphere touches it.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0.8f}, {1, 0, 0}, 3.0f));
    // The trigger ends at z = 0.5, which leaves a gap of 0.3 to the line; the radius of 0.5
    // bridges it.
    EXPECT_TRUE(Physics::SphereCast({0, 1, 0.8f}, 0.5f, {1, 0, 0}, hit, 3.0f));
    const auto all = Physics::SphereCastAll(Ray({-12, 1, 0}, {1, 0, 0}), 0.3f, 100);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Body", "Wall", "Zone"}));
}

TEST_F(QueryTest, Overlaps) {
    // A sphere wholly inside a collider counts as an overlap, unlike a cast that starts inside
    // one.
    EXPECT_EQ(Names(Physics::OverlapSphere({2, 1, 0}, 0.1f)), std::vector<std::string>{"Zone"});
    EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, 0.1f, LayerMask::Bit(wallLayer)).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), std::vector<std::string>{"Ground"});
    // The sphere reaches z from 0 to 2, into both the body's sphere and the arm. It only touches
    // the ground's top at one point, and that is expected not to count.
    EXPECT_EQ(Names(Physics::OverlapSphere({-5, 1, 1}, 1.0f)), (std::vector<std::string>{"Arm", "Body"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({-5, 1, 1}, 1.0f, LayerMask::Bit(character))), std::vector<std::string>{"Arm"});
    // A long thin box reaches the wall only when it lies along x.
    EXPECT_EQ(Names(Physics::OverlapBox({3.3f, 1, 0}, {1.5f, 0.1f, 0.1f}, Quaternion::Identity(), LayerMask::Bit(wallLayer))),
              std::vector<std::string>{"Wall"});
    // Unturned, the box reaches x = 3.3 + 1.5 = 4.8 and enters the wall; turned a quarter about y
    // it reaches only 3.4.
    EXPECT_TRUE(Physics::OverlapBox({3.3f, 1, 0}, {1.5f, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0), LayerMask::Bit(wallLayer)).empty());
    // The capsule's axis is at x = 4, so a radius of 0.6 reaches 4.6, into the wall, while 0.4 in
    // the next check stops at 4.4.
    EXPECT_EQ(Names(Physics::OverlapCapsule({4, 1, -1}, {4, 1, 1}, 0.6f, LayerMask::Bit(wallLayer))), std::vector<std::string>{"Wall"});
    EXPECT_TRUE(Physics::OverlapCapsule({4, 1, -1}, {4, 1, 1}, 0.4f, LayerMask::Bit(wallLayer)).empty());
    EXPECT_TRUE(Physics::CheckSphere({4.2f, 1, 0}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({3, 3, 0}, 0.4f));
    EXPECT_FALSE(Physics::CheckSphere({-10, 1, 0}, 0.4f));  // "Ignore Raycast" is not a default layer
    EXPECT_TRUE(Physics::CheckSphere({-10, 1, 0}, 0.4f, Physics::AllLayers));
}

// No step runs in this test, so each query has to bring Bullet up to date with the change made
// just before it.
TEST_F(QueryTest, QueriesSeeTransformsMovedThisFrameAndSwitchedColliders) {
    wall->transform().SetPosition({10, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, LayerMask::Bit(wallLayer)));
    EXPECT_NEAR(hit.point.x, 9.5f, 1e-3f);
    // Only the parent moves. The arm keeps its offset of 2, so its near face is at 30 + 2 - 0.5 =
    // 31.5.
    body->transform().SetPosition({-5, 1, 30});
    ASSERT_TRUE(Physics::Raycast({-5, 1, 20}, {0, 0, 1}, hit, 100, LayerMask::Bit(character)));
    EXPECT_NEAR(hit.point.z, 31.5f, 1e-3f);
    // The new width is 3 with a scale of 1, so the near face moves to 10 - 1.5 = 8.5.
    wall->GetComponent<BoxCollider>()->SetSize({3, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, LayerMask::Bit(wallLayer)));
    EXPECT_NEAR(hit.point.x, 8.5f, 1e-3f);
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100, LayerMask::Bit(wallLayer)));
    // A collider that is switched off has empty bounds, not the last ones it had.
    EXPECT_EQ(wall->GetComponent<BoxCollider>()->GetBounds().Size(), Vector3::Zero());
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    const Bounds b = wall->GetComponent<BoxCollider>()->GetBounds();
    EXPECT_NEAR(b.Min().x, 8.5f, 1e-4f);
    EXPECT_NEAR(b.Max().y, 1 + 2, 1e-4f);
    EXPECT_EQ(wall->GetComponent<BoxCollider>()->ClosestPointOnBounds({0, 1, 0}), Vector3(8.5f, 1, 0));
}

// Hits must not keep a destroyed object alive or leave a dangling pointer: the collider, body,
// object and transform all read as null after the frame that follows Destroy.
TEST_F(QueryTest, AHeldHitReadsTheDestroyedObjectAsGone) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, -5}, {0, 0, 1}, hit, 100, LayerMask::Bit(0)));
    ASSERT_EQ(hit.rigidbody.Get(), bodyRb);
    Ref<GameObject> held(hit.gameObject());
    Destroy(body);
    Frames(1);
    EXPECT_EQ(hit.collider.Get(), nullptr);
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_EQ(hit.transform(), nullptr);
    EXPECT_FALSE(held);
    EXPECT_FALSE(Physics::Raycast({-5, 1, -5}, {0, 0, 1}, hit, 100, LayerMask::Bit(0)));
}

}  // namespace
