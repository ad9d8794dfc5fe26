/*
 * Drives a complete camera rig frame by frame and checks how the manager picks, switches and
 * blends its modes. Several tests add a RecordingMode, whose hooks append to a list held by the
 * fixture, so both the order of calls and the final camera position can be compared. Control runs
 * from SetMode through the mode hooks, then through Frames or Seconds, before CamPos is read. The
 * last fixture builds a small scene of its own, because it needs a rig without a target and with
 * two modes of one type.
 */
#include <stdexcept>

#include "camera/CameraConfigs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/camera/RigTestSupport.h"

using camera_test::RigTest;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Records the order in which the rig calls it.
class RecordingMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::Debug; }
    void Init() override {
        CameraMode::Init();
        calls->push_back("Init");
    }
    // Stores the object's active state at the moment of the call, which lets a test tell whether
    // activation came before the hook.
    void OnActivate() override { calls->push_back(std::string("OnActivate:") + (gameObject().ActiveSelf() ? "on" : "off")); }
    void OnDeactivate() override { calls->push_back("OnDeactivate"); }
    void Reset() override { calls->push_back("Reset"); }
    void FixedStepUpdate() override { calls->push_back("Fixed"); }
    void GameUpdate() override {
        // The input flag is read during the call, so the entry shows whether input was refilled
        // earlier in the same frame.
        calls->push_back(InputManager::Instance()->IsValid ? "Game(input refilled)" : "Game");
    }
    void PostUpdate() override {
        calls->push_back("Post");
        // A fixed position gives the blend tests a target that does not move. The call is recorded
        // even when there is no camera.
        if (engine::Camera* cam = Cam()) cam->transform().SetPosition(pose);
    }
    // Has to be set before the first hook runs, since the hooks use it unchecked. AddRecordingMode
    // sets it after AddComponent, so Init must not be called from within AddComponent.
    std::vector<std::string>* calls = nullptr;
    Vector3 pose{0, 0, -10};
};

class CameraManagerTest : public RigTest {
protected:
    RecordingMode* AddRecordingMode() {
        // A mode added after the rig came up: passed to SetMode directly, like a pooled mode.
        auto* go = engine::GameObject::Create("Recording", &rig.root->transform());
        auto* m = go->AddComponent<RecordingMode>();
        m->calls = &calls;
        return m;
    }
    std::vector<std::string> calls;
};

TEST_F(CameraManagerTest, StartsInTheThirdPersonModeWithoutABlendAndEveryOtherModeInactive) {
    EXPECT_EQ(rig.manager->GetCurrentCameraMode(), rig.thirdPerson.Get());
    EXPECT_FALSE(rig.manager->InTransition());
    EXPECT_TRUE(rig.thirdPerson->gameObject().ActiveSelf());
    EXPECT_FALSE(rig.thirdPersonBig->gameObject().ActiveSelf());
    EXPECT_FALSE(rig.vehicle->gameObject().ActiveSelf());
    EXPECT_EQ(rig.manager->Modes().size(), 5u);  // on foot, big, vehicle, fly, dead
    EXPECT_EQ(CameraManager::Instance(), rig.manager.Get());
}

// The fast flag passed with the refused switch is dropped too: FastTranslation stays false.
TEST_F(CameraManagerTest, SwitchingToTheCurrentModeChangesNothing) {
    Frames(5);
    rig.manager->SetMode(Modes2::Type::ThirdPerson, true);
    EXPECT_FALSE(rig.manager->FastTranslation);
    EXPECT_FALSE(rig.manager->InTransition());
}

TEST_F(CameraManagerTest, ASwitchCallsTheModeHooksInOrderAndActivatesItsObjectBeforeOnActivate) {
    RecordingMode* m = AddRecordingMode();
    rig.manager->SetMode(m, false);
    // Guards the indexing below. Further calls after the first three are allowed.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Init");
    EXPECT_EQ(calls[1], "OnActivate:on");
    EXPECT_EQ(calls[2], "Reset");
    EXPECT_FALSE(rig.thirdPerson->gameObject().ActiveSelf());
}

TEST_F(CameraManagerTest, OneFrameRunsPhysicsStepsThenInputThenModeThenPlacement) {
    RecordingMode* m = AddRecordingMode();
    rig.manager->SetMode(m, false);
    // Drops the calls made by the switch itself, leaving just those of the frame under test.
    calls.clear();
    Frames(1, 0.04f);  // two physics steps of 0.02 s
    const std::vector<std::string> expected = {"Fixed", "Fixed", "Game(input refilled)", "Post"};
    EXPECT_EQ(calls, expected);
}

TEST_F(CameraManagerTest, AZeroFrameTimeSkipsPlacementButTheBlendAndEffectsStillRunWithoutNaN) {
    RecordingMode* m = AddRecordingMode();
    Frames(3);
    rig.manager->SetMode(m, false);
    // One frame with time puts the camera between the two poses, so the pause falls inside a
    // running blend.
    Frames(1);
    ASSERT_TRUE(rig.manager->InTransition());
    const long long effectsBefore = rig.effects->PostUpdateCount();
    const Vector3 before = CamPos();
    calls.clear();
    Frames(1, 0.0f);
    // The mode did not place the camera in this frame, yet the effects count below still goes up
    // by one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Post"), 0);
    EXPECT_TRUE(camera_test::Finite(CamPos()));
    EXPECT_NEAR((CamPos() - before).Magnitude(), 0.0f, 1e-5f);
    EXPECT_TRUE(rig.manager->InTransition());  // held, not ended, by the paused frame
    EXPECT_EQ(rig.effects->PostUpdateCount(), effectsBefore + 1);
    Frames(1);
    EXPECT_GT((CamPos() - before).Magnitude(), 0.01f);  // and blends on once time runs
}

TEST_F(CameraManagerTest, TheBlendTakesMostOfTheWayOnItsFirstFrameAndCallsBackOnceWhenDone) {
    RecordingMode* m = AddRecordingMode();
    Frames(3);
    int finished = 0;
    // Counts the calls instead of setting a flag, so a second call would show.
    rig.manager->RegisterTransitionCallback([&] { ++finished; });
    const Vector3 start = CamPos();
    rig.manager->SetMode(m, false);
    Frames(1);
    const float total = (m->pose - start).Magnitude();
    const float left = (m->pose - CamPos()).Magnitude();
    // Smoothing time 0.05 x 0.5 = 0.025 s on the first frame: x = 80 dt, the share left is
    // (1 + x) / (1 + x + 0.48 x^2 + 0.235 x^3). With the full 0.5 s nearly everything would be left.
    const float x = 80.0f / 60.0f;
    EXPECT_NEAR(left / total, (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x), 0.01f);
    // Far longer than the blend, so a callback repeated in later frames would be counted as well.
    Seconds(3);
    EXPECT_FALSE(rig.manager->InTransition());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR((CamPos() - m->pose).Magnitude(), 0.0f, 0.05f);
}

TEST_F(CameraManagerTest, ASwitchDuringABlendStartsFromTheBlendedPoseWithTheNewProfile) {
    RecordingMode* m = AddRecordingMode();
    Frames(3);
    rig.manager->SetMode(m, false);
    // Leaves the camera between the two poses, where neither mode would have put it.
    Frames(2);
    const Vector3 blended = CamPos();
    rig.manager->SetMode(rig.thirdPerson.Get(), true);
    EXPECT_TRUE(rig.manager->FastTranslation);
    EXPECT_FLOAT_EQ(rig.manager->TransitionSpeed(), 0.2f);
    // The snapshot is the pose the camera showed, so the next frame starts there, not at the old mode.
    Frames(1, 1e-6f);
    EXPECT_NEAR((CamPos() - blended).Magnitude(), 0.0f, 0.05f);
}

TEST_F(CameraManagerTest, AMissingModeTypeIsAnErrorAndSwitchesNothing) {
    try {
        rig.manager->SetMode(Modes2::Type::RTS, false);
        // Reached only if SetMode returned normally; FAIL then leaves the test.
        FAIL() << "no error";
    } catch (const CameraManager::Error& e) {
        // Compared letter for letter, so the manager's text and this one have to change together.
        EXPECT_STREQ(e.what(), "Camera Manager not contains moode for 'RTS' mode type.");
    }
    EXPECT_EQ(rig.manager->GetCurrentCameraMode(), rig.thirdPerson.Get());
    // An unregistered type gives a different exception here than in SetMode, and callers that
    // catch one do not catch both by that alone.
    EXPECT_THROW(rig.manager->SetDefaultConfiguration(Modes2::Type::Orbit, "Default"), std::out_of_range);
    rig.manager->SetDefaultConfiguration(Modes2::Type::ThirdPersonBig, "BigFoot");
    EXPECT_EQ(rig.thirdPersonBig->DefaultConfiguration, "BigFoot");
}

TEST_F(CameraManagerTest, ActivatingAModeLoadsItsConfigurationBeforeOnActivateSelectsTheDefault) {
    // Set while the mode is still inactive. The name can be selected in OnActivate only if the
    // tables holding BigFoot are loaded by then.
    rig.thirdPersonBig->DefaultConfiguration = "BigFoot";
    rig.manager->SetMode(Modes2::Type::ThirdPersonBig, false);
    auto* config = rig.thirdPersonBig->gameObject().GetComponent<ThirdPersonConfigBIG>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetCurrentMode(), "BigFoot");
}

TEST_F(CameraManagerTest, SetModeNoneLeavesTheRigIdle) {
    Frames(2);
    rig.manager->SetMode(static_cast<CameraMode*>(nullptr), false);
    const Vector3 pos = CamPos();
    // Moving the target would drag along a camera that is still being driven. The position is
    // compared exactly because nothing may write it.
    target->transform().SetPosition({5, 0, 5});
    Frames(10);
    EXPECT_EQ(CamPos(), pos);
    rig.manager->ResetCameraMode();
    EXPECT_EQ(rig.manager->GetCurrentCameraMode(), rig.thirdPerson.Get());
}

TEST_F(CameraManagerTest, CrouchingRaisesTheHeadPointTo1Point2) {
    Frames(1);
    EXPECT_NEAR(rig.thirdPerson->GetTargetHeadPos().y, 1.6f, 1e-5f);  // "HeadOffset"
    input->crouch = true;
    // The crouch flag takes effect through a frame, after which the head height goes from 1.6 to
    // 1.2.
    Frames(1);
    EXPECT_NEAR(rig.thirdPerson->GetTargetHeadPos().y, 1.2f, 1e-5f);
}

TEST_F(CameraManagerTest, APointIsInTheFrustumWhenItsSmallCubeTouchesIt) {
    // With no rotation the camera looks along +z, so z = 10 is ahead and z = -10 behind. No frame
    // may run before the checks, as the rig would place the camera again.
    Cam().transform().SetPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
    EXPECT_TRUE(rig.manager->IsInCameraFrustrum({0, 0, 10}));
    EXPECT_FALSE(rig.manager->IsInCameraFrustrum({0, 0, -10}));
}

class CameraManagerCreation : public testing_support::WorldTest {};

TEST_F(CameraManagerCreation, WithoutATargetADummyIsFollowedAndASecondModeOfATypeIsLeftOut) {
    auto* root = engine::GameObject::Create("Rig");
    // Activation is held until the whole tree exists, so the manager comes up with both modes
    // already in place.
    engine::World::Current().HoldActivation();
    // The order matters: TP1 takes the third-person slot and TP2 is refused with the error checked
    // below.
    for (const char* name : {"TP1", "TP2"}) {
        auto* go = engine::GameObject::Create(name, &root->transform());
        go->AddComponent<ThirdPersonConfig>();
        go->AddComponent<ThirdPersonCameraMode>();
    }
    auto* managerObject = engine::GameObject::Create("Manager", &root->transform());
    managerObject->AddComponent<engine::Camera>();
    auto* manager = managerObject->AddComponent<CameraManager>();
    engine::World::Current().ReleaseActivation();
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Empty CameraTarget! Creating dummy one..."));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "TP2 is not registered"));
    ASSERT_TRUE(manager->CameraTarget);
    EXPECT_EQ(manager->CameraTarget->gameObject().Name(), "DummyTarget");
    EXPECT_EQ(manager->Modes().size(), 1u);
    EXPECT_EQ(manager->GetCurrentCameraMode(), nullptr);  // no start mode was set
    manager->SetMode(Modes2::Type::ThirdPerson, false);
    Frames(5);  // no collision component in this scene: the mode treats the view as free
    EXPECT_TRUE(camera_test::Finite(managerObject->transform().Position()));
}

}  // namespace
