#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "content/HeavyVehicleTemplates.h"

namespace content {

// The car templates parked in the city, by template name.
inline constexpr const char* kSedanTemplate = "Sedan";
inline constexpr const char* kSportsCarTemplate = "SportsCar";
inline constexpr const char* kPoliceCarTemplate = "PoliceCar";
inline constexpr const char* kTruckTemplate = "Truck";
inline constexpr const char* kCarControllerTemplate = "CarController";
inline constexpr const char* kCarWreckTemplate = "CarWreck";
const std::vector<std::string>& CarTemplateNames();
inline constexpr const char* kMotorbikeTemplate = "Motorbike";
inline constexpr const char* kMotorbikeControllerTemplate = "MotorbikeController";
inline constexpr const char* kBicycleTemplate = "Bicycle";
inline constexpr const char* kBicycleControllerTemplate = "BicycleController";
// The motorbike and the bicycle, each with its controller (and the motorbike's specific).
void RegisterMotorbikeTemplates();
void RegisterBicycleTemplates();
// The motorbike and the bicycle parked on the sidewalk across the street south of the start point.
std::vector<PlacedVehicle> TwoWheelerPlaces(const engine::Vector3& start);

// Registers the cars with their controller, specifics, wreck, explosion and smoke templates.
void RegisterVehicleTemplates();
// Builds a car of one of the kinds above under `root` (for templates made from a kind, such as the
// robot's car form). An unknown kind throws.
void BuildCarOfKind(engine::GameObject& root, const std::string& kind);


}  // namespace content
