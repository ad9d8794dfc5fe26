#include "weapons/ShootingAssistant.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorTypes.h"
#include "engine/core/Log.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"

void ShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!weaponController) {
        weaponController = engine::Ref<WeaponController>(animator.GetComponent<WeaponController>());
        if (!weaponController) engine::Log::Error("Can't find WeaponController");
    }
    if (WeaponController* wc = weaponController.Get())
        if (Weapon* weapon = wc->CurrentWeapon())
            // A delay of 0 would make the speed infinite: such a state plays at normal speed.
            animator.SetFloat("ShootSpeed", weapon->AttackDelay > 0 ? 1.0f / weapon->AttackDelay : 1.0f);
    shooted = false;
}

void ShootingAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info, int) {
    // One shot per loop, counted by the loop number: re-arming in a loop's last tenth alone would
    // fire on every update of that tenth.
    const int loop = static_cast<int>(info.normalizedTime);
    if (shooted && loop != shotLoop) shooted = false;
    if (shooted) return;
    if (WeaponController* wc = weaponController.Get()) wc->AttackWithWeapon();
    shooted = true;
    shotLoop = loop;
}

void ShootingAssistant::Register() {
    if (!engine::StateMachineBehaviours::IsRegistered(TypeName)) engine::StateMachineBehaviours::Register<ShootingAssistant>(TypeName);
}
