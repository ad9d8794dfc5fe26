#pragma once
#include "engine/core/Behaviour.h"

// The first-run defaults, applied when the component is created.
class LockInApps : public engine::Behaviour {
public:
    void Awake() override;

    // On a first run (no "isNotFirstTime"): resets the settings keys of Preferences, stores
    // "isNotFirstTime", and turns the auto options on (2) with one revive potion. Later runs
    // change nothing.
    static void ApplyFirstRunDefaults();
};
