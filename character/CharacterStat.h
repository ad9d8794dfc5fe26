#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "framework/SlowUpdateProc.h"

class CharacterStatDisplay;

// A bounded quantity of a character or vehicle (health, stamina): a value in 0 .. Max that may
// regenerate per second and may drive an on-screen display. A plain object inside its owner
// component, which calls DoFixedUpdate once per physics step.
class CharacterStat {
public:
    static constexpr float SlowUpdatePeriod = 1.0f;

    CharacterStat() = default;
    CharacterStat(std::string name, float max, float regenPerSecond = 0);
    // A copy (a component copied with its template) starts without a display ticker: the
    // original's ticker calls back into the original.
    CharacterStat(const CharacterStat& other);
    CharacterStat& operator=(const CharacterStat& other);
    ~CharacterStat();

    std::string Name;
    float Max = 100;
    float Current = 0;
    float RegenPerSecond = 0;
    engine::Ref<CharacterStatDisplay> StatDisplay;

    // Refill: Setup(Max, Max).
    void Setup();
    // Max = `max` when it is above 0; Current = min(`current`, Max). No change notification.
    void Setup(float current, float max);
    // Current += amount, held to 0 .. Max; the display then hears OnChanged(amount).
    void Change(float amount);
    // As Change, without OnChanged.
    void SetAmount(float amount);
    // Current = value held to 0 .. Max.
    void Set(float value);
    // One regeneration step; the display is refreshed once a second while regenerating.
    void DoFixedUpdate();
    // RegenPerSecond x the physics step.
    float RegenModifier() const;
    void SlowUpdate();

private:
    void UpdateDisplay();

    std::unique_ptr<SlowUpdateProc> slowUpdateProc;
};
