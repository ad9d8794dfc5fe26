#pragma once
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

class WeaponController;

// On the melee swing states: sends the swing to the weapon controller once per state entry,
// with the state number the animation controller left in the animator integer "Melee".
class MeleeHitAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* TypeName = "MeleeHitAssistant";
    engine::Ref<WeaponController> weaponController;
    int previousInteger = 0;
    int meleeAttackState = 0;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
    static void Register();
};
