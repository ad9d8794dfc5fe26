#pragma once
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "vehicles/CarController.h"
#include "vehicles/VehicleSpecific.h"

class SimpleWheelController;

// Guarded ratios of the two-wheelers: a zero or broken top speed or steering range reads as no
// ratio at all, so no NaN reaches a wheel, a bone or an animator.
namespace two_wheel {
// |speed| / maxSpeed, 0 without a top speed.
float SpeedRatio(float speed, float maxSpeed);
// How far the smoothed steering follows the input this frame, in [0, 1].
float SteerFollow(float dt, float speed, float maxSpeed, bool inputReleased);
// Front steer angle: less lock at speed.
float SteerAngleAt(float steerAngle, float steerInput, float speed, float maxSpeed);
// Target roll of a leaning bike: the full lean above the first gear, scaled by speed below it.
float LeanTargetRoll(float steerInput, float leanAngle, float speed, float maxSpeed, float speedToNextGear);
// Signed angle wrapped into (-180, 180].
float WrapAngle(float deg);
// Whether an impact throws the rider: hard enough, or with both wheels in the air.
bool ThrowsRider(float relativeSpeed, float threshold, bool frontGrounded, bool rearGrounded);
}  // namespace two_wheel

// Holds the rider's arms on the handlebar: each arm bone blends from its middle pose toward its
// left or right pose by how far the helm is turned; spine and chest follow when authored.
class MotorcicleHandsPositionController : public engine::Behaviour {
public:
    struct BoneState {
        engine::Vector3 rotation;
        engine::Quaternion QRotation() {
            if (!rotInit) { _QRotation = engine::Quaternion::Euler(rotation); rotInit = true; }
            return _QRotation;
        }
        engine::Quaternion _QRotation = engine::Quaternion::Identity();
        bool rotInit = false;
    };
    struct BoneHandler {
        BoneState* curState = nullptr;
        engine::Ref<engine::Transform> bone;
        BoneState TurnLeftState, MiddleState, TurnRightState;
    };
    struct Arm { BoneHandler Upperarm, Forearm; };
    struct Spine {
        engine::Ref<engine::Transform> spineTransform;
        engine::Vector3 maxSpinePosition, zeroSpinePosition;
        engine::Ref<engine::Transform> chestTransform;
        engine::Vector3 maxChestPosition, zeroChestPosition;
    };

    Spine spine;
    Arm LeftArm, RightArm;
    engine::Ref<engine::Transform> SteeringWheel;
    float MaxSteeringAngle = 40;
    float ZeroSteeringAngle = 0;

    // The helm's turn in [-1, 1]; 0 without a steering range.
    static float SteerFactor(float helmRollDeg, float zeroAngle, float maxAngle);
    void Update() override;

private:
    static void Pose(BoneHandler& b, float s);
};

class MotorcycleSpecific : public CarSpecific {
public:
    engine::Ref<engine::GameObject> DriverModel;
    engine::Ref<engine::GameObject> Helm;
    float HelmAngle = 40;
    engine::Ref<engine::Transform> FrontWheelPoint;
    engine::Ref<MotorcicleHandsPositionController> HandsController;
    float MaxLeanAngle = 35;
};

// The motorbike's driving: the car's gear box, engine pitch and brake lights on one driven rear
// wheel and one steered front wheel; the bike leans into turns and the rider is thrown off by
// hard impacts. Runs per frame, not per physics step.
class MotorcycleController : public CarController {
public:
    static constexpr float ThrowOffSpeed = 15;

    engine::Ref<engine::WheelCollider> FrontWheelCollider, RearWheelCollider;
    float EngineTorque = 1500;
    float MaxEngineRPM = 6000;
    float MinEngineRPM = 1000;
    float SteerAngle = 40;
    float maxSpeed = 180;
    float Brake = 2500;
    float MotorInput = 0;
    float steerInput = 0;
    bool crashed = false;
    bool reversing = false;
    engine::Ref<DrivableVehicle> mainDrivableVehicle;
    float leanInput = 0;
    engine::Ref<engine::GameObject> helm;
    engine::Vector3 helmStartRotation;
    engine::Ref<MotorcycleSpecific> motorcycleSpecific;
    float helmAngleMultiplier = 1;
    float leanAngle = 35;
    engine::Ref<SimpleWheelController> FrontWheelController, RearWheelController;

    MotorcycleController() { vehicleType = VehicleType::Motorbike; }
    VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void DropFrom() override;
    void DropFromSpeed(float relativeSpeed);
    // Binds the hand placement to the rider's current skin when he is in.
    void SwithDriverModel(bool isGetin);
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // The logic runs per frame; the physics step only sees the bike without its lean.
    void FixedUpdate() override;
    float Lean() const { return lean; }
    bool AnyWheelGrounded() const;
    bool RiderOnSeat() const { return riderOnSeat; }

private:
    void SeatRider();
    void Inputs(float dt);
    void DriveStep();
    void Braking();
    engine::Routine SwithDriverModelDelay(bool isGetin, float time);
    engine::Routine ThrowRider();
    bool throwing = false;
    bool riderOnSeat = false;
    float lean = 0;        // degrees of roll the bike is drawn with
    float leanShown = 0;   // of it, what the body carries now (0 while the physics steps)
};
