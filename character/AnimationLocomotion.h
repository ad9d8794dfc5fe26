#pragma once

class AnimationControllerData;
class AnimationFlight;

// The ground and air movement of the animation controller: the state choice, the stick turned into
// forward, turn and strafe amounts, the turns, the capsule's height, the ground check with its
// snapping and single landing, friction, the grounded and airborne velocities and the jump.
class AnimationLocomotion {
public:
    // Part of `owner` and works on its data; a fast fall glides through `flight`. Made with its
    // owner, never copied.
    AnimationLocomotion(AnimationControllerData& owner, AnimationFlight& flight) : c_(owner), flight_(flight) {}
    AnimationLocomotion(const AnimationLocomotion&) = delete;
    AnimationLocomotion& operator=(const AnimationLocomotion&) = delete;

    void UpdateAnimState();
    void ConvertMoveInput();
    void TurnTowardsCameraForward();
    void ScaleCapsule();
    void ApplyExtraTurnRotation();
    void AnimOnGroundCheck();
    bool ShouldStickToTheGround() const;
    void SetFriction();
    void HandleGroundedVelocities();
    void HandleAirborneVelocities();
    bool CanJump() const;
    void PreventStandingInLowHeadroom();

private:
    float BodyMass() const;

    AnimationControllerData& c_;
    AnimationFlight& flight_;
};
