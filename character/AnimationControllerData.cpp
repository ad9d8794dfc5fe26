/*
 * Copies tuning values from one controller to another and answers whether the body may shoot and
 * whether its speed and collision checks apply. The copy takes settings only, so the flags that
 * the queries read start from their in-class defaults, not from the source. Each query is a plain
 * read of those flags, so its answer holds just until the controller next changes state.
 */
#include "character/AnimationControllerData.h"

#include "engine/core/GameObject.h"

// The rope link is copy-constructed so that a template's own rope is re-pointed at the copy's.
AnimationControllerData::AnimationControllerData(const AnimationControllerData& other)
    : engine::Behaviour(other), rope(other.rope) {
    // Members neither in the initialiser list nor assigned below take their in-class defaults, so
    // a copy of a body hanging on a wall still starts with animState at Move. A new setting has to
    // be added here to travel with the copy.
    jumpPower = other.jumpPower;
    airSpeed = other.airSpeed;
    ClimbingSpeed = other.ClimbingSpeed;
    airControl = other.airControl;
    gravityMultiplier = other.gravityMultiplier;
    moveToSprintMultiplier = other.moveToSprintMultiplier;
    moveSpeedMultiplier = other.moveSpeedMultiplier;
    animSpeedMultiplier = other.animSpeedMultiplier;
    useGravityMults = other.useGravityMults;
    jumpGravityMultiplier = other.jumpGravityMultiplier;
    fallGravityMultiplier = other.fallGravityMultiplier;
    MaxFallSpeed = other.MaxFallSpeed;
    jumpToFallSpeed = other.jumpToFallSpeed;
    fallToGlideSpeed = other.fallToGlideSpeed;
    advancedSettings = other.advancedSettings;
    useSuperheroLandings = other.useSuperheroLandings;
    useRope = other.useRope;
    EnableClimbWalls = other.EnableClimbWalls;
    RDCollInvulOnFly = other.RDCollInvulOnFly;
    EnableClimbOverObstacles = other.EnableClimbOverObstacles;
    ObstaclesLayerMask = other.ObstaclesLayerMask;
    WallsLayerMask = other.WallsLayerMask;
    ClimbingForwardSpeed = other.ClimbingForwardSpeed;
    JumpOffTheWallForce = other.JumpOffTheWallForce;
    climbDotParameter = other.climbDotParameter;
    UseSuperFly = other.UseSuperFly;
    UseRopeWhileFlying = other.UseRopeWhileFlying;
    SuperFlyDefaultSpeed = other.SuperFlyDefaultSpeed;
    SuperFlySpeed = other.SuperFlySpeed;
    SuperFlyBackwardsSpeed = other.SuperFlyBackwardsSpeed;
    SuperFlyStrafeSpeed = other.SuperFlyStrafeSpeed;
    SuperFlyDefaultSprintSpeed = other.SuperFlyDefaultSprintSpeed;
    SuperFlySprintSpeed = other.SuperFlySprintSpeed;
    FlyRotationLerpMult = other.FlyRotationLerpMult;
    MaxAngleNearTheGround = other.MaxAngleNearTheGround;
    RDExpInvulOnFly = other.RDExpInvulOnFly;
    KeepFlyingAfterRagdoll = other.KeepFlyingAfterRagdoll;
    FlyInputsCD = other.FlyInputsCD;
    superheroAirSpeed = other.superheroAirSpeed;
    superheroFastAirSpeed = other.superheroFastAirSpeed;
    MinHeightForGlide = other.MinHeightForGlide;
    maxGlideAngle = other.maxGlideAngle;
    SmashOffset = other.SmashOffset;
    SmashPrefab = other.SmashPrefab;
    meleeWeaponAttackSpeedMultipler = other.meleeWeaponAttackSpeedMultipler;
    MaxHigh = other.MaxHigh;
    OverHighDamagePerTic = other.OverHighDamagePerTic;
}

// Looked up again on each call, so keep the result when it is needed several times in one step.
IAnimatedBody* AnimationControllerData::Body() const { return gameObject().GetComponent<IAnimatedBody>(); }

// ---------------------------------------------------------------------------------------------
// Queries

bool AnimationControllerData::CanShootInCurrentState() const {
    // The rope and the wall overrule everything after them: a super flying body with an active
    // rope still may not shoot.
    if (ropeIsActive || animState == AnimState::WallClimb) return false;
    return IsSuperFlying || Swimming() || AnimOnGround;
}

bool AnimationControllerData::NeedSpeedCheckInCurrentState() const {
    // Super flight, or either of the two settings, turns the check off whatever the vehicle state.
    return !IsSuperFlying && !useSuperheroLandings && !useRope && AnimOnGround && isGetinOutState;
}

bool AnimationControllerData::NeedCollisionCheckInCurrentState() const {
    if (ropeIsActive || gliding) return false;
    // Super flight alone does not lift the check; RDCollInvulOnFly must be set as well.
    return !(IsSuperFlying && RDCollInvulOnFly);
}
