#pragma once
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

class WeaponController;

// On a shooting animator state: fires the character's weapon once per loop of the state.
class ShootingAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* TypeName = "ShootingAssistant";
    engine::Ref<WeaponController> weaponController;
    bool shooted = false;
    int shotLoop = 0;  // the loop of the state the last shot belongs to

    // Entering fires at the first update; after that one shot per loop of the state.
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
    // Registers the class under TypeName for animator controllers (idempotent).
    static void Register();
};
