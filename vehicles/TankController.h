#pragma once
#include <functional>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "vehicles/VehicleController.h"

class DrivableTank;

// The pooled tank controller: differential track drive (one track driven harder than the other
// when steering, so the tank turns on the spot), braking, reverse below 50 rpm, the engine sound,
// and the drawn wheels, gears, track bones and scrolling track textures. Speeds are the tank's
// own unit, 3 x metres per second.
class TankController : public VehicleController {
public:
    static constexpr const char* SteerAxeName = "Horizontal";
    static constexpr const char* ThrottleAxeName = "Vertical";
    static constexpr float MaxAngularVelocity = 5, RpmMultipler = 6, OffsetReducer = 1000, MaxWheelRpm = 1000;
    static constexpr float SmoothBrakeTorqueReducer = 5, SmoothBrakeSpeed = 25, MinSpeedToHardBrake = 50, SpeedToReversing = 50;
    static constexpr float ReverseTorqueSpeedLimit = 30;
    static constexpr float AccelerationReducer = 10, ToShowSpeedMultipler = 3, EngineRpmMultipler = 5, DeInitBrakeMultipler = 10;
    static constexpr float MoveDownRpm = -10;

    TankController();

    // Copied from the body at Init.
    std::vector<engine::Ref<engine::Transform>> WheelTransformLeft, WheelTransformsRight;
    std::vector<engine::Ref<engine::WheelCollider>> WheelCollidersLeft, WheelCollidersRight;
    std::vector<engine::Ref<engine::Transform>> UselessGearTransformsLeft, UselessGearTransformsRight;
    std::vector<engine::Ref<engine::Transform>> TrackBoneTransformsLeft, TrackBoneTransformsRight;
    engine::Ref<engine::Renderer> TrackObjectLeft, TrackObjectRight;
    engine::Ref<engine::GameObject> ExhaustGasPoint;

    float TrackOffset = 0.1f;
    float TrackScrollSpeedMultipler = 1;
    engine::AnimationCurve EngineTorqueCurve;
    float EngineTorque = 250;
    float BrakeTorque = 250;
    float MinEngineRPM = 1000;
    float MaxEngineRPM = 5000;
    float MaxSpeed = 80;
    float SteerTorque = 3;
    engine::Ref<engine::AudioSource> EngineRunningAudioSource;
    std::shared_ptr<engine::AudioClip> EngineRunningAudioClip;
    engine::Ref<engine::GameObject> WheelSlipPrefab;

    bool reversing = false;
    std::vector<engine::Ref<engine::WheelCollider>> allWheelColliders;
    std::vector<float> rotationValueLeft, rotationValueRight;
    float speed = 0;
    float acceleration = 0;
    float lastVelocity = 0;
    float engineRPM = 0;
    float motorInput = 0, steerInput = 0;
    float currentVolume = 1;

    bool EngineEnabled() const { return engineEnabled; }
    // The slip effects on the wheels while driven (given back at DeInit).
    const std::vector<engine::Ref<engine::GameObject>>& WheelSlips() const { return wheelSlips; }

    VehicleType GetVehicleType() const override { return VehicleType::Tank; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(std::function<void()> callback) override;
    void DisableEngine() override;
    void Drowning() override;
    void FixedUpdate() override;
    void Update() override;

    void SoundInit(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
    void SmokeInit();
    void WheelsAlign();
    void AnimateGears(const std::vector<engine::Ref<engine::Transform>>& gears, const std::vector<engine::Ref<engine::WheelCollider>>& colliders,
                      const std::vector<float>& rotations);
    void Engine();
    void ApplyingMotorTorque(const std::vector<engine::Ref<engine::WheelCollider>>& wheels, int steerInputCounter);
    // One wheel's motor torque for the inputs, the speed and the wheel's state.
    float MotorTorqueFor(const engine::WheelCollider& wheel, int steerInputCounter) const;
    void Braking();
    // One wheel's brake torque for the inputs and the speed (the first wheel's rpm decides).
    float BrakeTorqueFor(float firstWheelRpm) const;
    void Inputs();
    void AudioSetup();
    void CalculateWheelsTransform(const std::vector<engine::Ref<engine::WheelCollider>>& colliders,
                                  const std::vector<engine::Ref<engine::Transform>>& transforms,
                                  const std::vector<engine::Ref<engine::Transform>>& trackBones, std::vector<float>& rotations);
    void CalculateTextureOffset(engine::Renderer* track, const std::vector<engine::Ref<engine::WheelCollider>>& colliders,
                                const std::vector<float>& rotations);

private:
    void BrakeAll(float torque);
    void ReturnWheelSlips();
    float FirstRpm(const std::vector<engine::Ref<engine::WheelCollider>>& side) const;
    std::vector<engine::Ref<engine::GameObject>> wheelSlips;
    int soundSubscription = -1;
    uint32_t groundMask = 0;  // the drawn wheels stand on the ground, not on the hull
};
