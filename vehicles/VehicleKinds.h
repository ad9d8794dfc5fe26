#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "framework/SlowUpdateProc.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/MechController.h"
#include "vehicles/VehicleGunMount.h"

// The vehicle kinds beside the car, as far as getting in and out needs them. Their driving
// (controllers, physics, animation) is built on top of these.

// On a trigger round a two-wheeler while it is ridden: anything it touches but the rider and the
// sensors throws the rider off.
class BikeTrigger : public engine::Behaviour {
public:
    static inline int collisionSensorLayerNumber = -1;
    engine::Ref<VehicleController> controller;

    void Awake() override;
    // Takes the controller of the vehicle on the parent.
    void Init();
    void OnTriggerEnter(engine::Collider& other) override;
};

// The motorbike: upright (roll frozen) while ridden; a hard impact throws the rider off through
// the attached MotorcycleController. It can be mounted at any speed, unless sunk.
class DrivableMotorcycle : public DrivableVehicle {
public:
    engine::Ref<engine::Transform> DriverStatPoint;
    engine::Ref<::BikeTrigger> BikeTrigger;

    VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
    bool IsControlsPlayerAnimations() const override { return false; }
    void ApplyStabilization(float /*force*/) override {}
    bool IsAbleToEnter() override { return !DeepInWater || !InWater; }
    void ConstraintsSetup(bool isIn);
    void Drive(HitEntity* driver) override;
    void GetOut() override;
    void StopVehicle() override;
    void OnCollisionSpecific(const engine::Collision& collision) override;
};

// The bicycle carries its own seat skeleton and animator; the rider's skeleton is exchanged with it.
// It takes no collision damage: a hard impact throws the rider off through its BikeController.
// Taken from the pool it keeps its colour and status as they were.
class DrivableBike : public DrivableVehicle {
public:
    engine::Ref<engine::Transform> metarig;
    engine::Ref<engine::Transform> DriverStatPoint;
    engine::Ref<::BikeTrigger> BikeTrigger;
    engine::Ref<engine::Animator> animator;
    VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
    void Init() override {}
    bool IsControlsPlayerAnimations() const override { return true; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    void Drive(HitEntity* driver) override;
    void GetOut() override;
    void OnCollisionSpecific(const engine::Collision& collision) override;
};

// The tank's body: both tracks' wheel colliders and drawn parts, the turret, and the pooled
// turret controller it lends its driver; it rams people. The driving is TankController's.
class DrivableTank : public DrivableVehicle {
public:
    static constexpr int MinWheelsPerTrack = 3;  // the turning torque reads the third wheel
    static constexpr float RamDamage = 100;

    // ---- template ----
    engine::Ref<engine::GameObject> GunController;  // template of the pooled turret controller
    std::vector<engine::Ref<engine::Transform>> WheelTransformLeft, WheelTransformsRight;
    std::vector<engine::Ref<engine::WheelCollider>> WheelCollidersLeft, WheelCollidersRight;
    std::vector<engine::Ref<engine::Transform>> UselessGearTransformsLeft, UselessGearTransformsRight;
    std::vector<engine::Ref<engine::Transform>> TrackBoneTransformsLeft, TrackBoneTransformsRight;
    engine::Ref<engine::Renderer> TrackObjectLeft, TrackObjectRight;
    engine::Ref<engine::GameObject> ExhaustGasPoint;
    engine::Ref<engine::Transform> Tower;       // the turret
    engine::Ref<engine::Transform> MainGun;     // the barrel
    engine::Ref<engine::Transform> MainGunOut;  // the muzzle

    // ---- state ----
    engine::Ref<VehicleGunController> gunControll;

    VehicleType GetVehicleType() const override { return VehicleType::Tank; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    bool IsControlsPlayerAnimations() const override { return false; }
    void Awake() override;
    void Drive(HitEntity* driver) override;
    void GetOut() override;
    void DeInit() override;
    void OnCollisionSpecific(const engine::Collision& collision) override;
    // Why the tracks cannot drive: a side with fewer than three wheel colliders, or with more
    // drawn wheels, gears or track bones than colliders. Empty when they can.
    std::string TrackProblem() const;
    // False when the tracks were refused as the body was made (logged then): the controller
    // leaves them alone, so such a tank does not drive.
    bool TracksUsable() const { return tracksUsable; }

private:
    bool tracksUsable = true;
};

// The helicopter's body: spins its rotors, plays their sound, sets the air drag from the rotor
// speed and lends its driver the pooled guns. The flight itself is HelicopterController's.
class DrivableHelicopter : public DrivableVehicle {
public:
    // ---- template ----
    engine::Ref<engine::GameObject> GunController;  // template of the pooled gun set
    engine::Ref<engine::Transform> MinigunPoint;
    std::vector<engine::Ref<engine::Transform>> RocketsPoints;  // launch points, used in turn
    engine::Ref<engine::Transform> BigBlade;                    // spun about its up axis
    engine::Ref<engine::Transform> SmallBlade;                  // spun about its right axis
    engine::Ref<engine::GameObject> AdditionalObstacles;
    float RigidbodyMaxDrag = 1;

    // ---- state ----
    bool Grounded = true;  // of a helicopter nobody flies
    bool InWaterSensor = false;
    float bladesRotateSpeed = 0;  // degrees per physics step; the controller writes it
    float maxBladeRotateSpeed = 0;
    engine::Ref<engine::AudioSource> bladesAudioSource;
    engine::Ref<VehicleGunController> gunControllerLocal;

private:
    engine::Routine EvacuationTilt(float delay, float force);
    engine::RoutineHandle evacuation;
    bool evacuationPending = false;
public:

    VehicleType GetVehicleType() const override { return VehicleType::Copter; }
    // The flight's ground check while flown; else `Grounded`.
    virtual bool IsGrounded() const;
    // Its water sensor reports it floating: it cannot be entered then.
    virtual bool IsInWater() const { return InWaterSensor || InWater; }
    float CurrentBladesRotateSpeed() const { return bladesRotateSpeed; }

    void Awake() override;
    void Init() override;
    void Drive(HitEntity* driver) override;
    void GetOut() override;
    void FixedUpdate() override;
    bool AddObstacle() override;
    void RemoveObstacle() override;
    // Tips the empty helicopter over `delay` seconds from now (its driver bailed out in the air).
    // The body's own routine: entering again or going back to the pool drops it.
    void ScheduleEvacuationTilt(float delay, float force);
    // The air drag at a rotor speed: none without a rotor top speed (a template without a
    // helicopter controller).
    float DragAt(float bladesSpeed) const;
};

class MechAnimationController;

// The walking mech's body: it moves only by its animations (root motion onto the rigid body, see
// MechAnimationController), stands upright while driven and lends its driver the pooled guns.
class DrivableMech : public DrivableVehicle {
public:
    // ---- template ----
    engine::Ref<engine::GameObject> GunControllerPrefab;
    engine::Ref<MechAnimationController> AnimationController;  // the body's own when unset
    engine::Ref<engine::Transform> rotatedPart;                 // the spider's part facing the camera
    engine::Ref<engine::Transform> LasergunPoint1, LasergunPoint2, LauncherPoint1;

    // ---- state ----
    engine::Ref<VehicleGunController> gunControll;
    VehicleGunController* GunController() const { return gunControll.Get(); }

    VehicleType GetVehicleType() const override { return VehicleType::Mech; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    void Init() override;
    void DeInit() override;
    void Drive(HitEntity* driver) override;
    void GetOut() override;
    // Upright: rotation about x and z frozen; false lets it fall as it may.
    void FreezeRotation(bool freeze);
};

// Keeps the drawn wheel on its collider's pose. An airborne wheel slowly grows (up to 1.5 x its
// rest radius) so it catches the ground again; a grounded one shrinks back. A bike wheel takes its
// x and z from `WheelPoint` so only the height follows the suspension.
class SimpleWheelController : public engine::Behaviour {
public:
    engine::Ref<engine::WheelCollider> Wheel;      // the one on this object when unset
    engine::Ref<engine::Transform> WheelModel;     // the first child when unset
    engine::Ref<engine::Transform> WheelPoint;
    bool IsBikeWheel = false;
    float maxWheelRadius = 0;
    float startWheelRadius = 0;
    int resets = 0;

    virtual void ResetWheelCollider();
    void Awake() override;
    void Update() override;
    void FixedUpdate() override { slowUpdate.ProceedOnFixedUpdate(); }
    // The 0.1 s step: grow in the air, shrink on the ground.
    void RadiusStep(float dt);

private:
    SlowUpdateProc slowUpdate;
};

// A loose rigid-body part hanging under a parent: it is not let fly faster than `MaxSpeed` apart
// from the parent's body and is pulled back when it strays past 1.5 x its rest distance.
class RigidBodySlowDown : public engine::Behaviour {
public:
    float MaxSpeed = 3;
    engine::Ref<engine::Rigidbody> MainRigidbody;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::Transform> parrantTransform;
    float StartDistanceToParant = 0;
    float distanceToParrant = 0;

    void Start() override;
    void Update() override;
};
