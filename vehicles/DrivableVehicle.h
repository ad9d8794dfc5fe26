#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "character/DriverStatus.h"
#include "character/HitEntity.h"
#include "common/Drivable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/IInitable.h"
#include "framework/SlowUpdateProc.h"
#include "vehicles/VehicleSpecific.h"
#include "vehicles/VehicleStatus.h"
#include "common/VehicleType.h"

// Marks a driver that takes its car out of the world itself (the traffic's): the car's own
// despawn check leaves such a car to it.
class VehicleKeeper {
public:
    virtual ~VehicleKeeper() = default;
    // The player takes the wheel: a traffic driver lets go and goes back to its pool.
    virtual void HandOverToPlayer() {}
    // The vehicle left the active world: true when the keeper sent it away itself (a traffic
    // driver, through the traffic).
    virtual bool DestroyKeptVehicle() { return false; }
};

class VehicleController;
class DrivableVehicle;

// The named points of a vehicle template.
struct VehiclePointsContainer {
    engine::Ref<engine::Transform> CenterOfMass;
    engine::Ref<engine::Transform> DriverPosition;
    engine::Ref<engine::Transform> TrafficDriverPosition;
    std::vector<engine::Ref<engine::Transform>> EnterFromPositions;  // 0 and 1: the two door points
    engine::Ref<engine::Transform> JumpOutPosition;
};

// Marker on a child of a vehicle: sensors of other subsystems find the vehicle through it; its box
// is the footprint of the navigation obstacle.
class VehicleSource : public engine::Behaviour {
public:
    engine::BoxCollider* SourceCollider();
    DrivableVehicle* RootVehicle();
    engine::Ref<engine::BoxCollider> sourceCollider;
    engine::Ref<DrivableVehicle> owner;
};

// On extra collider objects of a vehicle: their collisions reach the vehicle's handler.
class OnCollisionEnterRerouting : public engine::Behaviour {
public:
    engine::Ref<DrivableVehicle> Reciever;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// The pooled world body of every vehicle: parked, driven by traffic or by the player, damaged by
// collisions, sinking in water. The player's driving borrows a pooled controller (and through it a
// pooled specific) from the template names below and gives them back on leaving. Kinds derive and
// override the virtual operations.
class DrivableVehicle : public engine::Behaviour, public IInitable, public IDrivable {
public:
    DrivableVehicle() = default;
    DrivableVehicle(const DrivableVehicle& other);

    // ---- template ----
    VehicleType m_vType = VehicleType::Car;
    engine::Ref<engine::GameObject> VehicleSubstrateColider;  // collider while parked
    engine::Ref<engine::GameObject> Wheels;                   // wheel colliders, on while driven
    engine::Ref<engine::GameObject> VehicleControllerPrefab;  // template of the driving controller
    engine::Ref<VehicleSpecific> VehicleSpecificPrefab;
    engine::Ref<VehicleSound> SoundsPrefab;
    engine::Ref<engine::GameObject> SimpleModel;
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;
    std::vector<engine::Color> m_Colors;
    bool Tuning = false;
    float Acceleration = 1;
    float MaxSpeed = 100;  // km/h before the driver's stat
    float DamagePerSpeed = 10;
    float SpeedForImpact = 7;  // m/s along the contact normal
    bool DamagingFromCollision = true;
    VehiclePointsContainer VehiclePoints;
    float MaxAcceptableWaterHigh = 0.8f;
    float ToSitPositionLerpTic = 0.15f;
    float ExitRightMinDistance = 2, ExitLeftMinDistance = 2, ExitUpMinDistance = 3;

    // ---- state ----
    int m_ColorIndex = 0;
    bool OnGround = false;
    engine::Ref<HitEntity> CurrentDriver;  // the driver seat's entity; null when empty
    engine::Ref<SeatedDriver> DummyDriver;   // the NPC puppet seated in it, if any
    HitEntity* Driver() const override { return CurrentDriver.Get(); }
    bool DriverIsVulnerable = false;       // whether that driver can be hurt through the vehicle
    bool AnimateGetInOut = true;
    bool DeepInWater = false;
    bool InWater = false;  // inside a "Water" trigger
    float waterDepth = -1000;
    float hitTimer = 1;
    bool isTransformer = false;
    engine::Ref<VehicleController> controller;
    engine::Ref<VehicleController> oldController;

    // ---- kinds override ----
    virtual VehicleType GetVehicleType() const { return m_vType; }
    // The model's name as the HUD feed and the quests show it ("None" without specifics).
    std::string ModelName() const;
    bool HasExitAnimation() const override { return true; }
    bool HasEnterAnimation() const override { return true; }
    bool IsControlsPlayerAnimations() const override { return false; }
    void SetAnimateGetInOut(bool animate) override { AnimateGetInOut = animate; }
    virtual void ApplyStabilization(float /*force*/) {}
    virtual void CheckLocationOnGround() { OnGround = true; }
    virtual bool IsAbleToEnter();
    bool PointOnTheLeft(const engine::Vector3& point) override;
    // The player takes the wheel: borrows the controller. Refused without a controller template,
    // while driven, and while the previous driver's release is still pending.
    virtual void Drive(HitEntity* driver);
    // The driver leaves; the controller goes back to the pool once it has finished (a car waits
    // for its door animation).
    virtual void GetOut();
    virtual void StopVehicle();
    virtual void OnCollisionSpecific(const engine::Collision& /*collision*/) {}
    virtual void OpenVehicleDoor(VehicleDoor /*door*/, bool /*isGettingIn*/) {}
    engine::Vector3 GetExitPosition(bool toLeft) const override;
    engine::Transform* EnterFromPosition() const override;
    engine::Transform* JumpOutPosition() const override { return VehiclePoints.JumpOutPosition.Get(); }
    // Added to the player's driver status damage event while he drives; kinds that react override it.
    virtual void OnDriverStatusDamageEvent(float /*damage*/, HitEntity* /*owner*/) {}
    bool IsDoorBlockedOffset(uint32_t blockedLayerMask, engine::Transform& driver, float capsuleHeight,
                             engine::Vector3& offset, bool horizontalCheckOnly) override;
    virtual bool AddObstacle();
    virtual void RemoveObstacle();

    // ---- other operations ----
    engine::Rigidbody* MainRigidbody() override;
    // The status on the vehicle's object or below it (cached), or null.
    VehicleStatus* GetVehicleStatus() const;
    VehicleSource* GetVehicleSource() { return vehicleSource.Get(); }
    // The chosen colour; none when the template has no colours.
    std::optional<engine::Color> GetVehicleColor() const;
    float Speed() override;  // signed forward speed, km/h
    engine::Transform& VehicleTransform() override { return transform(); }
    void ChangeColor(const std::vector<engine::Ref<engine::Renderer>>& renderers);
    void ChangeSubstrate(bool isSubstrate);
    void ApplyCenterOfMass(engine::Transform* t);
    void CalculateInertiaTensor();
    void ResetDriver() override;
    void SetDriver(HitEntity* driver) override { CurrentDriver = engine::Ref<HitEntity>(driver); }
    bool IsDriverVulnerable() const override { return DriverIsVulnerable; }
    engine::Vector3 PlayerDriverStatusPosition() const override;
    bool IsReleasePending() const { return releasePending; }
    // Ends a pending release now (the body goes back to the pool or explodes).
    void FinishRelease();
    // Out of the active world: a traffic driver's own despawn, else back to the pool.
    void DestroyVehicle();
    // Back to the pool (destroyed when the pool refuses it).
    void ReturnOrDestroy();
    // Seats an NPC puppet: its hit box becomes the driver; it leaves the seat when it goes back
    // to its pool (the player who took the vehicle meanwhile stays its driver).
    void SetDummyDriver(SeatedDriver* driver);
    // A deep sinking vehicle throws its puppet out as a ragdoll in the water.
    void DrowningDummyDriver();
    void HandleCollision(const engine::Collision& collision);

    // ---- lifecycle ----
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override { HandleCollision(collision); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Init() override;
    void DeInit() override;
    // Standing still on its substrate, no drive on its wheels: for whoever parks a pooled vehicle.
    void ParkAtRest();

    static int terrainLayerNumber, chatacterLayerNumber, staticObjectLayerNumber, smallDynamicLayerNumber,
        complexStaticObjectLayerNumber, bigDynamicLayerNumber, defaultLayerNumber;

protected:
    engine::Routine CheckingIsOnWater();
    void VerySlowUpdate();
    void Effects(const engine::Collision& collision, float impact);

    engine::Ref<VehicleSource> vehicleSource;
    engine::Ref<engine::BoxCollider> boxSource;
    mutable engine::Ref<VehicleStatus> vehStatus;
    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<engine::Collider> waterVolume;
    engine::Ref<engine::Component> obstacle;
    SlowUpdateProc verySlowUpdateProc;
    engine::Vector3 handedOutAt;  // where the pool handed it out (a parking place keeps its car)
    bool releasePending = false;
};
