/*
 * Checks how a camera turns its pose, lens settings and pixel rectangle into viewport and screen
 * points, and how it turns them back into world points and rays. The screen size and viewport
 * rectangle give the pixel rectangle, which sets the aspect unless one is given outright, and the
 * aspect shapes the projection. Other tests cover which camera counts as the main one as cameras
 * are enabled, retagged and destroyed, and what a camera records when a frame is run. The cameras
 * are components of objects in the fixture's world, so a test holds plain pointers that it must
 * not delete.
 */
#include "engine/render/Camera.h"

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::Camera;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr float kTol = 1e-3f;

// Compares axis by axis with an absolute tolerance, so the error allowed does not grow with the
// size of the coordinates.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class CameraTest : public testing_support::WorldTest {
protected:
    // The default tag keeps a camera out of Camera::Main(). The order of calls matters to tests of
    // the main camera, since earlier cameras win.
    Camera* MakeCamera(const std::string& name = "Camera", const std::string& tag = "Untagged") {
        auto* go = engine::GameObject::Create(name);
        go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, DefaultsAndAspectFromThePixelRect) {
    Camera* cam = MakeCamera();
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);
    EXPECT_FALSE(cam->Orthographic());
    EXPECT_FLOAT_EQ(cam->NearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(cam->FarClipPlane(), 1000.0f);
    EXPECT_EQ(cam->CullingMask(), engine::LayerMask::Everything());
    EXPECT_EQ(cam->ClearFlags(), engine::CameraClearFlags::Skybox);
    // No size has been set yet, so the aspect comes from a 1920 x 1080 screen.
    EXPECT_FLOAT_EQ(cam->Aspect(), 1920.0f / 1080.0f);

    cam->SetScreenSize({800, 400});
    // The rectangle is in fractions of the screen: half of 800 gives x 400 and width 400, and the
    // full height is 400, so the aspect is 1.
    cam->SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});  // right half of the screen
    EXPECT_EQ(cam->PixelRect(), engine::Rect(400, 0, 400, 400));
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
    // An explicit aspect hides the one from the pixel rectangle until ResetAspect brings it back.
    cam->SetAspect(2.5f);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.5f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
    cam->SetScreenSize({0, 0});  // no screen yet: a finite aspect all the same
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
}

// Camera at the origin looking along +z, 90 degrees vertical, 200 x 100 pixels (aspect 2).
TEST_F(CameraTest, WorldToViewportAndScreenKeepTheSignOfDepth) {
    Camera* cam = MakeCamera();
    // At 90 degrees the half-height equals the depth, and aspect 2 doubles it for the half-width.
    // For x = 10 at depth 10 the viewport x is 0.5 + 10 / 20 / 2 = 0.75; at depth -10 the division
    // changes sign and gives 0.25.
    cam->SetFieldOfView(90.0f);
    cam->SetScreenSize({200, 100});
    struct Case {
        Vector3 world, viewport;
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{10, 0, 10}, {0.75f, 0.5f, 10}},    // half-width at depth 10 is 20
        {{0, 5, 10}, {0.5f, 0.75f, 10}},     // half-height at depth 10 is 10
        {{-20, -10, 10}, {0, 0, 10}},        // bottom-left corner
        {{0, 0, -10}, {0.5f, 0.5f, -10}},    // straight behind
        {{10, 0, -10}, {0.25f, 0.5f, -10}},  // behind: mirrored, as a projection does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world.ToString());
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
        // Screen points are viewport points scaled by the 200 x 100 pixels, while z stays a depth
        // in world units.
        ExpectNear(cam->WorldToScreenPoint(c.world), {c.viewport.x * 200, c.viewport.y * 100, c.viewport.z});
    }

    // Turned to look along +x: depth follows the view direction, not world z.
    cam->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(cam->WorldToViewportPoint({7, 0, 0}), {0.5f, 0.5f, 7});
    ExpectNear(cam->WorldToViewportPoint({-7, 0, 0}), {0.5f, 0.5f, -7});
    // Right of the view (world -z when looking along +x) is right on screen.
    EXPECT_GT(cam->WorldToViewportPoint({10, 0, -5}).x, 0.5f);
}

TEST_F(CameraTest, OrthographicViewport) {
    Camera* cam = MakeCamera();
    cam->SetOrthographic(true);
    // The size is half the view's height, so the view reaches 5 up and 5 * 2 = 10 sideways at any
    // depth. That puts (5, 2.5) at 0.75 on both axes, in front or behind.
    cam->SetOrthographicSize(5);
    cam->SetScreenSize({200, 100});
    ExpectNear(cam->WorldToViewportPoint({5, 2.5f, 3}), {0.75f, 0.75f, 3});
    ExpectNear(cam->WorldToViewportPoint({5, 2.5f, -3}), {0.75f, 0.75f, -3});  // no mirroring
    ExpectNear(cam->ViewportToWorldPoint({0, 1, 4}), {-10, 5, 4});
}

// A camera placement to run the round trip with; the angles are in degrees.
struct Pose {
    Vector3 position;
    Vector3 euler;
    bool orthographic;
};

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTripTest, ScreenAndWorldPointsRoundTrip) {
    const Pose& pose = GetParam();
    Camera* cam = MakeCamera();
    cam->transform().SetPositionAndRotation(pose.position, Quaternion::Euler(pose.euler));
    cam->SetOrthographic(pose.orthographic);
    cam->SetOrthographicSize(4);
    cam->SetFieldOfView(50);
    cam->SetNearClipPlane(0.5f);
    cam->SetScreenSize({640, 480});
    // On 640 x 480 this gives a pixel rectangle at (160, 48) of 320 x 384. An offset applied in
    // one direction of the conversion but not in the other would break the round trip.
    cam->SetViewportRect({0.25f, 0.1f, 0.5f, 0.8f});

    const Vector3 forward = cam->transform().Forward();
    // The points are built from the camera's own axes, so their depths are 12, 3 and -6 whatever
    // the pose.
    const Vector3 points[] = {
        pose.position + forward * 12 + cam->transform().Right() * 2,
        pose.position + forward * 3 - cam->transform().Up() * 1.5f,
        pose.position - forward * 6 + cam->transform().Right() * 1,  // behind the camera
    };
    for (const Vector3& p : points) {
        SCOPED_TRACE(p.ToString());
        const Vector3 screen = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(screen), p);
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
        EXPECT_NEAR(screen.z, Vector3::Dot(p - pose.position, forward), kTol);
        // The round trip also holds behind the camera, but a ray starts at the near plane and goes
        // forward, so it cannot reach such a point.
        if (screen.z <= 0) continue;

        // The ray from that screen point starts on the near plane and passes through the point.
        const engine::Ray ray = cam->ScreenPointToRay(screen);
        EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, 0.5f, kTol);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, kTol);
        // The dot product is a distance only because the direction has length 1. GetPoint then
        // gives the ray's closest point to p, so a match means the ray passes through p.
        const float along = Vector3::Dot(p - ray.origin, ray.direction);
        EXPECT_GT(along, 0);
        ExpectNear(ray.GetPoint(along), p, 2e-3f);
        // Orthographic rays are parallel to the view direction, while perspective rays spread out.
        if (pose.orthographic) ExpectNear(ray.direction, forward);
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTripTest,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, false}, Pose{{3, 4, -5}, {20, -130, 10}, false},
                                           Pose{{0, 0, 0}, {0, 0, 0}, true}, Pose{{-2, 7, 1}, {-35, 60, 0}, true}),
                         [](const ::testing::TestParamInfo<Pose>& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores; the index keeps two poses of one kind apart, as in
                             // Perspective0 and Perspective1.
                             return std::string(info.param.orthographic ? "Orthographic" : "Perspective") +
                                    std::to_string(info.index);
                         });

// The order among cameras is the order in which they became enabled and active, not the order of
// creation.
TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // This string is the object's name; the tag is left at its default.
    MakeCamera("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);

    Camera* disabled = MakeCamera("Disabled", "MainCamera");
    disabled->SetEnabled(false);
    Camera* inactive = MakeCamera("Inactive", "MainCamera");
    inactive->gameObject().SetActive(false);
    Camera* first = MakeCamera("First", "MainCamera");
    Camera* second = MakeCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    // The untagged camera, First and Second are counted; the disabled and the inactive one are
    // not.
    EXPECT_EQ(Camera::AllCameras().size(), 3u);

    disabled->SetEnabled(true);  // enabled later: comes after the others
    EXPECT_EQ(Camera::Main(), first);
    // The tag is looked at when Main() is called, so retagging takes effect at once.
    first->gameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), second);
    // The camera leaves the list immediately, and the pointer 'second' must not be used from here
    // on.
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Camera::Main(), disabled);
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    inactive->gameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), inactive);
}

TEST_F(CameraTest, RecordsWhatItRendersAfterTheLateUpdates) {
    Camera* cam = MakeCamera();
    // Frame 0 stands for a camera that has not rendered yet.
    EXPECT_EQ(cam->LastRendered().frame, 0);
    cam->transform().SetPosition({1, 2, 3});
    cam->SetFieldOfView(40);
    Frames(2);
    EXPECT_EQ(cam->LastRendered().frame, engine::Time::FrameCount());
    ExpectNear(cam->LastRendered().position, {1, 2, 3});
    EXPECT_FLOAT_EQ(cam->LastRendered().fieldOfView, 40);

    cam->SetEnabled(false);
    cam->SetFieldOfView(70);
    Frames(1);
    // The record still holds 40 although the camera itself is now set to 70.
    EXPECT_FLOAT_EQ(cam->LastRendered().fieldOfView, 40);  // a disabled camera does not render
}

}  // namespace

namespace {
class CameraScreenTest : public testing_support::WorldTest {};

TEST_F(CameraScreenTest, FollowsTheScreenUnlessGivenItsOwnSize) {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    // The resolution changes after the camera exists, so the camera has to follow the screen and
    // not keep a size from its creation.
    engine::Screen::SetResolution(800, 600);
    EXPECT_FLOAT_EQ(cam->PixelRect().width, 800.0f);
    EXPECT_FLOAT_EQ(cam->Aspect(), 800.0f / 600.0f);
    // A size of its own cuts the camera off from the screen until UseScreenSize is called.
    cam->SetScreenSize({100, 50});
    EXPECT_FLOAT_EQ(cam->PixelRect().height, 50.0f);
    cam->UseScreenSize();
    EXPECT_FLOAT_EQ(cam->PixelRect().height, 600.0f);
}
}  // namespace
