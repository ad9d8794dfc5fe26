/*
 * Tests the character's animation controller on a physical body: its state choice, ground contact,
 * jumping, crouching, vehicle exits, and the parameters and hand targets it passes to the
 * animator. Mostly the driver feeds its input to the controller while Frames steps the world in
 * steps of kStep; where a test needs a single exact step, it switches the driver off and calls
 * Move itself. Most tests first run some frames so the body has settled on the ground. Results are
 * read from the controller's fields, the animator, the rigid body and the capsule.
 */
#include <gmock/gmock.h>

#include "character/AnimationController.h"
#include "character/AnimatorParameters.h"
#include "character/Player.h"
#include "weapons/TargetManager.h"
#include "character/ShootinIKHandler.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/character/BodyFixture.h"

using namespace engine;
using body_test::BodyTest;
namespace P = AnimatorParameters;

TEST_F(BodyTest, PlayerAnimatorControllerHasEveryParameterAndTheNamedStates) {
    // Emptied first so that the error count below covers this load alone.
    Log::Clear();
    auto controller = AnimatorController::LoadUncached(content::kPlayerAnimator);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    for (std::string_view name : P::kNames) {
        SCOPED_TRACE(std::string(name));
        // Parameters are looked up by the hash of their name, and a negative index means the asset
        // lacks that name. The list in code and the asset have to agree.
        EXPECT_GE(controller->ParameterIndex(AnimatorHash(name)), 0);
    }
    for (const char* state : {"Grounded", "RopeDrag", "Fail", "Death", "GetOut", "Seated"})
        EXPECT_GE(controller->FindState(0, AnimatorHash(state)), 0) << state;
    EXPECT_TRUE(controller->GetLayer(0).ikPass);
}

TEST_F(BodyTest, StateChoiceFollowsTheTable) {
    struct Case {
        const char* label;
        AnimState from;
        bool die, reset, crouch, aim, superFlying;
        AnimState expected;
    };
    // The flags are die, reset, crouch, aim and superFlying, in that order. Some rows set two at
    // once to fix the priority: the crouch row also aims and still expects Crouch, so crouching
    // outranks aiming.
    const Case cases[] = {
        {"die beats everything", AnimState::Move, true, false, true, true, false, AnimState::Death},
        {"crouch", AnimState::Move, false, false, true, true, false, AnimState::Crouch},
        {"aim on foot", AnimState::Crouch, false, false, false, true, false, AnimState::MoveAim},
        {"no crouch while flying", AnimState::Fly, false, false, true, false, true, AnimState::Fly},
        {"aim while flying", AnimState::Fly, false, false, false, true, true, AnimState::FlyAim},
        {"back to the default", AnimState::MoveAim, false, false, false, false, false, AnimState::Move},
        {"death holds", AnimState::Death, false, false, false, false, false, AnimState::Death},
        {"reset leaves death", AnimState::Death, false, true, false, false, false, AnimState::Move},
        {"jump becomes flight", AnimState::Jump, false, false, false, false, true, AnimState::Fly},
        {"a jump on the ground ends there (ground check)", AnimState::Jump, false, false, true, false, false, AnimState::Move},
        {"vehicle state is not left here", AnimState::GetInOutVehicle, true, false, false, false, false, AnimState::GetInOutVehicle},
    };
    AnimationController* ac = Body();
    Frames(2, kStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One body serves all the cases, so the state, the default state and the flight flag are
        // written anew each time, and nothing carries over from the row before.
        ac->animState = c.from;
        ac->defAnimState = c.superFlying ? AnimState::Fly : AnimState::Move;
        ac->IsSuperFlying = c.superFlying;
        AnimationController::Input in;
        in.die = c.die;
        in.reset = c.reset;
        in.crouch = c.crouch;
        in.AttackState.Aim = c.aim;
        // With the driver off, the Move below is the one step that acts on this row's input.
        driver->SetEnabled(false);
        ac->Move(in);
        EXPECT_EQ(ac->animState, c.expected);
    }
}

TEST_F(BodyTest, SuperFlightEndingLeavesFlyOneStepLater) {
    AnimationController* ac = Body();
    driver->SetEnabled(false);
    Frames(2, kStep);
    ac->IsSuperFlying = true;
    ac->Move({});
    EXPECT_EQ(ac->animState, AnimState::Fly);
    ac->IsSuperFlying = false;
    ac->Move({});
    // The first step after the flag is cleared still reports Fly, and the second falls back to
    // Move. Code that reads the state right after a flight ends has to allow for this.
    EXPECT_EQ(ac->animState, AnimState::Fly);
    ac->Move({});
    EXPECT_EQ(ac->animState, AnimState::Move);
}

TEST_F(BodyTest, FastRiseKeepsTheGroundFlagAndALandingIsReportedOnce) {
    AnimationController* ac = Body({0, 3, 0});
    int landings = 0;
    Vector3 landingVelocity;
    ac->OnFallImpactCallback = [&](const Vector3& v) {
        ++landings;
        landingVelocity = v;
    };
    Frames(60, kStep);  // falls 3 units and stands
    EXPECT_EQ(landings, 1);
    EXPECT_LT(landingVelocity.y, -5);  // sampled before the impact step, in local axes
    EXPECT_TRUE(ac->AnimOnGround);

    // Rising at 6 or more (half the jump power): the flag stays, whatever the sensor says.
    driver->before = [&] { ac->rbody->SetVelocity({0, 8, 0}); };
    // Both values are tried against the sensor: false while the body is still at the ground, then
    // true with the body moved up to a height of 5. Neither may change during a fast rise.
    ac->AnimOnGround = false;
    Frames(1, kStep);
    EXPECT_FALSE(ac->AnimOnGround);
    ac->AnimOnGround = true;
    ac->rbody->MovePosition({0, 5, 0});
    Frames(1, kStep);
    EXPECT_TRUE(ac->AnimOnGround);
    // The hook captures a local variable by reference, so it is removed before that variable goes
    // out of scope.
    driver->before = nullptr;
    EXPECT_EQ(landings, 1);
}

TEST_F(BodyTest, FrictionIsHighStandingStillAndZeroWithInput) {
    AnimationController* ac = Body();
    Frames(5, kStep);
    // High friction keeps a standing body from sliding. With movement input it would act against
    // the motion, so a single step has to swap the material, and another has to swap it back.
    EXPECT_EQ(ac->coll->Material().dynamicFriction, ac->advancedSettings.highFrictionMaterial.dynamicFriction);
    driver->input.camMove = {0, 0, 1};
    Frames(1, kStep);
    EXPECT_EQ(ac->coll->Material().dynamicFriction, ac->advancedSettings.zeroFrictionMaterial.dynamicFriction);
    EXPECT_EQ(ac->rbody->Constraints(), 80u);  // rotation X and Z frozen
    driver->input.camMove = {};
    Frames(1, kStep);
    EXPECT_EQ(ac->coll->Material().dynamicFriction, ac->advancedSettings.highFrictionMaterial.dynamicFriction);
}

TEST_F(BodyTest, CanJumpTable) {
    struct Case {
        const char* label;
        std::function<void(BodyTest&, AnimationController&)> arrange;
        bool jumps;
    };
    // The first row is the case where all conditions hold; the others each break one of them. The
    // ceiling is 0.2 thick around 2.1, so its underside is at 2.0, just above the 1.8 high
    // capsule.
    const Case cases[] = {
        {"standing in Grounded", [](BodyTest&, AnimationController&) {}, true},
        {"0.2 s after touching down", [](BodyTest&, AnimationController& ac) { ac.lastAirTime = Time::GameTime() - 0.2f; }, false},
        {"under a low ceiling",
         [](BodyTest& t, AnimationController&) { t.Box("Ceiling", {0, 2.1f, 0}, {4, 0.2f, 4}, "Terrain"); }, false},
        {"while aiming", [](BodyTest&, AnimationController& ac) { ac.animState = AnimState::MoveAim; }, false},
        {"while crouching", [](BodyTest&, AnimationController& ac) { ac.animState = AnimState::Crouch; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rebuilds the fixture for each row, so that a ceiling or a changed state from the
        // previous one is gone.
        TearDown();
        SetUp();
        AnimationController* ac = Body();
        Frames(30, kStep);
        c.arrange(*this, *ac);
        // Asked straight after the arrangement, with no step in between that could overwrite the
        // values just set.
        EXPECT_EQ(ac->CanJump(), c.jumps);
    }
}

TEST_F(BodyTest, JumpStartsOnceAndRaisesTheJumpEvent) {
    AnimationController* ac = Body();
    int jumps = 0;
    ac->JumpEvent.Add([&] { ++jumps; });
    Frames(30, kStep);
    // The flag stays set for all the following steps, like a held button, so a second count would
    // mean that the jump had restarted in the air.
    driver->input.jump = true;
    Frames(1, kStep);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(ac->animState, AnimState::Jump);
    // The upward speed is set to the jump power; the tolerance leaves room for what gravity takes
    // off during the step.
    EXPECT_NEAR(ac->rbody->Velocity().y, ac->jumpPower, 0.5f);
    Frames(5, kStep);  // still held: in the air it cannot start again
    EXPECT_EQ(jumps, 1);
}

TEST_F(BodyTest, ParametersAfterOneStep) {
    AnimationController* ac = Body();
    // Lets the body come to rest on the ground first, which the OnGround check below relies on.
    Frames(10, kStep);
    driver->SetEnabled(false);
    AnimationController::Input in;
    in.inputMove = {0.5f, 1, 0};
    // The camera-relative direction drives the walking, while inputMove holds the raw stick.
    // Giving them different sideways values shows which one the strafe parameter takes.
    in.camMove = {0, 0, 1};
    in.sprint = true;
    in.reset = true;
    in.die = true;  // set last: it wins over reset
    in.AttackState.Aim = true;
    in.AttackState.RangedAttackState = RangedAttackState::Shoot;
    in.AttackState.RangedWeaponType = RangedWeaponType::AssaultRifle;
    ac->Move(in);
    Animator& a = *ac->MainAnimator;
    EXPECT_TRUE(a.GetBool(P::StrafeHash));
    EXPECT_FLOAT_EQ(a.GetFloat(P::StrafeDirHash), 0.5f);  // aiming: the raw stick
    EXPECT_TRUE(a.GetBool(P::SprintHash));
    EXPECT_TRUE(a.GetBool(P::IsMovingHash));
    EXPECT_TRUE(a.GetBool(P::OnGroundHash));
    EXPECT_TRUE(a.GetBool(P::DieHash));
    EXPECT_FALSE(a.GetBool(P::ResetHash));
    EXPECT_TRUE(a.GetBool(P::RangedWeaponShootHash));
    EXPECT_FALSE(a.GetBool(P::RangedWeaponRechargeHash));
    EXPECT_EQ(a.GetInteger(P::RangedWeaponTypeHash), static_cast<int>(RangedWeaponType::AssaultRifle));
    // Damping moves the value only part of the way in one step, so it has to lie strictly between
    // 0 and 1.
    EXPECT_GT(a.GetFloat(P::ForwardHash), 0);  // damped toward 1
    EXPECT_LT(a.GetFloat(P::ForwardHash), 1);
    EXPECT_FALSE(a.GetBool(P::DoMeleeHash));
    EXPECT_FALSE(a.GetBool("DoSmash"));
}

TEST_F(BodyTest, SmashWithNobodyInFrontMeleeWithARobotThere) {
    AnimationController* ac = Body();
    auto* smash = GameObject::Create("SmashTemplate");
    ac->SmashPrefab = Ref<GameObject>(smash);
    auto* targeting = GameObject::Create("TargetManager")->AddComponent<TargetManager>();
    Frames(5, kStep);
    ac->isPlayer = true;  // only the player's swing hides the crosshair
    // Idle already counts as a request to strike here; None is the value that ends it.
    driver->input.AttackState.MeleeAttackState = MeleeAttackState::Idle;
    Frames(1, kStep);
    ac->isPlayer = false;
    Animator& a = *ac->MainAnimator;
    EXPECT_TRUE(a.GetBool("DoSmash"));
    EXPECT_FALSE(a.GetBool(P::DoMeleeHash));
    EXPECT_FALSE(ac->useIKLook);
    EXPECT_TRUE(targeting->HideCrosshair);

    // The box is 1 deep around z = 2.5, so its front is 2 units ahead of the body. The attack
    // input is unchanged, so the switch from smash to melee is due to the robot alone.
    Box("Robot", {0, 1, 2.5f}, {1, 2, 1}, "Default", "Robot");
    Frames(1, kStep);
    EXPECT_FALSE(a.GetBool("DoSmash"));
    EXPECT_TRUE(a.GetBool(P::DoMeleeHash));
    EXPECT_TRUE(ac->useIKLook);
    EXPECT_TRUE(ac->meleePerformed);

    // Ending the request must clear both the animator's flag and the controller's own record of
    // the strike.
    driver->input.AttackState.MeleeAttackState = MeleeAttackState::None;
    Frames(1, kStep);
    EXPECT_FALSE(a.GetBool(P::DoMeleeHash));
    EXPECT_FALSE(ac->meleePerformed);
}

TEST_F(BodyTest, CrouchShrinksTheCapsuleAtFourUnitsPerSecond) {
    AnimationController* ac = Body();
    Frames(5, kStep);
    driver->input.crouch = true;
    Frames(5, kStep);  // 0.1 s: 0.4 of the 0.72 to lose
    // Five steps of 0.02 s at 4 units per second take off 0.4, which leaves 1.4.
    EXPECT_NEAR(ac->capsule->Height(), 1.8f - 0.4f, 1e-3f);
    Frames(20, kStep);
    // The full loss of 0.72 takes 0.18 s. After 0.5 s in all, the height must have stopped at 1.8
    // x 0.6 = 1.08 and not shrunk further.
    EXPECT_NEAR(ac->capsule->Height(), 1.8f * 0.6f, 1e-4f);
}

TEST_F(BodyTest, ResetWhileSuperFlyingRunsTheFlightsStop) {
    AnimationController* ac = Body();
    Frames(5, kStep);
    int stops = 0;
    // The controller leaves the flight's own clean-up to this callback, so counting the calls
    // shows whether Reset ran it.
    ac->StopSuperFlyBookkeeping = [&] { ++stops; };
    ac->IsSuperFlying = true;
    ac->Reset();
    EXPECT_FALSE(ac->IsSuperFlying);
    EXPECT_EQ(stops, 1);
    ac->Reset();  // not flying: nothing to stop
    EXPECT_EQ(stops, 1);
    // Whatever came before, a reset leaves the body counted as grounded and without forward
    // movement.
    EXPECT_TRUE(ac->AnimOnGround);
    EXPECT_EQ(ac->forwardAmount, 0);
}

TEST_F(BodyTest, SpeedCheckIsOnlyNeededWhileGettingInOrOutOnTheGround) {
    AnimationController* ac = Body();
    Frames(5, kStep);
    EXPECT_FALSE(ac->NeedSpeedCheckInCurrentState());
    ac->isGetinOutState = true;
    EXPECT_TRUE(ac->NeedSpeedCheckInCurrentState());
    // Flight takes precedence: the getting-in flag is still set, yet the check is no longer
    // needed.
    ac->IsSuperFlying = true;
    EXPECT_FALSE(ac->NeedSpeedCheckInCurrentState());
}

TEST_F(BodyTest, RootMotionWalksTheBodyForward) {
    AnimationController* ac = Body();
    Frames(5, kStep);
    driver->input.camMove = {0, 0, 1};
    driver->input.inputMove = {0, 1, 0};
    driver->input.sprint = true;
    Frames(100, kStep);  // 2 s: Forward reaches 1, the run clip's 5.5 per second
    const Vector3 p = ac->transform().Position();
    // At 5.5 per second, 2 seconds would give 11 units. The lower bound of 7 allows for the time
    // that Forward needs to build up from 0.
    EXPECT_GT(p.z, 7);
    EXPECT_NEAR(p.x, 0, 0.2f);
    EXPECT_NEAR(p.y, 0, 0.1f);
    EXPECT_TRUE(ac->AnimOnGround);
}

TEST_F(BodyTest, ColliderThatIsNotACapsuleIsReported) {
    auto* root = GameObject::Create("Box body");
    root->AddComponent<BoxCollider>(Vector3(1, 2, 1));
    root->AddComponent<Rigidbody>();
    content::AddAnimationParts(*root);
    // The wrong collider type must end in a logged error, not a crash, because the capsule is
    // needed later for crouching and friction.
    root->GetComponent<AnimationController>()->Initialization();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, " collider cannot be cast to CapsuleCollider"));
}

namespace {
// Builds a body that also has the player's parts, which the vehicle tests need. It replaces the
// fixture's driver pointer, so after a second call the driver of the newest body is the one in
// use.
AnimationController* PlayerBody(BodyTest& t) {
    auto* root = GameObject::Create("PlayerBody");
    content::BuildHumanoid(*root, true);
    content::AddPlayerParts(*root);
    auto* ac = root->GetComponent<AnimationController>();
    ac->Initialization();
    t.driver = root->AddComponent<body_test::MoveDriver>();
    t.driver->controller = Ref<AnimationController>(ac);
    return ac;
}
}  // namespace

TEST_F(BodyTest, ExitHandsTheBodyBackAfterSeventyPercentOfTheClip) {
    AnimationController* ac = PlayerBody(*this);
    Frames(2, kStep);
    ac->MainAnimator->Play("Seated", 0, 0);  // a 1 s clip
    Frames(2, kStep);
    auto* player = ac->gameObject().GetComponent<Player>();
    // Switched off by hand, as for someone seated in a vehicle, so the last check passes only if
    // the exit switches it on again.
    player->SetEnabled(false);
    ac->GetInOutVehicle(VehicleType::Car, false, false, true, false, false);
    EXPECT_TRUE(ac->IsGettingInOrOut());
    EXPECT_TRUE(ac->MainAnimator->GetBool(P::GetOutHash));
    EXPECT_TRUE(ac->MainAnimator->GetBool(P::CharacterLeftFromVehicleHash));
    // The limit of 0.7 s lies between the two checks: 34 steps give 0.68 s and 36 give 0.72 s.
    Frames(34, kStep);  // 0.68 s
    EXPECT_TRUE(ac->IsGettingInOrOut());
    Frames(2, kStep);
    EXPECT_FALSE(ac->IsGettingInOrOut());
    EXPECT_TRUE(player->Enabled());
}

TEST_F(BodyTest, HelicopterAirJumpForcesTheExitWithoutTheJumpFlag) {
    struct Case {
        VehicleType type;
        bool forceGet, jumpOut, onGround;
    };
    const Case cases[] = {
        {VehicleType::Copter, true, false, false},
        {VehicleType::Car, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        AnimationController* ac = PlayerBody(*this);
        Frames(2, kStep);
        // Both rows pass the same flags, so the vehicle type alone decides between a forced exit
        // for the helicopter and a jump out for the car.
        ac->GetInOutVehicle(c.type, false, false, false, true, true);
        Animator& a = *ac->MainAnimator;
        EXPECT_EQ(a.GetBool(P::ForceGetHash), c.forceGet);
        EXPECT_EQ(a.GetBool(P::JumpOutHash), c.jumpOut);
        EXPECT_EQ(a.GetBool(P::OnGroundHash), c.onGround);
        Destroy(&ac->gameObject());
        // Gives the destruction a frame to take effect before the next body is built in the same
        // place.
        Frames(1, kStep);
    }
}

TEST_F(BodyTest, LeftHandFollowsTheWeaponOnlyWhileAiming) {
    AnimationController* ac = Body();
    auto* ik = ac->gameObject().AddComponent<ShootinIKHandler>();
    auto* target = GameObject::Create("Grip");
    target->transform().SetPosition({0.3f, 1.3f, 0.5f});
    // The target is set before any aiming, so the zero weight that follows is due to the pose and
    // not to a missing target.
    ik->leftIKHandTarget = Ref<Transform>(&target->transform());
    Frames(3, kStep);
    Animator& a = *ac->MainAnimator;
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);  // standing: no hand pose
    driver->input.AttackState.Aim = true;
    driver->input.AttackState.RangedAttackState = RangedAttackState::Shoot;
    Frames(2, kStep);
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::LeftHand), target->transform().Position());
    // Aim stays set here. Reloading by itself has to release the hand, which then follows the clip
    // again.
    driver->input.AttackState.RangedAttackState = RangedAttackState::Recharge;  // reloading: off
    Frames(2, kStep);
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
}

TEST_F(BodyTest, CapeComesBackAfterItsFramesNotInTheSameFrame) {
    auto* go = GameObject::Create("Cape");
    auto* cloth = go->AddComponent<Cloth>();
    // Inactive while the component is added, so that its enable step runs at the SetActive(true)
    // below, when the cloth can already be found.
    go->SetActive(false);
    auto* resetter = go->AddComponent<CloakResetter>();  // finds the cloth when it is enabled
    go->SetActive(true);  // enabled: the cloth is switched off
    EXPECT_FALSE(cloth->Enabled());
    Frames(1, kStep);
    EXPECT_FALSE(cloth->Enabled());
    // The cloth has to stay off for one whole frame and come back in the second; switching it off
    // and on within the same frame would not count as a restart here.
    Frames(1, kStep);
    EXPECT_TRUE(cloth->Enabled());
    EXPECT_TRUE(resetter->reseted);
    EXPECT_EQ(resetter->cloak.Get(), cloth);
}

TEST_F(BodyTest, LandingAgainstAWallSettlesOnTheGround) {
    Box("Wall", {0, 2, 0.75f}, {4, 4, 0.3f}, "Terrain");  // 0.6 in front: the snap's forward probe hits it
    AnimationController* ac = Body({0, 1.5f, 0});
    // Three seconds are plenty for a fall of 1.5 units, so the height below is the final one. The
    // ground flag alone would not reveal a body held slightly above the floor, hence the check on
    // the height as well.
    Frames(150, kStep);
    EXPECT_TRUE(ac->AnimOnGround);
    EXPECT_NEAR(ac->transform().Position().y, 0, 0.03f);  // not hovering up to 0.3 above
}
