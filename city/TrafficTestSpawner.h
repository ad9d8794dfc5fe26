#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "city/TrafficDriver.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// Keeps a few traffic cars on the car road map until the sector-driven traffic spawner takes
// over: each car comes from the pool at a spawn point, on a random lane of a random link, with a
// TrafficDriver on a child object; a car handed back is replaced at the next start point.
class TrafficTestSpawner : public engine::Behaviour {
public:
    std::vector<std::string> CarTemplates;  // taken in turn
    std::vector<int32_t> SpawnPoints;       // car map indices, used in turn
    int Count = 4;

    // Takes one car onto segment from -> to, lane `line`; null when the template or pool is missing.
    static TrafficDriver* SpawnCar(const std::string& templateName, int32_t from, int32_t to, int32_t line);
    const std::vector<engine::Ref<TrafficDriver>>& Drivers() const { return drivers; }

    void Start() override;
    void Update() override;

private:
    void Fill();
    std::vector<engine::Ref<TrafficDriver>> drivers;
    size_t nextPoint = 0, nextTemplate = 0;
};
