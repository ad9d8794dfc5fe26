#pragma once
#include <vector>

#include "engine/core/Routine.h"
#include "weapons/MeleeDamageTrigger.h"
#include "weapons/Weapon.h"

// One swing of a melee weapon: the animator state that plays it, the trigger collider that deals
// its damage and its length in seconds (already scaled by the attack speed).
struct MeleeAnim {
    MeleeAttackState AnimationState = MeleeAttackState::None;
    engine::Ref<MeleeDamageTrigger> DamageTrigger;
    float AnimationLength = 0.5f;
};

// The weapon of fists, knives and bats. Its attack calls do nothing: the swing's animator state
// calls MeleeAttack, which opens the swing's damage trigger after a fifth of the swing and closes
// it at the swing's end. All melee damage goes through the trigger.
class MeleeWeapon : public Weapon {
public:
    static constexpr float AlarmRange = 5;

    ::MeleeWeaponType MeleeWeaponType = ::MeleeWeaponType::Hand;
    std::vector<MeleeAnim> MeleeAnimations;
    int animationRandom = 0;
    float meleeWeaponPlayerAttackSpeed = 1;
    float baseDelay = 0;
    std::vector<float> animationsLength;
    engine::Ref<HitEntity> player;
    MeleeAttackState lastAttackState = MeleeAttackState::None;

    void Init() override;
    void DeInit() override;
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, const engine::Vector3&) override {}
    void Attack(HitEntity*, HitEntity*) override {}

    void InitUpgrades();
    // AttackDelay and every swing length become their unscaled values / speed.
    void UpdateDelay(float attackSpeed);
    // Applies the player's attack-speed stat when it is higher than the one applied (speed only
    // ever rises for one weapon instance).
    virtual void UpdateStats(HitEntity* player);
    // On cooldown Idle, without swings None, else a random swing's state (index in animationRandom).
    MeleeAttackState GetMeleeAttackState();
    virtual void MeleeAttack(MeleeAttackState attackState);
    void DamageTriggerActivator(bool activate);
    void SetDamage(float newDamage);
    // Alarms the NPCs within AlarmRange of the player's weapon.
    void HitAlarm();
    bool upgradesInited() const { return upgradesInited_; }

protected:
    void OnStartUp() override;

private:
    engine::Routine TriggerController(engine::Ref<MeleeDamageTrigger> trigger, float timer, bool status);
    // The open/close timers of the running swing; a new swing stops them so an earlier close
    // never cuts a later opening short.
    std::vector<engine::RoutineHandle> swingTimers_;
    bool upgradesInited_ = false;
};
