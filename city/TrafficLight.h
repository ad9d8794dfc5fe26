#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

enum class TrafficLightColor : int32_t { None = -1, Red = 0, Yellow = 1, Green = 2 };

// What one colour shows, and for how long.
struct LightObjects {
    TrafficLightColor TrafficLight = TrafficLightColor::Red;
    float ActiveTime = 10;  // s
    std::vector<engine::Ref<engine::GameObject>> Objects;
};

// Cycles Red, Yellow, Green, Green, Yellow, Red... switching each colour's lamps and lane
// blockers (on "TrafficPseudoObstacles") on and off. Every light reads the one game clock, so a
// light enabled at any moment joins the cycle where all lights of its kind stand.
class TrafficLight : public engine::Behaviour {
public:
    static constexpr const char* TrafficObstaclesLayerName = "TrafficPseudoObstacles";

    bool RedFirst = false;
    // Entry i has colour i (Red, Yellow, Green).
    std::vector<LightObjects> LightAndObjects;

    TrafficLightColor CurrentColor() const { return currentTrafficLight; }
    float CurrentSignalLength() const { return currentSignalLength; }
    float CycleTime() const { return cycleTime; }
    // False for a light with no time to cycle (no entries, or every time 0); it stays off.
    bool Cycling() const { return cycleTime > 0; }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Prepare();
    void Activate(TrafficLightColor color);
    void SetObjects(TrafficLightColor color, bool active);
    const LightObjects* Entry(TrafficLightColor color) const;

    bool prepared = false;
    float lastSignalChangeTime = 0;
    TrafficLightColor currentTrafficLight = TrafficLightColor::Red;
    float currentSignalLength = 0;
    bool redPhase = true;
    float cycleTime = 0;
};
