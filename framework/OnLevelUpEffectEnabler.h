#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Shows a level-up effect on the player. It only ever shows the effect; the effect object
// hides itself.
class OnLevelUpEffectEnabler : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Effect;

    // Shows the effect unless the player sits in a vehicle.
    void Activate();

    void Awake() override;
    void OnDestroy() override;

private:
    int subscription_ = 0;
};
