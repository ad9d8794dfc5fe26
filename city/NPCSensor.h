#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

class SmartHumanoidController;

// A trigger around a hostile NPC that hands what enters it to the NPC's target lists. Until the
// NPC's smart controller exists and is initialised it ignores everything.
class NPCSensor : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ref<SmartHumanoidController> SmartNpcController;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    SmartHumanoidController* ReadyController() const;
};
