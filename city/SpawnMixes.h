#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/CarList.h"
#include "city/DummyDriver.h"

class DrivableVehicle;

// One weighted template of a mix.
struct Chance {
    engine::Ref<engine::GameObject> Prefab;
    float Percent = 0;
};

// A weighted template mix (pedestrians of an area, drivers of a car).
struct PrefabDistribution {
    std::vector<Chance> Chances;

    // Drawn by weight; null for an empty mix.
    engine::GameObject* GetRandomPrefab() const;
    // Scaled to a total of 100, two decimals; a mix of total 0 is left as it is.
    PrefabDistribution Normalize() const;
    // The mixes merged (weights of one template added), normalised.
    static PrefabDistribution AverageDistribution(const std::vector<PrefabDistribution>& distributions);
    // Mixes blended by inverse distance; shares below 0.1 vanish. No mixes (or no positive
    // distance) give an empty mix: nothing to spawn there.
    static PrefabDistribution AverageDistanceDistribution(const std::vector<std::pair<PrefabDistribution, float>>& distributionToDistance);
    // One line "{percent}% - {template name}" per chance.
    std::string GetStatusForLog() const;
};

// A marker giving the area around it its own pedestrian mix.
class CivilianWeightObject : public engine::Behaviour {
public:
    PrefabDistribution Distribution;
};

// The cars of one kind of traffic and the driver logic they get.
struct SpawnVehicleList {
    engine::Ref<engine::GameObject> m_AutoPilotPrefab;
    std::shared_ptr<CarList> m_VehicleList;
};

// Police traffic by wanted stars: element i for i + 1 stars.
struct CopsSpawnLists {
    std::vector<SpawnVehicleList> m_Details;
    // clamp(stars - 1, 0, count - 1); null with no lists.
    const SpawnVehicleList* GetListByStar(int starCount) const;
};

// A uniformly random template of the list; null for an empty list.
DrivableVehicle* GetRandomVehicle(const CarList& list);


struct VehicleDistribution {
    engine::Ref<engine::GameObject> Vehicle;
    PrefabDistribution Distribution;
};

// The drivers seated in traffic cars, by car template.
class VehicleDriversWeight : public engine::Behaviour {
public:
    engine::Ref<DummyDriver> DefaultDriver;
    std::vector<VehicleDistribution> VehicleDistributions;
    // The first entry of the car's template decides; DefaultDriver when none matches or the drawn
    // template has no DummyDriver.
    DummyDriver* GetVehicleDriver(const engine::GameObject* vehicle) const;
};
