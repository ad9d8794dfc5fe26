#pragma once
#include "content/CityLayout.h"
#include "engine/core/GameObject.h"

namespace content {

// Names of the objects the game logic finds in the city.
inline constexpr const char* kCityRoot = "City";           // at the sector grid's centre
inline constexpr const char* kCityProps = "City/Props";    // the stash root of the loose props
inline constexpr const char* kPortsObject = "Ports";       // children Port_0, Port_1...
inline constexpr const char* kHospitalPoint = "HospitalRessurectPoint";
inline constexpr const char* kPolicePoint = "PoliceRessurectPoint";
inline constexpr const char* kStartPoint = "PlayerStartPoint";
inline constexpr const char* kGaragePoint = "Garage";
inline constexpr const char* kParkingObject = "ParkingPlaces";  // children Parking_0...
inline constexpr const char* kWaterObject = "Water";            // children WaterVolume_0...
inline constexpr const char* kCityPropsConfig = "Pdo/CityProps";  // the loose props' PdoConfiguration

// Builds the city into the active scene: static geometry as static colliders (no bodies), water
// triggers on "Water", loose props under City/Props as pseudo-dynamic
// props listed by the stash on the root, and the marker points. Returns the root.
engine::GameObject* BuildCity(const CityLayout& city);

}  // namespace content
