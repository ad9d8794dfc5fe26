#pragma once
#include <vector>

#include "character/HitEntity.h"
#include "common/PooledAbove.h"
#include "common/SharedHealth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

class DrivableVehicle;

// The damage status of a vehicle, on a child of the vehicle's root object (what goes back to the
// pool): smoke by damage level, fire at critical damage (10 health a second, engine off), and on
// death a pooled wreck, an explosion, the driver killed and the vehicle back in the pool. It also
// keeps the camera from colliding with the player's vehicle. It works without a vehicle above it
// (a bare damageable status).
class VehicleStatus : public HitEntity, public IPooledAbove, public ISharedHealth {
public:
    enum class SmokeState : int32_t { None = 0, Low = 1, Medium = 2, Critical = 3 };
    struct Smoke {
        SmokeState State = SmokeState::None;
        engine::Ref<engine::GameObject> SmokeParticle;
    };
    // Health share above which each state holds, walked first to last.
    static constexpr std::pair<float, SmokeState> SmokeRates[] = {
        {0.75f, SmokeState::None}, {0.5f, SmokeState::Low}, {0.25f, SmokeState::Medium}, {0.0f, SmokeState::Critical}};

    VehicleStatus();
    VehicleStatus(const VehicleStatus& other);
    // The vehicle's root object above this status (what goes back to the pool), or null.
    engine::GameObject* PooledRoot() override;

    bool IsArmored = false;
    std::vector<engine::Ref<engine::Collider>> AdditionalColliders;
    engine::Ref<engine::GameObject> DestroyReplace;  // wreck template
    engine::Vector3 DestroyOffset;
    engine::Ref<engine::GameObject> SmokePoint;
    std::vector<Smoke> CarSmokes;
    // The blast template (its IBlast goes off at the vehicle's death, sparing the vehicle, its wreck
    // and the body whose health it shares).
    engine::Ref<engine::GameObject> Explosion;
    float ReplacementDestroyTime = 5;

    SmokeState currentSmokeState = SmokeState::None;
    bool burned = false;
    engine::Ref<engine::GameObject> destroyedObject;
    engine::Ref<engine::GameObject> currentSmoke;

    // Current / Max rounded to one decimal, halves to even.
    float HealthProcent() const;
    HitEntity* GetVehicleDriver();
    DrivableVehicle* RootVehicle();
    void UpdateSmokeState();
    SmokeState CalculateSmokeState(float share) const;
    void IgniteCar();
    // The player attacked the driver, through his vehicle: the factions hear of it.
    void WorsenRelations();
    void Repair(float amount);
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();
    void DeInitOnExplosion();
    engine::GameObject* GetCurrentSmoke(SmokeState state) const;
    // The car form of a robot lives on the robot's health: hits and repairs change the robot's
    // stat and Health here follows it. Null gives the vehicle a full stat of its own again.
    void ShareHealth(HitEntity* healthOwner) override;
    HitEntity* SharedHealthOwner() const override { return healthOwner_.Get(); }
    // Health takes the sharing entity's values (a no-op without one).
    void FollowSharedHealth() override;
    HitEntity& Entity() override { return *this; }

    void Initialization(bool setUpHealth, bool registerInManager) override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;
    void OnEnable() override;
    void Start() override;

protected:
    void ApplyHitToHealth(float amount) override;

private:
    engine::Routine CarBurned();
    void ReturnSmoke();
    bool IsPlayersVehicle();

    engine::Ref<DrivableVehicle> rootDrivableVehicle;
    std::vector<engine::Ref<engine::Component>> ignoreCollisionsInstance;
    engine::RoutineHandle burning;
    engine::Ref<HitEntity> healthOwner_;
    CharacterStat ownHealth_;
};

// The wreck: throws its wheels off sideways and puts them back before it returns to the pool.
class DestroyedCar : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Rigidbody>> LeftWheels;
    std::vector<engine::Ref<engine::Rigidbody>> RightWheels;
    float WheelPushStrength = 10;

    struct StartedTranform {
        engine::Ref<engine::GameObject> Object;
        engine::Vector3 LocalPosition;
        engine::Quaternion LocalRotation;
    };
    std::vector<StartedTranform> startedTranforms;

    void Init();
    void DeInitWithDelay(float delay);

private:
    engine::Routine PutBack(float delay);
};
