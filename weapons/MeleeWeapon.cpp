/*
 * Times a melee weapon's damage window against its swing and scales both by the player's attack
 * speed. Start-up stores the unscaled delay and swing lengths, from which UpdateDelay derives the
 * live ones. GetMeleeAttackState picks a swing, and MeleeAttack, given a state, starts one timer
 * that opens the matching trigger and one that closes it. Init switches the trigger objects on
 * with damage still closed; DeInit cancels the timers and switches them off.
 */
#include "weapons/MeleeWeapon.h"

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "character/StatsManager.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "weapons/CombatTargets.h"
#include "weapons/MeleeDamageTrigger.h"
#include "weapons/WeaponController.h"

namespace {
float PlayerAttackSpeed() {
    StatsManager* stats = StatsManager::Instance();
    float speed = stats ? stats->GetPlayerStat(StatsList::MeleeWeaponAttackSpeed) : 1.0f;
    return speed > 0 ? speed : 1.0f;  // a missing or broken stat must not stop or invert swings
}
}  // namespace

void MeleeWeapon::OnStartUp() {
    Archetype = WeaponArchetype::Melee;
    Weapon::OnStartUp();
    HitEntity* owner = GetComponentInParent<HitEntity>(true);
    // Has to come before InitUpgrades, which applies the player's speed stat only when player is
    // set.
    if (owner && WeaponController::IsThePlayer(combat::Reroute(owner))) player = engine::Ref<HitEntity>(combat::Reroute(owner));
    InitUpgrades();
}

// Must run while AttackDelay and the lengths are still unscaled, because whatever they hold now
// becomes the base of later scaling.
void MeleeWeapon::InitUpgrades() {
    animationsLength.clear();
    for (const MeleeAnim& anim : MeleeAnimations) animationsLength.push_back(anim.AnimationLength);
    baseDelay = AttackDelay;
    upgradesInited_ = true;
    for (MeleeAnim& anim : MeleeAnimations)
        if (MeleeDamageTrigger* trigger = anim.DamageTrigger.Get()) {
            trigger->Init(*this);
            trigger->Damage = Damage;
            trigger->SetAttackStatus(false);
        }
    if (player) {
        meleeWeaponPlayerAttackSpeed = PlayerAttackSpeed();
        UpdateDelay(meleeWeaponPlayerAttackSpeed);
    }
}

// Divides the stored bases, not the current values, so repeated calls do not compound: a base
// delay of 0.6 gives 0.4 at speed 1.5 and 0.3 at a later speed of 2.
void MeleeWeapon::UpdateDelay(float attackSpeed) {
    if (!upgradesInited_ || attackSpeed <= 0) return;
    AttackDelay = baseDelay / attackSpeed;
    for (size_t i = 0; i < MeleeAnimations.size() && i < animationsLength.size(); ++i)
        MeleeAnimations[i].AnimationLength = animationsLength[i] / attackSpeed;
}

void MeleeWeapon::UpdateStats(HitEntity*) {
    if (!upgradesInited_) return;
    float speed = PlayerAttackSpeed();
    if (speed <= meleeWeaponPlayerAttackSpeed) return;
    meleeWeaponPlayerAttackSpeed = speed;
    UpdateDelay(speed);
}

void MeleeWeapon::Init() {
    Weapon::Init();
    DamageTriggerActivator(true);
}

void MeleeWeapon::DeInit() {
    // An opening still pending would otherwise switch damage back on after the weapon is put away.
    for (engine::RoutineHandle h : swingTimers_) StopCoroutine(h);
    swingTimers_.clear();
    DamageTriggerActivator(false);
}

void MeleeWeapon::DamageTriggerActivator(bool activate) {
    for (MeleeAnim& anim : MeleeAnimations) {
        MeleeDamageTrigger* trigger = anim.DamageTrigger.Get();
        if (!trigger) continue;
        trigger->SetAttackStatus(false);
        trigger->gameObject().SetActive(activate);
        if (activate) trigger->Damage = Damage;
    }
}

MeleeAttackState MeleeWeapon::GetMeleeAttackState() {
    StartUp();
    if (IsOnCooldown()) return MeleeAttackState::Idle;
    if (MeleeAnimations.empty()) return MeleeAttackState::None;
    // The upper bound is exclusive, so three swings give index 0, 1 or 2.
    animationRandom = engine::Random::Range(0, static_cast<int>(MeleeAnimations.size()));
    return MeleeAnimations[static_cast<size_t>(animationRandom)].AnimationState;
}

void MeleeWeapon::MeleeAttack(MeleeAttackState attackState) {
    lastAttackState = attackState;
    if (!IsActiveAndEnabled()) return;
    // The animator plays one swing at a time: the one that starts replaces any earlier one, whose
    // close must not end this opening early.
    for (engine::RoutineHandle h : swingTimers_) StopCoroutine(h);
    swingTimers_.clear();
    bool swung = false;
    for (MeleeAnim& anim : MeleeAnimations) {
        if (anim.AnimationState != attackState) continue;
        lastAttackTime = engine::Time::GameTime();
        // Stopping the timers may have dropped this trigger's pending close, so it is shut here
        // until the new opening: a 0.5 s swing deals damage from 0.1 s to 0.5 s.
        if (MeleeDamageTrigger* trigger = anim.DamageTrigger.Get()) trigger->SetAttackStatus(false);
        swingTimers_.push_back(StartCoroutine(TriggerController(anim.DamageTrigger, anim.AnimationLength / 5, true)));
        swingTimers_.push_back(StartCoroutine(TriggerController(anim.DamageTrigger, anim.AnimationLength, false)));
        swung = true;
    }
    if (swung && PerformAttackEvent) PerformAttackEvent(*this);
}

engine::Routine MeleeWeapon::TriggerController(engine::Ref<MeleeDamageTrigger> trigger, float timer, bool status) {
    // The trigger can be destroyed during the wait, so the reference is resolved only afterwards.
    co_await engine::WaitForSeconds{timer};
    if (MeleeDamageTrigger* t = trigger.Get()) t->SetAttackStatus(status);
}

void MeleeWeapon::SetDamage(float newDamage) {
    // Kept in Damage too, since DamageTriggerActivator copies it to the triggers on the next Init.
    Damage = newDamage;
    for (MeleeAnim& anim : MeleeAnimations)
        if (MeleeDamageTrigger* trigger = anim.DamageTrigger.Get()) trigger->Damage = newDamage;
}

void MeleeWeapon::HitAlarm() {
    if (HitEntity* p = player.Get()) EntityManager::Instance().OverallAlarm(p, nullptr, transform().Position(), AlarmRange);
}
