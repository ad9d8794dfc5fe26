/*
 * Runs a traffic light as a walk to and fro over its colours. Prepare fixes the entry times and
 * the length of one pass, OnEnable works out from the game clock where in a pass the light should
 * stand, and FixedUpdate moves to the neighbouring colour or turns round at an end. Activate
 * switches the objects and restarts the signal's timer.
 */
#include "city/TrafficLight.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

void TrafficLight::Awake() { Prepare(); }

// Each pass runs the entries one way and covers half of each end colour, so the end entries'
// times are halved once, before the light first shows anything.
void TrafficLight::Prepare() {
    if (prepared) return;
    prepared = true;
    if (!LightAndObjects.empty()) {
        LightAndObjects.front().ActiveTime *= 0.5f;
        LightAndObjects.back().ActiveTime *= 0.5f;
    }
    cycleTime = 0;
    for (LightObjects& entry : LightAndObjects) {
        cycleTime += entry.ActiveTime;
        for (auto& o : entry.Objects)
            if (engine::GameObject* go = o.Get()) go->SetActive(false);
    }
    if (!(cycleTime > 0))
        engine::Log::Error("TrafficLight " + gameObject().Name() + ": no time to cycle (no entries or all times 0); the light stays off");
}

void TrafficLight::OnEnable() {
    Prepare();
    if (!Cycling()) return;
    // With times 5, 2, 5 a pass lasts 12. At time 30, k is 2 and the phase 6; without RedFirst
    // this pass starts at Green, which ends at 5, so Yellow shows with 2 - 1 = 1 s left.
    const double time = engine::Time::GameTimeDouble();
    const double k = std::floor(time / cycleTime);
    const bool even = std::fmod(k, 2.0) == 0;
    const float phase = static_cast<float>(time - k * cycleTime);
    const bool dir = even != !RedFirst;
    redPhase = dir;
    const int n = static_cast<int>(LightAndObjects.size());
    float sum = 0;
    // Starts as the last entry of the pass, for the case that rounding puts the phase at or past
    // the summed times.
    int current = dir ? n - 1 : 0;
    float remaining = LightAndObjects[current].ActiveTime;
    for (int step = 0; step < n; ++step) {
        const int i = dir ? step : n - 1 - step;
        const float t = LightAndObjects[i].ActiveTime;
        if (sum + t > phase) {
            current = i;
            remaining = t - (phase - sum);
            break;
        }
        sum += t;
    }
    currentTrafficLight = TrafficLightColor::None;
    Activate(LightAndObjects[current].TrafficLight);
    // Must follow Activate, which writes the entry's full time.
    currentSignalLength = remaining;
}

void TrafficLight::FixedUpdate() {
    if (!Cycling()) return;
    const float now = engine::Time::GameTime();
    if (now < lastSignalChangeTime + currentSignalLength) return;
    // Colour values serve as indexes: with three entries, going up from Yellow 1 reaches Green 2,
    // and the step to 3 falls outside and turns the pass round.
    const int next = static_cast<int>(currentTrafficLight) + (redPhase ? 1 : -1);
    if (next >= 0 && next < static_cast<int>(LightAndObjects.size())) {
        Activate(static_cast<TrafficLightColor>(next));
        return;
    }
    // The end of a pass: the end colour stays on for its whole (halved) time, even when the light
    // was enabled part-way through it.
    redPhase = !redPhase;
    lastSignalChangeTime = now;
    const LightObjects* entry = Entry(currentTrafficLight);
    currentSignalLength = entry ? entry->ActiveTime : 0;
}

const LightObjects* TrafficLight::Entry(TrafficLightColor color) const {
    for (const LightObjects& e : LightAndObjects)
        if (e.TrafficLight == color) return &e;
    return nullptr;
}

void TrafficLight::SetObjects(TrafficLightColor color, bool active) {
    for (LightObjects& e : LightAndObjects) {
        if (e.TrafficLight != color) continue;
        for (auto& o : e.Objects)
            if (engine::GameObject* go = o.Get()) go->SetActive(active);
        return;
    }
}

void TrafficLight::Activate(TrafficLightColor color) {
    if (currentTrafficLight != TrafficLightColor::None) SetObjects(currentTrafficLight, false);
    SetObjects(color, true);
    const LightObjects* entry = Entry(color);
    currentSignalLength = entry ? entry->ActiveTime : 0;
    currentTrafficLight = color;
    lastSignalChangeTime = engine::Time::GameTime();
}
