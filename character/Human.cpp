#include "character/Human.h"

#include "character/AnimationController.h"

void Human::Initialization(bool setUpHealth, bool /*reg*/) {
    HitEntity::Initialization(setUpHealth, true);
    if (!animController) animController = engine::Ref<AnimationController>(gameObject().GetComponent<AnimationController>());
}

void Human::OnDie() {
    HitEntity::OnDie();
    DropPickup();
    OnDieSpecific();
}

void Human::ReplaceOnRagdoll(bool /*canWakeUp*/, bool /*isDrowning*/) { ++knockDowns_; }

void Human::ClearCurrentRagdoll() {
    if (auto* ragdoll = currentRagdoll.Get()) ragdoll->SetActive(false);
    currentRagdoll = {};
}

AttackState& Human::UpdateAttackState(bool attack) {
    // Until weapons exist nothing aims or attacks: the record is cleared every step.
    (void)attack;
    attackState.CanAttack = false;
    attackState.Aim = false;
    return attackState;
}
