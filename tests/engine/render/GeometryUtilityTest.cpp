/*
 * Checks the six planes taken from a camera's view and the test of boxes against them. The fixture
 * sets up one camera with simple numbers, each test takes planes from it, and boxes are then
 * judged by the planes alone. The planes are a snapshot, so they must be calculated again after
 * the camera turns, moves or changes projection.
 */
#include "engine/render/GeometryUtility.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::Bounds;
using engine::GeometryUtility;
using engine::Vector3;

class GeometryUtilityTest : public testing_support::WorldTest {
protected:
    // The base set-up runs first because the camera is created in its world. With 90 degrees and a
    // square screen, the view's edges are at x = ±z and y = ±z, between z = 1 and z = 100.
    void SetUp() override {
        WorldTest::SetUp();
        cam_ = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        cam_->SetFieldOfView(90);
        cam_->SetScreenSize({100, 100});
        cam_->SetNearClipPlane(1);
        cam_->SetFarClipPlane(100);
    }
    engine::Camera* cam_ = nullptr;
};

TEST_F(GeometryUtilityTest, PlanesComeInOrderAndFaceInward) {
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam_);
    // The side normals lean 45 degrees, so their main part is about 0.71 and clears the 0.5 bound
    // with the right sign.
    EXPECT_GT(planes[0].normal.x, 0.5f);   // left
    EXPECT_LT(planes[1].normal.x, -0.5f);  // right
    EXPECT_GT(planes[2].normal.y, 0.5f);   // bottom
    EXPECT_LT(planes[3].normal.y, -0.5f);  // top
    EXPECT_NEAR(planes[4].normal.z, 1, 1e-4f);
    EXPECT_NEAR(planes[4].GetDistanceToPoint({0, 0, 3}), 2, 1e-3f);  // near plane at z = 1
    EXPECT_NEAR(planes[5].normal.z, -1, 1e-4f);
    // The far plane at z = 100 faces back towards the camera, so a point at z = 3 is 97 inside it.
    EXPECT_NEAR(planes[5].GetDistanceToPoint({0, 0, 3}), 97, 1e-2f);
    for (auto& p : planes) EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0);
}

TEST_F(GeometryUtilityTest, BoxesAgainstThePerspectiveFrustum) {
    // A box counts as visible when part of it reaches inside. The box at x = -10.4 has a corner at
    // (-9.9, 10.5) in x and z, inside x = -z; at -11.2 the nearest corner is at x = -10.7, just
    // outside.
    struct Case {
        const char* what;
        Vector3 center, size;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"beyond far", {0, 0, 150}, {1, 1, 1}, false},
        {"across far", {0, 0, 100}, {1, 1, 4}, true},
        {"between camera and near", {0, 0, 0.4f}, {0.5f, 0.5f, 0.5f}, false},
        {"across near", {0, 0, 0.5f}, {2, 2, 2}, true},
        {"right of the view", {30, 0, 10}, {1, 1, 1}, false},
        {"across the left edge", {-10.4f, 0, 10}, {1, 1, 1}, true},  // the edge is x = -z
        {"just past the left edge", {-11.2f, 0, 10}, {1, 1, 1}, false},
        {"above", {0, 40, 10}, {1, 1, 1}, false},
        {"around the camera", {0, 0, 0}, {500, 500, 500}, true},
    };
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam_);
    for (const auto& c : cases)
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(c.center, c.size)), c.visible) << c.what;

    // The planes follow the camera.
    cam_->transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    // Without this new calculation the old planes would still describe the view along +z.
    planes = GeometryUtility::CalculateFrustumPlanes(*cam_);
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, -10}, {1, 1, 1})));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 10}, {1, 1, 1})));
}

TEST_F(GeometryUtilityTest, BoxesAgainstTheOrthographicFrustum) {
    cam_->SetOrthographic(true);
    cam_->SetOrthographicSize(5);
    cam_->transform().SetPosition({0, 0, -20});
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam_);
    // Size 5 on a square screen puts the side edges at x = ±5. The first box spans 4.65 to 5.15
    // and crosses the edge; the second starts at 5.25.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({4.9f, 0, 0}, {0.5f, 0.5f, 0.5f})));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({5.5f, 0, 0}, {0.5f, 0.5f, 0.5f})));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, -30}, {1, 1, 1})));
}

}  // namespace
