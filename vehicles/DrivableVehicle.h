#pragma once
#include <cstdint>
#include <vector>

#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "vehicles/VehicleStatus.h"
#include "vehicles/VehicleType.h"

// A vehicle the player can drive: what the player's get-in and get-out steps call of it. The
// driving itself is built on top of this.
class DrivableVehicle : public engine::Behaviour {
public:
    struct Points {
        std::vector<engine::Ref<engine::Transform>> EnterFromPositions;  // the first is the instant entry
        engine::Ref<engine::Transform> JumpOutPosition;
        engine::Ref<engine::Transform> ExitLeft, ExitRight;
    };

    VehicleType Type = VehicleType::Car;
    Points VehiclePoints;
    engine::Vector3 PlayerDriverStatusPosition{0, 0.5f, 0};  // local position of the driver status
    bool HasEnterAnimation = true;
    bool HasExitAnimation = true;
    bool AnimateGetInOut = false;
    bool DriverIsVulnerable = false;
    bool IsControlsPlayerAnimations = false;
    engine::Ref<HitEntity> CurrentDriver;
    // Where the exits lie when the template has no exit points: this far to each side.
    engine::Vector3 DoorClearOffset{1.5f, 0, 0};
    int DriverResets = 0;

    VehicleType GetVehicleType() const { return Type; }
    // The status on the vehicle's object or below it, or null.
    VehicleStatus* GetVehicleStatus() const { return GetComponentInChildren<VehicleStatus>(true); }
    // Added to the driver status's damage event while someone drives; kinds that react override it.
    virtual void OnDriverStatusDamageEvent(float damage, HitEntity* owner);
    int DriverDamageEvents = 0;
    // True when something on `mask` stands in the door; `offset` is then a free place beside the
    // vehicle (from its position) to put the body.
    bool IsDoorBlockedOffset(uint32_t mask, const engine::Transform& body, engine::Vector3& offset, bool checkOnly) const;
    bool PointOnTheLeft(const engine::Vector3& point) const;
    engine::Vector3 GetExitPosition(bool left) const;
    void ResetDriver();
    float Speed() const;
};
