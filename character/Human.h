#pragma once
#include "character/AttackState.h"
#include "character/HitEntity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class AnimationController;

// The humanoid body: what the player's parts call of it. The ragdoll, knock-down, footsteps and
// weapon shortcuts are completed by the humanoid issue around these operations.
class Human : public HitEntity {
public:
    AttackState attackState;
    bool IsSwiming = false;
    bool IsDrowning = false;
    float SwimOffset = -1.6f;
    float DamagePerDrow = 10;
    bool Remote = false;
    bool IsTransformer = false;
    engine::Ref<engine::GameObject> rootModel;
    engine::Ref<engine::GameObject> currentRagdoll;
    engine::Ref<engine::GameObject> Ragdoll;  // template of the body's ragdoll
    engine::Ref<AnimationController> animController;

    void Initialization(bool setUpHealth, bool reg) override;
    void OnDie() override;
    // Knocks the body down into its ragdoll (the working overload).
    virtual void ReplaceOnRagdoll(bool canWakeUp, bool isDrowning);
    virtual void Swim() {}
    virtual void Footsteps() {}
    virtual void OnDieSpecific() {}
    virtual void DropPickup() {}

    engine::Rigidbody* MainRigidbody() { return gameObject().GetComponent<engine::Rigidbody>(); }
    engine::GameObject* GetCurrentRagdoll() const { return currentRagdoll.Get(); }
    void ClearCurrentRagdoll();
    // Counted invulnerability against collision knock-downs: true adds one, false takes one away.
    bool RDCollInvul() const { return rdCollInvulCount_ > 0; }
    void SetRDCollInvul(bool on) { rdCollInvulCount_ = on ? rdCollInvulCount_ + 1 : (rdCollInvulCount_ > 0 ? rdCollInvulCount_ - 1 : 0); }
    // The step's attack summary from the weapons (none yet: nothing can attack).
    AttackState& UpdateAttackState(bool attack);
    void Attack() {}
    void Attack(HitEntity*) {}
    void Aim(bool) {}

    int KnockDownCount() const { return knockDowns_; }

private:
    int rdCollInvulCount_ = 0;
    int knockDowns_ = 0;
};
