/*
 * Starts one melee attack each time the animator enters the state. OnStateEnter reads the attack
 * number and resets the flag; the first OnStateUpdate sets the flag and hands the number to the
 * WeaponController, and later updates do nothing until the next entry.
 */
#include "weapons/MeleeHitAssistant.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "framework/GameManager.h"
#include "weapons/WeaponController.h"

void MeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    previousInteger = 0;
    meleeAttackState = animator.GetInteger("Melee");
    if (!weaponController) {
        weaponController = engine::Ref<WeaponController>(animator.GetComponent<WeaponController>());
        if (!weaponController && GameManager::ShowDebugs) engine::Log::Error("Can't find WeaponController");
    }
}

void MeleeHitAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    if (previousInteger != 0) return;
    previousInteger = 1;
    if (WeaponController* wc = weaponController.Get()) wc->MeleeWeaponAttack(static_cast<MeleeAttackState>(meleeAttackState));
}

void MeleeHitAssistant::Register() {
    // A repeated call finds the name taken and does nothing.
    if (!engine::StateMachineBehaviours::IsRegistered(TypeName)) engine::StateMachineBehaviours::Register<MeleeHitAssistant>(TypeName);
}
