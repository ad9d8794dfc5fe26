#pragma once
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace content {

// The helicopter, the tank and the mech, each with its controller, specific and pooled guns.
inline constexpr const char* kHelicopterTemplate = "Helicopter";
inline constexpr const char* kHelicopterControllerTemplate = "HelicopterController";
inline constexpr const char* kHelicopterGunsTemplate = "HelicopterGuns";
inline constexpr const char* kTankTemplate = "Tank";
inline constexpr const char* kTankControllerTemplate = "TankController";
inline constexpr const char* kTankGunTemplate = "TankTurret";
inline constexpr const char* kMechTemplate = "Bigfoot";
inline constexpr const char* kSpiderMechTemplate = "Spider";
inline constexpr const char* kMechControllerTemplate = "BigfootController";
inline constexpr const char* kSpiderControllerTemplate = "SpiderController";
inline constexpr const char* kMechGunsTemplate = "MechGuns";
// The guns these vehicles mount: endless, unlike the player's.
inline constexpr const char* kVehicleMinigunTemplate = "VehicleMinigun";
inline constexpr const char* kVehicleRocketsTemplate = "VehicleRockets";
inline constexpr const char* kTankCannonTemplate = "TankCannon";
inline constexpr const char* kMechLaserTemplate = "MechLaser";
inline constexpr const char* kMechLauncherTemplate = "MechLauncher";

void RegisterHelicopterTemplates();
void RegisterTankTemplates();
void RegisterMechTemplates();
void RegisterVehicleWeaponTemplates();

// A vehicle standing somewhere in the city from the scene's start.
struct PlacedVehicle {
    std::string templateName;
    engine::Vector3 position;
    float yaw = 0;  // degrees about up
};
// The helicopter on its pad, the tank and the mech near the player's start, at the start point
// given.
std::vector<PlacedVehicle> HeavyVehiclePlaces(const engine::Vector3& start);
// The helipad's painted square under the helicopter's place.
void BuildHelipad(const engine::Vector3& at);

}  // namespace content
