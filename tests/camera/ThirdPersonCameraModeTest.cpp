/*
 * Runs the third person camera on the shared test rig and checks where it ends up once it has had
 * time to settle. A test changes configuration values, look or move input, or the target's
 * position, steps the rig with Seconds or Frames, then reads the camera or the mode's own state.
 * Order matters: look input is ignored for the first second after a switch, so tests that need a
 * response to input wait or run past that second.
 */
#include <cmath>

#include "camera/AutoAim.h"
#include "camera/CameraConfigs.h"
#include "engine/math/Mathf.h"
#include "tests/camera/RigTestSupport.h"

using camera_test::Finite;
using camera_test::RigTest;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kDeg = engine::Mathf::Rad2Deg;

// Stands in for the game's source of aim targets. The target is held by Ref and read anew on each
// call, and the zero offset makes the turn aim at the target's own origin.
class AimSource : public engine::Behaviour, public camera::IAutoAimSource {
public:
    bool UseAutoAim() const override { return use; }
    engine::Transform* AutoAimTarget() const override { return target.Get(); }
    Vector3 TargetLocalOffset() const override { return Vector3::Zero(); }
    bool use = true;
    engine::Ref<engine::Transform> target;
};

class ThirdPersonTest : public RigTest {
protected:
    ThirdPersonConfig& Config() { return *rig.thirdPerson->gameObject().GetComponent<ThirdPersonConfig>(); }
    // Writes to the "Default" sub-mode alone; values of other sub-modes such as
    // "SuperFlyNearWalls" stay as they were.
    void SetAll(const char* key, float value) { Config().SetFloat("Default", key, value); }
    float YawDeg() { return rig.thirdPerson->Yaw() * kDeg; }
    // The mode's pitch is negative when looking down, so the sign is flipped to make downward
    // angles positive.
    float PitchDownDeg() { return -rig.thirdPerson->Pitch() * kDeg; }
};

TEST_F(ThirdPersonTest, FollowsBehindTheTargetAtTheConfiguredDistance) {
    Seconds(2);
    const Vector3 cam = CamPos();
    EXPECT_TRUE(Finite(cam));
    EXPECT_LT(cam.z, -1.5f);  // behind the target, which faces +z
    // From the look-at point: the target raised by the offset the game's configuration gives.
    const Vector3 lookAt = Config().GetVector3("TargetOffset");
    EXPECT_NEAR((cam - lookAt).Magnitude(), Config().GetFloat("Distance"), 0.05f);
    EXPECT_FLOAT_EQ(Cam().FieldOfView(), 60.0f);
}

TEST_F(ThirdPersonTest, LookInputHasNoEffectForTheFirstSecondAfterASwitch) {
    input->rotate = Vector2(0.05f, 0);
    Seconds(0.9f);
    EXPECT_NEAR(YawDeg(), 0.0f, 1e-3f);
    // Brings the total to 1.2 s with the same input still held, so the yaw seen here comes from
    // the last 0.2 s or so.
    Seconds(0.3f);
    EXPECT_GT(std::fabs(YawDeg()), 1.0f);
}

TEST_F(ThirdPersonTest, PitchStaysInsideTheConfiguredLimits) {
    struct Case { const char* subMode; float look; float limit; };
    // Positive look input ends at the negative, upward limit. The second sub-mode has narrower
    // limits, which shows that they are read per sub-mode.
    const Case cases[] = {{"Default", 1, -80}, {"Default", -1, 80}, {"SuperFlyNearWalls", 1, -50}, {"SuperFlyNearWalls", -1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subMode) + " " + std::to_string(c.look));
        rig.thirdPerson->SetCameraConfigMode(c.subMode);
        input->rotate = Vector2(0, c.look);
        // Long enough to outlast a first second without input and still reach the limit.
        Seconds(1.5f);
        EXPECT_NEAR(PitchDownDeg(), c.limit, 0.5f);
        rig.thirdPerson->SetCameraConfigMode("Default");
    }
}

TEST_F(ThirdPersonTest, TheFollowedPointStaysInsideTheDeadZoneAndIsPulledToItsEdgeOutside) {
    Config().SetVector2("Default", "DeadZone", {2, 1});
    SetAll("Spring", 0.05f);
    Seconds(1.5f);
    // Across the view (x), 1.5 is inside the half-width of 2.
    target->transform().SetPosition({1.5f, 0, 0});
    Seconds(1);
    EXPECT_NEAR(rig.thirdPerson->FollowedPoint().x, 0.0f, 1e-4f);
    // 5 across: pulled to the edge, 2 short of the target.
    target->transform().SetPosition({5, 0, 0});
    Seconds(2);
    // The target at 5 minus the half-width 2 gives 3. The tolerance is wider than for the resting
    // case because the spring is still easing toward that edge.
    EXPECT_NEAR(rig.thirdPerson->FollowedPoint().x, 3.0f, 0.15f);
}

TEST_F(ThirdPersonTest, WithoutSpringOrDeadZoneTheFollowedPointIsTheFilteredTarget) {
    Seconds(1);
    target->transform().SetPosition({0, 0, 3});
    Seconds(1);
    EXPECT_NEAR((rig.thirdPerson->FollowedPoint() - Vector3(0, 0, 3)).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(ThirdPersonTest, ANegativeDeadZoneOnTheFollowedPointGivesNoNaN) {
    Config().SetVector2("Default", "DeadZone", {-1, -1});
    Seconds(2);
    EXPECT_TRUE(Finite(rig.thirdPerson->FollowedPoint()));
    EXPECT_TRUE(Finite(CamPos()));
}

TEST_F(ThirdPersonTest, AZeroDistanceGivesNoNaN) {
    SetAll("Distance", 0);
    // The collision part has a minimum distance of its own, so it is zeroed too; otherwise the
    // camera might not get down to zero.
    rig.collision->Config()->SetFloat("Default", "MinDistance", 0);
    Seconds(2);
    EXPECT_TRUE(Finite(CamPos()));
    EXPECT_TRUE(std::isfinite(rig.thirdPerson->CurrentDistance()));
    // Turning at zero distance is tested separately, since a direction taken from camera to target
    // has no length there.
    input->rotate = Vector2(0.1f, 0.1f);
    Seconds(0.5f);
    EXPECT_TRUE(Finite(CamPos()));
}

TEST_F(ThirdPersonTest, RunningStraightAheadGivesNoSwingButRunningSidewaysDoes) {
    // Gets past the first second after the switch, so a missing swing cannot be put down to that
    // delay.
    Seconds(1.2f);
    input->move = Vector2(0, 1);
    for (int i = 0; i < 60; ++i) {
        target->transform().SetPosition(target->transform().Position() + Vector3(0, 0, 0.05f));
        Frames(1);
    }
    EXPECT_NEAR(YawDeg(), 0.0f, 1e-3f);
    input->move = Vector2(1, 0);
    for (int i = 0; i < 60; ++i) {
        target->transform().SetPosition(target->transform().Position() + Vector3(0.05f, 0, 0));
        Frames(1);
    }
    EXPECT_GT(YawDeg(), 1.0f);  // swings toward the movement
}

TEST_F(ThirdPersonTest, AutoAimTurnsForItsDurationThenWaitsForTheNextPress) {
    auto* aimTarget = engine::GameObject::Create("Enemy");
    aimTarget->transform().SetPosition({10, 1, 0});
    auto* source = engine::GameObject::Create("Targets")->AddComponent<AimSource>();
    source->target = &aimTarget->transform();
    camera::AutoAim::SetSource(source);
    rig.thirdPerson->AutoAimSensitivity = 5;
    Seconds(1.2f);
    input->aim = true;
    Frames(6);  // 0.1 s: still turning
    EXPECT_FALSE(rig.thirdPerson->AutoAimPerformed());
    // Makes 13 frames in all, about 0.22 s, by which time the turn has to be finished.
    Frames(7);
    EXPECT_TRUE(rig.thirdPerson->AutoAimPerformed());
    const Vector3 turned = Cam().transform().Forward();
    // The camera started out facing +z, with x near 0, and the enemy stands at +x, so a positive x
    // shows a turn toward it.
    EXPECT_GT(turned.x, 0.05f);
    Frames(10);  // held: no further turn than placement brings
    EXPECT_TRUE(rig.thirdPerson->AutoAimPerformed());
    input->aim = false;
    Frames(1);
    EXPECT_FALSE(rig.thirdPerson->AutoAimPerformed());
    // The source was registered through a static call, so its destruction must also clear that
    // registration.
    engine::DestroyImmediate(&source->gameObject());
    EXPECT_EQ(camera::AutoAim::Source(), nullptr);
}

TEST_F(ThirdPersonTest, TheBigTwinReadsItsOwnConfiguration) {
    auto* big = rig.thirdPersonBig->gameObject().GetComponent<ThirdPersonConfigBIG>();
    big->SetFloat("Default", "FOV", 75);
    rig.manager->SetMode(Modes2::Type::ThirdPersonBig, false);
    Seconds(2);
    EXPECT_EQ(rig.thirdPersonBig->Type(), Modes2::Type::ThirdPersonBig);
    EXPECT_NEAR(Cam().FieldOfView(), 75.0f, 1e-3f);
}

TEST_F(ThirdPersonTest, AWallBehindPullsTheCameraIn) {
    Seconds(1);
    // The wall is 0.2 thick around z = -1.5, which puts its near face at -1.4. The camera has to
    // end up in front of that face.
    Wall({0, 1.6f, -1.5f}, {20, 20, 0.2f});
    Seconds(4);
    EXPECT_LT(rig.thirdPerson->CollisionDistance(), 1.5f);
    EXPECT_GT(CamPos().z, -1.4f);
}

}  // namespace
