#pragma once
#include <vector>

#include "character/AnimationClimbing.h"
#include "character/AnimationControllerData.h"
#include "character/AnimationFlight.h"
#include "character/AnimationLocomotion.h"
#include "character/AnimationRope.h"
#include "character/AnimationVehicleEntry.h"
#include "common/VehicleType.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

// Turns one movement request per physics step into the body's velocities and turns, the
// capsule's height, the collider's friction and the animator's parameters. The controller runs
// the order of one step and writes the animator's parameters, look-at and melee; each special
// movement is a part it owns (locomotion, climbing, flight and gliding, the rope, vehicle entry),
// working on the shared data (AnimationControllerData.h), and its public operations forward to
// them.
class AnimationController : public AnimationControllerData {
public:
    AnimationController() = default;
    // The parts are made anew for the copy.
    AnimationController(const AnimationController& other) : AnimationControllerData(other) {}

    // ---- operations
    void Initialization();
    void ComponentInitialize();
    void InicializeWithoutDestroyChildAnimator() { ComponentInitialize(); }
    void SetUpAnimator();
    void SetAnimator(engine::Animator* animator) { MainAnimator = engine::Ref<engine::Animator>(animator); }
    void Move(const Input& input);
    void Reset();
    bool CanJump() const { return locomotion_.CanJump(); }
    void UpdatePlayerStats() { flight_.UpdateSpeeds(); }
    void PreventStandingInLowHeadroom() { locomotion_.PreventStandingInLowHeadroom(); }
    bool HasRobotInFront() const;
    void Smash();

    // Vehicle entry and exit.
    void SetGetInTrigger(VehicleType type) { vehicleEntry_.SetGetInTrigger(type); }
    void GetInOutVehicle(VehicleType vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump, bool jumpInAir) {
        vehicleEntry_.GetInOutVehicle(vehicleType, isGettingIn, force, isLeft, jump, jumpInAir);
    }
    void ExitAnimStart() { vehicleEntry_.ExitAnimStart(); }
    void ExitAnimEnd() { vehicleEntry_.ExitAnimEnd(); }
    void ExitAnimEndDelay(float delay) { Invoke("ExitAnimEnd", delay); }
    void StartInCar(VehicleType vehicleType, bool force, bool driverDead) {
        vehicleEntry_.StartInCar(vehicleType, force, driverDead);
    }
    void NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject) {
        AnimationVehicleEntry::NotAnimatedGetInOutVehicle(on, hidedObject);
    }
    void StartTweak() { tweakStart = true; }

    // Super flight and gliding.
    void ManageSuperFlying() { flight_.ManageSuperFlying(); }
    void StartSuperFlying() { flight_.StartSuperFlying(); }
    void StopSuperFlying() { flight_.StopSuperFlying(); }
    void SetCollisionInvulStatus(bool status) { flight_.SetCollisionInvulStatus(status); }
    void SetExplosionInvulStatus(bool status) { flight_.SetExplosionInvulStatus(status); }
    // Toggles every button once the cooldown has passed since CDstartTime; returns the new start time.
    static float SwitchButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime, float CD) {
        return AnimationFlight::SwitchButtonsState(buttons, CDstartTime, CD);
    }
    static void AutoResetButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime, float CD) {
        AnimationFlight::AutoResetButtonsState(buttons, CDstartTime, CD);
    }
    void ResetDrag() { flight_.ResetDrag(); }
    void ResetCollisionNormal() { flight_.ResetCollisionNormal(); }
    void SetCapsuleToVertical() { flight_.SetCapsuleToVertical(); }
    void SetCapsuleToHorizontal() { flight_.SetCapsuleToHorizontal(); }
    void SetGliding(bool on) { flight_.SetGliding(on); }
    bool EnoughHeightForGlide() const { return flight_.EnoughHeightForGlide(); }

    // Rope.
    void HandleRopeStage() { rope_.HandleStage(); }
    void ShootRope() { rope_.Shoot(); }
    void RopeFlyStart() { rope_.FlyStart(); }
    void RopeFlying() { rope_.Flying(); }
    void RopeFlyCancel() { rope_.FlyCancel(); }
    void RopeFlyFinish() { rope_.FlyFinish(); }
    void Drag() { rope_.Drag(); }
    void Push(engine::Rigidbody& body, float directionMultiplier, float upMultiplier, const engine::Vector3& offset) {
        rope_.Push(body, directionMultiplier, upMultiplier, offset);
    }
    bool RopeAnimationsFinished() const { return rope_.AnimationsFinished(); }
    void HideShowButtons() { rope_.HideShowButtons(); }
    // Shows a hidden object once the shared timer, grown by the physics step, reaches `delay`.
    void ActivateObjectWithDelay(engine::GameObject* object, float delay) { rope_.ActivateObjectWithDelay(object, delay); }
    // Shoots along `ray` (the camera's ray through the rope aim).
    void ShootRopeAlong(const engine::Ray& ray) { rope_.ShootAlong(ray); }
    // The pull's strength at a distance: 8 at 10, most (24) at 50, none near 99, negative beyond.
    static float ForceScale(float distance) { return AnimationRope::ForceScale(distance); }
    // The ray's length that reaches maxXZ horizontally; steep rays are held to a finite length.
    static float RopeReach(float directionDotUp, float maxXZ) { return AnimationRope::Reach(directionDotUp, maxXZ); }
    engine::Vector3 TargetDirection() const { return rope_.TargetDirection(); }
    float TargetDistance() const { return rope_.TargetDistance(); }

    // Climbing. ClimbStart and ClimbEnd are called by name by the climb clips' events; resurrection
    // calls ClimbEnd as well.
    void CheckForObstacles() { climbing_.CheckForObstacles(); }
    bool CanClimb() const { return climbing_.CanClimb(); }
    void ClimbStart() { climbing_.ClimbStart(); }
    void ClimbEnd() { climbing_.ClimbEnd(); }
    void WallClimbCheck() { climbing_.WallClimbCheck(); }
    void JumpOffTheWall() { climbing_.JumpOffTheWall(); }
    bool IsClimbAngle(const engine::Vector3& normal) const { return climbing_.IsClimbAngle(normal); }
    // The camera's configuration follows a change: "WallClimb" on a wall, "Default" off it.
    void SetHasWall(bool value) { climbing_.SetHasWall(value); }

    void FixedUpdate() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layer) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    const engine::MessageTable* Messages() const override;

private:
    void UpdateAnimator();
    // The player's swing hides the targeting manager's crosshair; other bodies leave it alone.
    void SetCrosshairHidden(bool hidden) const;
    // The aim offset of the body's current weapon (none without one).
    engine::Vector2 WeaponAimOffset() const;

    AnimationClimbing climbing_{*this};
    AnimationFlight flight_{*this};
    AnimationLocomotion locomotion_{*this, flight_};
    AnimationRope rope_{*this, climbing_};
    AnimationVehicleEntry vehicleEntry_{*this};
};
