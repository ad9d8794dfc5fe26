/*
 * Checks four camera modes that each test creates for itself, next to those the rig already has.
 * Add puts a configuration and a mode on a new child of the rig, the test sets values through
 * ConfigOf, and the manager switches to the mode by pointer. After some time with input or a moved
 * target, the test compares the mode's ground, followed or orbit point, or the target's renderer,
 * with the limit it configured.
 */
#include <cmath>

#include "camera/CameraConfigs.h"
#include "camera/ToolkitCameraModes.h"
#include "engine/render/MeshRenderer.h"
#include "tests/camera/RigTestSupport.h"

using camera_test::Finite;
using camera_test::RigTest;
using engine::Vector2;
using engine::Vector3;

namespace {

// The toolkit modes, added beside the game's modes and switched to directly, as a tool would.
class ToolkitModesTest : public RigTest {
protected:
    // The configuration goes on the object before the mode, so the mode can find it from the
    // moment it is added. The new object hangs under the rig's root.
    template <class Mode, class Cfg>
    Mode* Add(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name, &rig.root->transform());
        go->AddComponent<Cfg>();
        return go->AddComponent<Mode>();
    }
    // Dereferences the lookup directly, so Cfg must be the type that was given to Add for this
    // mode.
    template <class Cfg>
    Cfg& ConfigOf(CameraMode* mode) { return *mode->gameObject().GetComponent<Cfg>(); }
};

TEST_F(ToolkitModesTest, StrategyCameraMovesWithTheKeysAndStaysInsideTheMap) {
    auto* rts = Add<RTSCameraMode, RTSConfig>("RTS");
    rig.manager->SetMode(rts, true);
    RTSConfig& c = ConfigOf<RTSConfig>(rts);
    c.SetBool("Default", "KeyMove", true);
    c.SetFloat("Default", "MoveSpeed", 10);
    c.SetVector3("Default", "MapCenter", Vector3::Zero());
    c.SetVector2("Default", "MapSize", Vector2(40, 40));
    // With movement at the screen border off, the key input is what moves the ground point.
    c.SetBool("Default", "ScreenBorderMove", false);
    Seconds(0.5f);
    input->move = Vector2(0, 1);  // forward
    Seconds(1);
    EXPECT_GT(rts->GroundPoint().z, 5.0f);
    // At speed 10 this would cover about 100 units, while a map 40 deep around the origin ends at
    // 20, so the point has to stop there.
    Seconds(10);  // far past the map's edge at z = 20
    EXPECT_NEAR(rts->GroundPoint().z, 20.0f, 1e-3f);
    EXPECT_TRUE(Finite(CamPos()));
}

TEST_F(ToolkitModesTest, RolePlayCameraHoldsInsideTheDeadZoneAndFollowsPastIt) {
    auto* rpg = Add<RPGCameraMode, RPGConfig>("RPG");
    RPGConfig& c = ConfigOf<RPGConfig>(rpg);
    c.SetVector2("Default", "DeadZone", Vector2(2, 2));
    // Without a spring the followed point does not trail behind, so 0.2 s is enough before each
    // check.
    c.SetFloat("Default", "Spring", 0);
    // A zero offset lets the followed point be compared with the target's position itself.
    c.SetVector3("Default", "TargetOffset", Vector3::Zero());
    rig.manager->SetMode(rpg, true);
    Seconds(0.5f);
    target->transform().SetPosition(Vector3(1, 0, 0));
    Seconds(0.2f);
    EXPECT_NEAR(rpg->FollowedPoint().x, 0.0f, 1e-4f);  // inside the dead zone
    target->transform().SetPosition(Vector3(5, 0, 0));
    Seconds(0.2f);
    // The target at 5 less the dead zone's 2 leaves 3.
    EXPECT_NEAR(rpg->FollowedPoint().x, 3.0f, 1e-3f);  // up to the dead zone's edge
    EXPECT_TRUE(Finite(CamPos()));
}

TEST_F(ToolkitModesTest, OrbitCameraKeepsItsPitchInsideTheLimitsAndItsDistance) {
    auto* orbit = Add<OrbitCameraMode, OrbitConfig>("Orbit");
    OrbitConfig& c = ConfigOf<OrbitConfig>(orbit);
    c.SetBool("Default", "DisableRotation", false);
    c.SetFloat("Default", "RotationSpeedY", 100);
    c.SetFloat("Default", "RotationYMin", -80);
    c.SetFloat("Default", "RotationYMax", -10);
    // Pan and zoom are switched off so that rotation is the one thing that changes the view; the
    // orbit distance must then stay as it was.
    c.SetBool("Default", "DisablePan", true);
    c.SetBool("Default", "DisableZoom", true);
    rig.manager->SetMode(orbit, true);
    Seconds(0.5f);
    // Read before the look input, as the reference for the distance after the turn.
    const float distance = orbit->Distance();
    input->rotate = Vector2(0, 50);  // far past the upper limit
    Seconds(1);
    const Vector3 offset = CamPos() - orbit->OrbitPoint();
    EXPECT_NEAR(offset.Magnitude(), distance, 1e-2f);
    // Ends the test on a bad position, because the pitch below is computed from it.
    ASSERT_TRUE(Finite(CamPos()));
    // The camera's direction from the orbit point keeps a pitch of at most 80 degrees.
    const float pitch = std::asin(std::abs(offset.y) / offset.Magnitude()) * engine::Mathf::Rad2Deg;
    EXPECT_LE(pitch, 80.5f);
}

}  // namespace

namespace {

TEST_F(ToolkitModesTest, FirstPersonHidesTheTargetsRenderersWhileCurrentAndShowsThemAfter) {
    // The body is made a child of the target, since the mode hides the renderers that belong to
    // its target.
    engine::GameObject* body = engine::GameObject::Create("Body", &target->transform());
    body->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    auto* fps = Add<FPSCameraMode, FPSConfig>("FPS");
    Seconds(0.1f);
    rig.manager->SetMode(fps, true);
    Seconds(0.1f);
    EXPECT_FALSE(renderer->Enabled()) << "the camera inside the body does not see it";
    rig.manager->SetMode(rig.thirdPerson.Get(), true);
    Seconds(0.1f);
    EXPECT_TRUE(renderer->Enabled());
    // Without "HideTarget" the body stays drawn.
    ConfigOf<FPSConfig>(fps).SetBool("Default", "HideTarget", false);
    rig.manager->SetMode(fps, true);
    Seconds(0.1f);
    EXPECT_TRUE(renderer->Enabled());
}

}  // namespace
