#pragma once
#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "framework/SlowUpdateProc.h"
#include "vehicles/VehicleController.h"

class DrivableMech;

// What the mech's driver asks for this physics step.
struct MechInputs {
    engine::Vector3 camMove;
    engine::Vector2 move;  // x turn, y forward
    engine::Vector3 lookPos;
    bool right90 = false, left90 = false, rotate180 = false, fire = false;
};

// Drives the mech's animator; its clips move the body (root motion onto the rigid body). The
// big-foot turns in steps of 90 and 180 degrees, one per press; the spider only walks and turns.
class MechAnimationController : public engine::Behaviour {
public:
    static constexpr float turnBackInputValue = -0.9f;
    static constexpr float DisableAnimatorDelay = 2.8f;

    bool isSpider = false;
    bool buttonsAvailableForUse = true;
    bool makeShoot = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<DrivableMech> drivableMech;

    void Awake() override;
    void Move(const MechInputs& inputs);
    void StandUp();
    void Down();
    void ResetMechPosition();
    void DisableAnimator();
    // The clips' motion goes onto the body: its velocity across the ground and its turn.
    void OnAnimatorMove() override;

private:
    engine::Routine DisableLater();
    engine::RoutineHandle disableRoutine;
    bool disablePending = false;
};

// The pooled mech controller: the move stick and the step-turn buttons to the animation, the
// stand-up and sit-down, footsteps. Deep water puts the driver out.
class MechController : public VehicleController {
public:
    static constexpr const char* SteerAxeName = "Horizontal";
    static constexpr const char* ThrottleAxeName = "Vertical";
    static constexpr const char* LaserShootStateName = "Fire";

    MechController();

    uint32_t GroundMask = 0;
    std::shared_ptr<engine::AudioClip> FootStepsClip, IdleClip, StadUp, SitDown;
    float IdlePitch = 0.8f, minMovePitch = 0.4f, maxMovePitch = 1.2f;
    float timerForSpecialSound = 0;
    engine::Ref<DrivableMech> drivableMech;
    engine::Ref<MechAnimationController> animationController;
    MechInputs inputs;

    VehicleType GetVehicleType() const override { return VehicleType::Mech; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(std::function<void()> callback) override;
    void FixedUpdate() override;
    virtual void Footsteps();
    void Inputs();
    void EffectForEnableOrDisable(bool enable);
};

class MechBigfootController : public MechController {
public:
    static constexpr float turnBackInputValue = -0.8f;
    std::shared_ptr<engine::AudioClip> toSideRotation, toBackRotation;

    void Init(DrivableVehicle& vehicle) override;
    void Footsteps() override;
};

// Clings to slopes: the body turns to the ground's normal below it, and its upper part faces
// where the camera looks.
class MechSpiderController : public MechController {
public:
    static constexpr float RayDistance = 2;
    static constexpr float CameraOffset = -100;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Quaternion targetRotation;

    void Init(DrivableVehicle& vehicle) override;
    void FixedUpdate() override;
    void Update() override;
};
