#pragma once
#include "character/DriverStatus.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include <vector>
#include "framework/IInitable.h"

#include "vehicles/DrivableVehicle.h"
#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"

// The seated driver of a traffic vehicle: a pooled driver model posed on the vehicle's seat
// skeleton with a small hit box (DriverStatus) on its hips, so the driver can be shot through the
// window. Getting out (pulled out, dropping out of a police car) or being thrown out (a crash, a
// kick, a sinking car) swaps the puppet for a pooled NPC. Slots in the traffic's pedestrian count
// are taken only for living drivers and freed only by those who took them.
class DummyDriver : public SeatedDriver, public IInitable {
public:
    static constexpr float CorpseFallAnimationLength = 1.7f;
    static constexpr float DropForce = 20000;

    engine::Ref<engine::GameObject> DriverModel;            // the seated model (template)
    engine::Ref<engine::GameObject> DriverNPC;              // the NPC that gets out (template)
    engine::Ref<engine::GameObject> DriverVehStatusPrefab;  // the hit box (template)
    float forceGetOutAnimationLength = 3;
    float getOutAnimationLength = 2.8f;
    bool DriverDead = false;
    engine::Ref<::DriverStatus> DriverStatus;
    // Raised once when a get-out has finished, then cleared.
    engine::Event<> DummyExitEvent;

    bool HaveDriver() const { return static_cast<bool>(initedDriverModel); }
    bool DriverOnVehicle() const { return driverOnVehicle; }
    HumanoidStatusNPC* InitedStatusNPC() const;
    engine::GameObject* DriverModelInstance() const { return initedDriverModel.Get(); }

    // Seats the driver in the vehicle (takes a hit box whenever none is held).
    void InitDriver(DrivableVehicle& vehicle);
    // Before the dummy returns to the pool: the model and the hit box go back.
    void DeInitDriver();
    // The vehicle's traffic driver back to its pool.
    void DeInitTrafficDriver();
    void DriverDie() override;
    bool IsDriverDead() const override { return DriverDead; }
    HitEntity* DriverTemplateStatus() const override;
    void InitOutOfVehicle(bool force, HitEntity* disturber, bool isReplaceOnRagdoll) override;
    // Thrown out as a ragdoll, pushed along `direction`.
    void DropRagdoll(HitEntity* disturber, const engine::Vector3& direction, bool canWakeUp, bool isOnWater,
                     float waterHight) override;
    ::DriverStatus* SeatHitBox() const override { return DriverStatus.Get(); }
    bool IsSeated() const override { return HaveDriver() && driverOnVehicle; }
    // Every child of `ideal` gives its local pose to the child of `model` of the same name, recursively.
    static void CopyTransformRecurse(const engine::Transform& ideal, engine::Transform& model);

    void Init() override {}
    void DeInit() override { DeInitDriver(); }

private:
    static engine::Routine GetOut(engine::Ref<DummyDriver> self, engine::Ref<BaseNPC> npc, float wait, bool dead, bool force,
                                  engine::Ref<HitEntity> disturber, bool isReplaceOnRagdoll,
                                  std::vector<engine::Ref<engine::Collider>> solid);
    // Takes the NPC that replaces the puppet; a living driver takes a pedestrian slot it frees itself.
    HumanoidStatusNPC* TakeNpc();
    void Finish();

    engine::Ref<engine::GameObject> initedDriverModel;
    engine::Ref<engine::GameObject> driverStatusGO;
    engine::Ref<DrivableVehicle> localDrivableVehicle;
    engine::Ref<HumanoidStatusNPC> initedStatusNpc;
    bool driverOnVehicle = false;
};
