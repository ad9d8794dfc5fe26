/*
 * Turns the player's kills into combo streaks, shows them on a meter and rewards them with timed
 * buffs. A kill event reaches ComboManager::ComboCount, which updates an overall and a per-weapon
 * streak and announces them; a SpecialWeaponComboController listening to one of them starts the
 * effects of every threshold reached. Buffs and visuals share one timer scheme, polled in
 * FixedUpdate, in which a zero duration means no end. The damage, defence and speed buffs remember
 * the unraised values in Start and compute each stack from them, so Start has to run before the
 * first stack.
 */
#include "weapons/Combos.h"

#include <algorithm>

#include "character/AnimationController.h"
#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "character/Human.h"
#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/persist/Serial.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/LevelManager.h"
#include "framework/QualityManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"

namespace {

float Now() { return engine::Time::GameTime(); }

// The timer rule buffs and visuals share: a restart extends the running time with a stackable
// duration, else starts it afresh.
float StopTime(float timeToStop, float duration, bool stackable) {
    // With a duration of 5, a timer ending at 10 and restarted at 7 ends at 15 when stackable and
    // at 12 otherwise. A zero timeToStop means no timer is running, so even a stackable start then
    // counts from now.
    const float base = stackable && timeToStop != 0 ? timeToStop : Now();
    return base + duration;
}

// A zero duration never comes due, even though starting the timer still writes a stop time for it.
bool DueToStop(float duration, float timeToStop) { return duration != 0 && timeToStop != 0 && Now() >= timeToStop; }

std::string WeaponName(WeaponNameList weapon) { return engine::EnumName(weapon); }

}  // namespace

// ---------------------------------------------------------------- visuals

void BaseFX::FixedUpdate() {
    if (effectIsActive) CheckAutoStop();
}

// Goes through the virtual StopEffect, so a visual that runs out is switched off by the same
// override as one stopped by hand.
void BaseFX::CheckAutoStop() {
    if (DueToStop(EffectDuration, timeToStop)) StopEffect();
}

void BaseFX::StartTimer() {
    effectIsActive = true;
    timeToStop = StopTime(timeToStop, EffectDuration, StackableDuration);
}

void BaseFX::ClearTimer() {
    effectIsActive = false;
    // Zero rather than the old time, so that the next stackable start does not extend a finished
    // run.
    timeToStop = 0;
}

void BaseFX::StartEffect() { StartTimer(); }
void BaseFX::StopEffect() { ClearTimer(); }

void BaseParticlesVFX::StartEffect() {
    StartTimer();
    // Virtual call: the combo and trail visuals add their parts by extending ActivateFX and
    // inherit this start unchanged.
    ActivateFX();
}

void BaseParticlesVFX::StopEffect() {
    ClearTimer();
    DeactivateFX();
}

void BaseParticlesVFX::ActivateFX() {
    for (auto& p : ParticleEffects)
        if (p) p->Play();
}

void BaseParticlesVFX::DeactivateFX() {
    for (auto& p : ParticleEffects)
        if (p) p->Stop();
}

void BaseComboVFX::ActivateFX() {
    BaseParticlesVFX::ActivateFX();
    // One particle per activation, so a restart while the visual is still running emits another.
    for (auto& p : OneshotParticles)
        if (p) p->Emit(1);
}

void TrailedComboVFX::ActivateFX() {
    BaseComboVFX::ActivateFX();
    for (auto& t : Trails)
        if (t) t->gameObject().SetActive(true);
}

void TrailedComboVFX::DeactivateFX() {
    BaseComboVFX::DeactivateFX();
    for (auto& t : Trails)
        if (t) t->gameObject().SetActive(false);
}

void BaseGameObjectsVFX::StartEffect() {
    ActivateFX();
    StartTimer();
}

void BaseGameObjectsVFX::StopEffect() {
    DeactivateFX();
    ClearTimer();
}

void BaseGameObjectsVFX::ActivateFX() {
    for (auto& o : GameObjects)
        if (o) o->SetActive(true);
}

void BaseGameObjectsVFX::DeactivateFX() {
    for (auto& o : GameObjects)
        if (o) o->SetActive(false);
}

// ---------------------------------------------------------------- buffs

void BaseBuff::Start() {
    if (!VFX) return;
    // The buff's timing replaces whatever was set on the visual, so both count the same duration.
    VFX->EffectDuration = EffectDuration;
    VFX->StackableDuration = StackableDuration;
}

void BaseBuff::FixedUpdate() {
    if (effectIsActive) CheckAutoStop();
}

void BaseBuff::CheckAutoStop() {
    if (DueToStop(EffectDuration, timeToStop)) StopEffect();
}

void BaseBuff::StartEffect() {
    // At the cap no stack is added, but the timer and the visual are still restarted below. With
    // MaxStacks 3, a fourth start leaves three stacks and a renewed time.
    if (currStacks < MaxStacks) {
        ++currStacks;
        // The count is raised first because the overrides compute their value from currStacks.
        AddStackEffect();
    }
    effectIsActive = true;
    timeToStop = StopTime(timeToStop, EffectDuration, StackableDuration);
    if (VFX) VFX->StartEffect();
}

void BaseBuff::StopEffect() {
    // All stacks go at once, not one by one. StopAllEffects also calls this on buffs that are not
    // running, so a ClearStacksEffects override must cope without a preceding stack.
    currStacks = 0;
    ClearStacksEffects();
    effectIsActive = false;
    timeToStop = 0;
    if (VFX) VFX->StopEffect();
}

void BaseComboEffect::StartEffect(const ComboInfo& comboInfo) {
    if (MultAsStackCount) currStacks = comboInfo.ComboMultiplier;
    StartEffect();
}

void BaseComboEffect::StopEffect(const ComboInfo&) { StopEffect(); }

// Null when there is no interactions manager or it has no player, so callers have to test the
// result.
HitEntity* BaseComboEffect::ThePlayer() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    return interactions ? interactions->Player.Get() : nullptr;
}

void DamageBurstCombo::Start() {
    BaseComboEffect::Start();
    // Without a controller and its weapon on this object there is nothing to raise: the buff
    // still runs its timer and visual.
    auto* controller = GetComponent<SpecialWeaponComboController>();
    linkedWeapon = controller ? controller->LinkedWeapon : engine::Ref<Weapon>();
    // Read once; each stack and the final restore are based on this number.
    if (linkedWeapon) originalDamage = linkedWeapon->Damage;
}

void DamageBurstCombo::Write(float damage) {
    if (!linkedWeapon) return;
    // Melee weapons have their own setter, which a plain assignment to Damage would bypass.
    if (auto* melee = dynamic_cast<MeleeWeapon*>(linkedWeapon.Get()))
        melee->SetDamage(damage);
    else
        linkedWeapon->Damage = damage;
}

void DamageBurstCombo::AddStackEffect() {
    // Computed from the original, not the current damage, so stacks add up without compounding: 20
    // damage at 10 percent gives 22 with one stack and 24 with two.
    Write(originalDamage + originalDamage * static_cast<float>(currStacks) * DamagePercentPerStack / 100);
}

void DamageBurstCombo::ClearStacksEffects() { Write(originalDamage); }

void DefenceBurstCombo::Start() {
    BaseComboEffect::Start();
    player = engine::Ref<HitEntity>(ThePlayer());
    if (player) originalDefence = player->Defence;
}

void DefenceBurstCombo::AddStackEffect() {
    // Assigns a total instead of adding to the current value, so repeating it with the same stack
    // count changes nothing.
    if (player) player->Defence = originalDefence + DefencePerStack * static_cast<float>(currStacks);
}

void DefenceBurstCombo::ClearStacksEffects() {
    if (player) player->Defence = originalDefence;
}

void SpeedBurstCombo::Start() {
    BaseComboEffect::Start();
    HitEntity* p = ThePlayer();
    animationController = engine::Ref<AnimationController>(p ? p->GetComponent<AnimationController>() : nullptr);
    if (!animationController) return;
    // All four speeds are remembered because Write scales them by one common factor, which keeps
    // them in proportion to each other.
    originalSpeedMults = {animationController->moveSpeedMultiplier, animationController->animSpeedMultiplier};
    originalAirSpeed = animationController->airSpeed;
    originalClimbeSpeed = animationController->ClimbingSpeed;
}

void SpeedBurstCombo::Write(float factor) {
    if (!animationController) return;
    animationController->moveSpeedMultiplier = originalSpeedMults.first * factor;
    animationController->animSpeedMultiplier = originalSpeedMults.second * factor;
    animationController->airSpeed = originalAirSpeed * factor;
    animationController->ClimbingSpeed = originalClimbeSpeed * factor;
}

// Three stacks of 10 percent give a factor of 1.3; a factor of 1 writes the originals back.
void SpeedBurstCombo::AddStackEffect() { Write(1 + static_cast<float>(currStacks) * SpeedPercentPerStack / 100); }

void SpeedBurstCombo::ClearStacksEffects() { Write(1); }

void ImuneToFallCombo::Start() {
    BaseComboEffect::Start();
    // The knock-down switches are used through Human, so a player of another type leaves this
    // empty and the buff does nothing to it.
    player = engine::Ref<Human>(dynamic_cast<Human*>(ThePlayer()));
    if (!player) return;
    originalCollisionInvul = player->RDCollInvul();
    originalExplosionInvul = player->RDExpInvul();
}

void ImuneToFallCombo::AddStackEffect() {
    if (!player) return;
    // Further stacks find the flag set and skip the switch. It is counted, so a second raise would
    // need a second release, and ClearStacksEffects gives just one.
    if (CollisionInvul && !raisedCollision_) {
        player->SetRDCollInvul(true);
        raisedCollision_ = true;
    }
    if (ExplosionInvul && !raisedExplosion_) {
        player->SetRDExpInvul(true);
        raisedExplosion_ = true;
    }
}

void ImuneToFallCombo::ClearStacksEffects() {
    // Releases just what this buff raised, so stopping it when it is not running leaves raises
    // made elsewhere in place.
    if (player && raisedCollision_) player->SetRDCollInvul(false);
    if (player && raisedExplosion_) player->SetRDExpInvul(false);
    raisedCollision_ = raisedExplosion_ = false;
}

// The base Start is left out because this effect pays out at once and uses no timer, stacks or
// visual.
void ExperienceBurstCombo::Start() { player = engine::Ref<HitEntity>(ThePlayer()); }

void ExperienceBurstCombo::StartEffect(const ComboInfo& comboInfo) {
    // The fraction grows with the streak up to the cap: with the default values a streak of 3
    // gives 0.15, and 20 or more gives 1. A victim worth 50 pays 7 at a streak of 3, since the
    // cast drops the fraction.
    const float f = std::min(PerKillExpMult * static_cast<float>(comboInfo.ComboMultiplier), MaxAdditionalExpMult);
    const float worth = comboInfo.LastVictim ? comboInfo.LastVictim->ExperienceForAKill : 0;
    const int amount = static_cast<int>(f * worth);
    if (LevelManager* levels = LevelManager::Instance()) levels->AddExperience(amount, false);
    if (DebugLog) engine::Log::Info("Combo experience: " + std::to_string(amount));
}

void HPRegenCombo::Start() { player = engine::Ref<HitEntity>(ThePlayer()); }

void HPRegenCombo::StartEffect(const ComboInfo& comboInfo) {
    // With the default values a streak of 4 heals 0.2 of the maximum health, and the cap of 0.5 is
    // reached at 10.
    const float f = std::min(PerKillHPRegen * static_cast<float>(comboInfo.ComboMultiplier), MaxAdditionalHPRegen);
    // The lookup in Start may have come before there was a player, so it is repeated while the
    // reference is empty.
    if (!player) player = engine::Ref<HitEntity>(ThePlayer());
    if (player) player->Health.Current += f * player->Health.Max;  // the stat's regeneration holds it to the maximum
    if (DebugLog) engine::Log::Info("Combo heal fraction: " + std::to_string(f));
}

// ---------------------------------------------------------------- the manager

void ComboManager::Start() {
    if (DebugLog) engine::Log::Info("Combo manager started");
    killSubscription_ = EntityManager::Instance().PlayerKillEvent.Add(*this, [this](HitEntity* enemy) { ComboCount(enemy); });
    if (PlayerDieManager* deaths = PlayerDieManager::Instance())
        deaths->PlayerDiedEvent.Add(*this, [this](float t) { OnPlayerDie(t); });
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    player = interactions ? interactions->Player : engine::Ref<HitEntity>();
    weaponController = engine::Ref<WeaponController>(player ? player->GetComponent<WeaponController>() : nullptr);
    if (AutoСalculateMaxTime) {
        // At least 1, so that a count of zero does not divide by zero. More pedestrians shorten
        // the window: with a multiplier of 1, 30 of them leave 3 seconds between kills and 45
        // leave 2.
        const int n = std::max(1, QualityManager::CountPedestrians());
        maxTimeBetweenKills = MaxTimeBetweenKills = 90.0f / static_cast<float>(n) * AutoCalculateMult;
    } else {
        maxTimeBetweenKills = MaxTimeBetweenKills;
    }
    // ShowMeter dereferences all three widgets without a test, so it may run only when each of
    // them is set.
    if (ComboPanel && ComboMeterText && ComboMeterSlider)
        ShowMeter(false);
    else
        engine::Log::Warning("Some components of ComboManager was NOT be seted. It's may cause some problems.");
}

void ComboManager::OnDestroy() {
    // The registry outlives scenes: a later kill must never reach this destroyed manager.
    if (killSubscription_ >= 0) EntityManager::Instance().PlayerKillEvent.Remove(killSubscription_);
    killSubscription_ = -1;
    UnregisterInstance();
}

void ComboManager::Update() {
    const float now = Now();
    // While no streak is running previousKillTime is 0, so once game time exceeds the window this
    // reset repeats each frame with the same result.
    if (Lapsed(now)) ResetAllCombos();
    const float t = TimeLeft();
    // Setting previousKillTime to 0 marks the end of the streak as handled, so this branch does
    // not run again until another kill.
    if (t <= 0.001f && previousKillTime != 0) {
        UpdateComboMeter(0, "", true);
        previousKillTime = 0;
    }
    // The slider shows the share of the window still left: 1.5 of 3 seconds gives 0.5. The last
    // test prevents a division by zero.
    if (ComboMeterSlider && ComboMeterSlider->gameObject().ActiveInHierarchy() && maxTimeBetweenKills > 0)
        ComboMeterSlider->SetValue(t / maxTimeBetweenKills);
}

void ComboManager::ResetAllCombos() {
    UpdateComboMeter(0, "", true);
    previousWeapon = WeaponNameList::None;
    for (ComboInfo* info : {&weaponComboInfo, &overallComboInfo}) {
        info->WeaponNameInList = WeaponNameList::None;
        info->ComboMultiplier = 0;
    }
    overallComboMultiplier = 0;
}

void ComboManager::ResetWeaponCombo() {
    // Forgetting the weapon makes the next kill count as 1, while the overall streak runs on.
    previousWeapon = WeaponNameList::None;
    weaponComboInfo.WeaponNameInList = WeaponNameList::None;
    weaponComboInfo.ComboMultiplier = 0;
}

void ComboManager::ResetOverallCombo() {
    previousWeapon = WeaponNameList::None;
    overallComboMultiplier = 0;
    overallComboInfo.WeaponNameInList = WeaponNameList::None;
    overallComboInfo.ComboMultiplier = 0;
}

void ComboManager::OnPlayerDie(float) { ResetAllCombos(); }

float ComboManager::KillingDellay() const { return Now() - previousKillTime; }

// With a window of 3, a kill at 10 seconds leaves 1.5 at 11.5 and 0 from 13 on.
float ComboManager::TimeLeft() const { return std::max(0.0f, maxTimeBetweenKills + previousKillTime - Now()); }

void ComboManager::ComboCount(HitEntity* enemy) {
    // Destroyed vehicles neither start nor extend a streak.
    if (!enemy || dynamic_cast<VehicleStatus*>(enemy)) return;
    const float now = Now();
    // A streak that lapsed earlier in this frame (before the per-frame reset ran) ends first, so
    // this kill opens a new streak of 1 instead of being lost or extending the old one.
    if (Lapsed(now)) ResetAllCombos();
    if (!weaponController && player) weaponController = engine::Ref<WeaponController>(player->GetComponent<WeaponController>());
    // The victim's record of what killed it comes first; the weapon in hand is the fallback, and
    // without one the kill counts under None.
    WeaponNameList weapon = enemy->KilledByAbillity;
    if (weapon == WeaponNameList::None) {
        Weapon* current = weaponController ? weaponController->CurrentWeapon() : nullptr;
        weapon = current ? current->WeaponNameInList : WeaponNameList::None;
    }
    overallComboInfo.WeaponNameInList = weapon;
    ++overallComboInfo.ComboMultiplier;
    overallComboInfo.LastVictim = engine::Ref<HitEntity>(enemy);
    // Two kills with one weapon and then one with another give weapon streaks of 1, 2 and 1, while
    // the overall streak reaches 3.
    weaponComboInfo.ComboMultiplier = previousWeapon == weapon ? weaponComboInfo.ComboMultiplier + 1 : 1;
    weaponComboInfo.WeaponNameInList = weapon;
    weaponComboInfo.LastVictim = engine::Ref<HitEntity>(enemy);
    previousKillTime = now;
    previousWeapon = weapon;
    // Listeners may destroy this manager; the reference is then empty and the members are left
    // alone. Both streaks and the kill time are written before the first event, so listeners see
    // consistent values.
    engine::Ref<ComboManager> self(this);
    OverallComboEvent.Raise(overallComboInfo);
    if (!self) return;
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // In a vehicle the weapon streak is still counted but not announced, so listeners bound to a
    // weapon start nothing there.
    if (!interactions || !interactions->inVehicle) WeaponComboEvent.Raise(weaponComboInfo);
    if (DebugLog && self) {
        const std::string victim = enemy ? enemy->gameObject().Name() : std::string();
        engine::Log::Info(victim + " killed. X" + std::to_string(overallComboInfo.ComboMultiplier) + " overallCOMBO by " + WeaponName(weapon));
        engine::Log::Info(victim + " killed. X" + std::to_string(weaponComboInfo.ComboMultiplier) + " weaponCOMBO by " + WeaponName(weapon));
    }
}

void ComboManager::ShowMeter(bool on) {
    ComboPanel->gameObject().SetActive(on);
    ComboMeterText->gameObject().SetActive(on);
    ComboMeterSlider->gameObject().SetActive(on);
}

void ComboManager::UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff) {
    if (!ComboPanel || !ComboMeterText || !ComboMeterSlider) return;
    const float now = Now();
    // Hiding ignores the cooldown but restarts it, just as showing does.
    if (turnOff) {
        ShowMeter(false);
        ComboMeterText->SetText("");
        previousComboMeterUpdateTime = now;
        return;
    }
    // Updates that come too soon are dropped, not queued, so the meter keeps its earlier text.
    if (now - previousComboMeterUpdateTime < ComboMeterUpdateCooldown) return;
    ShowMeter(true);
    ComboMeterText->SetText("X" + std::to_string(comboMult) + " COMBO with " + weaponName);
    previousComboMeterUpdateTime = now;
}

// ---------------------------------------------------------------- the controller

void SpecialWeaponComboController::Start() {
    if (ComboManager* manager = ComboManager::Instance()) {
        // The streak is chosen once: changing WeaponDependent later affects the weapon test in
        // OnCombo but not this subscription.
        ComboDelegate& streak = WeaponDependent ? manager->WeaponComboEvent : manager->OverallComboEvent;
        streak.Add(*this, [this](const ComboInfo& info) { OnCombo(info); });
    }
    if (WeaponDependent) {
        if (!LinkedWeapon) LinkedWeapon = engine::Ref<Weapon>(GetComponent<Weapon>());
        if (!LinkedWeapon) {
            // OnCombo tests the weapon again, because the end of a cooldown sets comboAllowed back
            // to true.
            comboAllowed = false;
            if (DebugLog) engine::Log::Error("SpecialWeaponComboController: no weapon to follow on " + gameObject().Name());
        }
    }
    if (PlayerDieManager* deaths = PlayerDieManager::Instance())
        deaths->PlayerDiedEvent.Add(*this, [this](float t) { OnPlayerDie(t); });
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (auto* body = dynamic_cast<Player*>(interactions ? interactions->Player.Get() : nullptr))
        body->PlayerGetInOutVehicleEvent.Add(*this, [this](bool in) { OnPlayerEnterVehicle(in); });
}

void SpecialWeaponComboController::Update() {
    if (stopCDTime == 0 || Now() < stopCDTime) return;
    stopCDTime = 0;
    comboAllowed = true;
    if (ComboManager* manager = ComboManager::Instance()) {
        // Kills went on being counted during the cooldown, so the weapon streak is cleared and the
        // next kill starts at 1.
        manager->ResetWeaponCombo();
        manager->UpdateComboMeter(0, "", true);
    }
}

void SpecialWeaponComboController::OnCombo(const ComboInfo& comboInfo) {
    ComboManager* manager = ComboManager::Instance();
    // A kill with another weapon or during a cooldown hides the meter and starts nothing; effects
    // already running are left to their timers.
    if (!comboAllowed || (WeaponDependent && (!LinkedWeapon || comboInfo.WeaponNameInList != LinkedWeapon->WeaponNameInList))) {
        if (manager) manager->UpdateComboMeter(0, "", true);
        return;
    }
    std::string name = WeaponName(comboInfo.WeaponNameInList);
    if (WeaponDependent) name = LinkedWeapon->Name.empty() ? WeaponName(LinkedWeapon->WeaponNameInList) : LinkedWeapon->Name;
    if (DebugLog) engine::Log::Info("X" + std::to_string(comboInfo.ComboMultiplier) + " COMBO with " + name + "!");
    if (manager) manager->UpdateComboMeter(comboInfo.ComboMultiplier, name, false);
    engine::Ref<SpecialWeaponComboController> self(this);
    // Each threshold at or below the streak fires again on every kill: with thresholds 2 and 5, a
    // streak of 3 starts the first set and a streak of 5 starts both. The triggers need not be
    // sorted.
    for (size_t i = 0; self && i < comboEffectTriggers.size(); ++i) {
        if (comboEffectTriggers[i].ComboTriggerMultiplier > comboInfo.ComboMultiplier) continue;
        // A copy, because starting an effect may run code that changes the triggers or destroys
        // this controller; the tests of self and the index guard against the same.
        const std::vector<engine::Ref<BaseComboEffect>> effects = comboEffectTriggers[i].ComboEffects;
        for (const engine::Ref<BaseComboEffect>& effect : effects) {
            if (!effect || !self) continue;
            if (effect->IsFinisher) {
                // Has to come before the start below, since the finisher itself is among the
                // effects stopped here.
                StopAllEffects();
                stopCDTime = Now() + effect->EffectDuration;
                comboAllowed = false;
            }
            if (effect) effect->StartEffect(comboInfo);
        }
    }
}

void SpecialWeaponComboController::DisallowCombo(float cooldown) {
    // Replaces a running cooldown instead of adding to it; Update lifts the ban when the time is
    // up.
    stopCDTime = Now() + cooldown;
    comboAllowed = false;
}

void SpecialWeaponComboController::StopAllEffects() {
    // The experience and healing effects override StopEffect with nothing, so what they paid out
    // stays.
    for (const ComboEffectTrigger& trigger : comboEffectTriggers)
        for (const engine::Ref<BaseComboEffect>& effect : trigger.ComboEffects)
            if (effect) effect->StopEffect();
}

void SpecialWeaponComboController::OnPlayerDie(float) { StopAllEffects(); }
// Getting in and getting out both end the effects, so the flag is not looked at.
void SpecialWeaponComboController::OnPlayerEnterVehicle(bool) { StopAllEffects(); }

// ---------------------------------------------------------------- placeholder

void CombosPlaceholder::Start() {
    if (ComboManager* manager = ComboManager::Instance()) transform().SetParent(&manager->transform(), true);
}
