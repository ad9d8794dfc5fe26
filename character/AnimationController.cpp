/*
 * Sets up the controller's component links and runs the fixed order of one movement step, handing
 * the work to the parts that share its data. Initialization must find the components before the
 * animator is merged, since the merge starts from the animator found there. Move then takes a
 * request, lets flight, locomotion, climbing and the rope act on it, writes the animator's
 * parameters and finally returns the working velocity to the body. Reset clears the state and runs
 * one more Move so that the animator receives the cleared values.
 */
#include "character/AnimationController.h"

#include "camera/CameraManager.h"
#include "character/ClimbingSensors.h"
#include "character/WaterSensor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Vector3;

// ---------------------------------------------------------------------------------------------
// Initialisation

void AnimationController::Initialization() {
    ComponentInitialize();
    SetUpAnimator();
    if (CameraManager* cm = CameraManager::Instance(); cm && cm->UnityCamera)
        cameraTransform = engine::Ref<engine::Transform>(&cm->UnityCamera->transform());
}

void AnimationController::ComponentInitialize() {
    engine::GameObject& go = gameObject();
    rbody = engine::Ref<engine::Rigidbody>(go.GetComponent<engine::Rigidbody>());
    if (rbody) defaultDrag = rbody->Drag();
    coll = engine::Ref<engine::Collider>(go.GetComponent<engine::Collider>());
    driver_ = engine::Ref<IAnimatedPlayer>(go.GetComponentInParent<IAnimatedPlayer>());
    player = driver_ ? driver_->PlayerRef() : engine::Ref<Player>();
    // Links that are already set are kept here and below, so a repeated call does not replace a
    // sensor or animator assigned beforehand.
    if (!surfaceSensor) surfaceSensor = engine::Ref<SurfaceSensor>(go.GetComponentInChildren<SurfaceSensor>());
    isPlayer = static_cast<bool>(player);
    if (!MainAnimator) MainAnimator = engine::Ref<engine::Animator>(go.GetComponentInChildren<engine::Animator>());
    if (!climbingSensors) climbingSensors = engine::Ref<ClimbingSensors>(go.GetComponentInChildren<ClimbingSensors>());
    capsule = engine::Ref<engine::CapsuleCollider>(dynamic_cast<engine::CapsuleCollider*>(coll.Get()));
    if (capsule) {
        originalHeight = capsule->Height();
        // A centre at half the height puts the capsule's bottom at the object's origin: a height
        // of 1.8 gives a centre of 0.9.
        capsule->SetCenter(Vector3(0, originalHeight * 0.5f, 0));
    } else {
        engine::Log::Error(" collider cannot be cast to CapsuleCollider");
    }
    animatorHashesReady_ = true;  // the ids are compile-time constants (AnimatorParameters.h)
}

void AnimationController::SetUpAnimator() {
    engine::GameObject& go = gameObject();
    if (auto* own = go.GetComponent<engine::Animator>()) MainAnimator = engine::Ref<engine::Animator>(own);
    for (auto* a : go.GetComponentsInChildren<engine::Animator>(true)) {
        // The search also returns the controller's own animator, which must survive. The first
        // other one with an avatar hands it over before it is destroyed, so a single animator
        // drives the skeleton.
        if (a == MainAnimator.Get() || !a->HasAvatar()) continue;
        if (MainAnimator) MainAnimator->SetAvatar(a->GetAvatar());
        engine::Destroy(a);
        break;
    }
    UpdatePlayerStats();
}

// ---------------------------------------------------------------------------------------------
// One step

void AnimationController::FixedUpdate() {
    FUCounts += 1;
    if (UseSuperFly) AutoResetButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
}

void AnimationController::Move(const Input& in) {
    if (!MainAnimator) return;
    input = in;
    // Flight goes first because the later steps branch on IsSuperFlying.
    if (isPlayer) flight_.ManageSuperFlying();
    locomotion_.UpdateAnimState();
    // This follows the state update because CanClimb reads animState, and a vault found here
    // overrides the state just chosen.
    if (!IsSuperFlying) climbing_.CheckForObstacles();
    lookPos = input.lookPos;
    // From here to the end of the step this copy is the velocity in work. A velocity set directly
    // on the body in between is overwritten by the final write.
    if (rbody) velocity = rbody->Velocity();
    locomotion_.ConvertMoveInput();
    locomotion_.TurnTowardsCameraForward();
    locomotion_.ScaleCapsule();
    locomotion_.ApplyExtraTurnRotation();
    locomotion_.AnimOnGroundCheck();
    locomotion_.SetFriction();
    if (!AnimOnGround && !Swimming()) {
        if (!(isPlayer && IsSuperFlying)) locomotion_.HandleAirborneVelocities();
    } else if (locomotion_.ShouldStickToTheGround()) {
        if (!(isPlayer && IsSuperFlying)) locomotion_.HandleGroundedVelocities();
    }
    if (isPlayer && EnableClimbWalls && !IsSuperFlying) climbing_.WallClimbCheck();
    // The rope comes after the wall check, so a body that has just attached to a wall meets the
    // rope's stage already reset.
    if (isPlayer && (useRope || (IsSuperFlying && UseRopeWhileFlying)) && !(animState == AnimState::Fly && input.sprint))
        rope_.HandleStage();
    UpdateAnimator();
    if (rbody) rbody->SetVelocity(velocity);
}

// Contacts: a wall faced while hanging on it, a wall met on the rope, a static wall in flight.
void AnimationController::OnCollisionStay(const engine::Collision& collision) { climbing_.FaceWall(collision); }

void AnimationController::OnCollisionEnter(const engine::Collision& collision) {
    rope_.Contact(collision);
    flight_.ContactEnter(collision);
}

void AnimationController::OnCollisionExit(const engine::Collision& collision) { flight_.ContactExit(collision); }

// ---------------------------------------------------------------------------------------------
// Reset

void AnimationController::Reset() {
    if (MainAnimator) MainAnimator->StopPlayback();
    input.AttackState.Aim = false;
    input.crouch = input.jump = input.die = input.shootRope = false;
    AnimOnGround = true;
    animState = defAnimState;
    // Going through the setter rather than the field also returns the camera to its default
    // configuration.
    SetHasWall(false);
    strafeAmount = forwardAmount = turnAmount = 0;
    velocity = prevFallVelocity = Vector3::Zero();
    if (surfaceSensor) surfaceSensor->SetAboveGround(true);
    if (IsSuperFlying) {
        // Without the flight's own stop, its protections against knock-downs, the drag and the
        // effects' stop event would leak past the reset.
        StopSuperFlying();
        if (StopSuperFlyBookkeeping) StopSuperFlyBookkeeping();
    }
    Move(input);
}
