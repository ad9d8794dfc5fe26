#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// The city's traffic. So far only its two population limits, which the quality settings and the
// game-mode switch set; the spawning of cars and pedestrians is built on top of this.
class TrafficManager : public engine::Behaviour,
                       public engine::SceneInstance<TrafficManager, engine::Registration::FirstWins,
                                                    engine::WhenMissing::Throw> {
public:
    int32_t MaxCountVehicles = 0;
    int32_t MaxCountPedestrians = 0;

    TrafficManager() = default;
    TrafficManager(const TrafficManager&) = delete;
    TrafficManager& operator=(const TrafficManager&) = delete;

    // Both limits to the value truncated toward zero.
    void ChangeTrafficDensity(float value);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};

// A traffic light of the city: the stash switches it by sector. No behaviour yet.
class TrafficLight : public engine::Behaviour {};
