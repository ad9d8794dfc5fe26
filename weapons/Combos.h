#pragma once
#include <string>
#include <utility>
#include <vector>

#include "character/Defence.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "common/WeaponEnumerations.h"

class AnimationController;
class HitEntity;
class Human;
class Weapon;
class WeaponController;
namespace engine {
class GameObject;
class ParticleSystem;
class Slider;
class Text;
class TrailRenderer;
class Transform;
}  // namespace engine

// One streak: its weapon, its length and the last victim counted.
struct ComboInfo {
    WeaponNameList WeaponNameInList = WeaponNameList::None;
    int ComboMultiplier = 0;
    engine::Ref<HitEntity> LastVictim;
};
using ComboDelegate = engine::Event<const ComboInfo&>;

// ---------------------------------------------------------------- timed visuals

// A visual that runs for EffectDuration seconds of game time (0: until stopped).
class BaseFX : public engine::Behaviour {
public:
    bool DebugLog = false;
    float EffectDuration = 5;
    bool StackableDuration = false;
    float activationTime = 0;
    bool effectIsActive = false;
    float timeToStop = 0;
    int currStacks = 0;

    bool IsActive() const { return effectIsActive; }
    void FixedUpdate() override;
    virtual void StartEffect();
    virtual void StopEffect();
    virtual void ActivateFX() {}
    virtual void DeactivateFX() {}
    void CheckAutoStop();

protected:
    void StartTimer();
    void ClearTimer();
};

class BaseParticlesVFX : public BaseFX {
public:
    bool DebugLog_BaseParticlesVFX = false;
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleEffects;
    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

class BaseComboVFX : public BaseParticlesVFX {
public:
    bool DebugLog_BaseComboVFX = false;
    std::vector<engine::Ref<engine::ParticleSystem>> OneshotParticles;
    void ActivateFX() override;
};

class TrailedComboVFX : public BaseComboVFX {
public:
    bool DebugLog_TrailedComboVFX = false;
    std::vector<engine::Ref<engine::TrailRenderer>> Trails;
    void ActivateFX() override;
    void DeactivateFX() override;
};

class BaseGameObjectsVFX : public BaseFX {
public:
    bool DebugLog_BaseGameObjectsVFX = false;
    std::vector<engine::Ref<engine::GameObject>> GameObjects;
    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

// ---------------------------------------------------------------- timed buffs

// A buff of up to MaxStacks stacks that ends by itself after EffectDuration seconds (0: never).
class BaseBuff : public engine::Behaviour {
public:
    bool DebugLog = false;
    int MaxStacks = 1;
    float EffectDuration = 5;
    bool StackableDuration = false;
    engine::Ref<BaseFX> VFX;
    float activationTime = 0;
    bool effectIsActive = false;
    float timeToStop = 0;
    int currStacks = 0;

    bool IsActive() const { return effectIsActive; }
    void Start() override;
    void FixedUpdate() override;
    virtual void StartEffect();
    virtual void StopEffect();
    virtual void AddStackEffect() {}
    virtual void ClearStacksEffects() {}
    void CheckAutoStop();
};

// A buff a combo threshold starts.
class BaseComboEffect : public BaseBuff {
public:
    bool MultAsStackCount = false;
    // Starting it ends the controller's other effects and suspends its combos for its duration.
    bool IsFinisher = false;

    using BaseBuff::StartEffect;
    using BaseBuff::StopEffect;
    virtual void StartEffect(const ComboInfo& comboInfo);
    virtual void StopEffect(const ComboInfo& comboInfo);

protected:
    // The interactions manager's player.
    static HitEntity* ThePlayer();
};

class DamageBurstCombo : public BaseComboEffect {
public:
    float DamagePercentPerStack = 10;
    engine::Ref<Weapon> linkedWeapon;
    float originalDamage = 0;
    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    void Write(float damage);
};

class DefenceBurstCombo : public BaseComboEffect {
public:
    ::Defence DefencePerStack;
    ::Defence originalDefence;
    engine::Ref<HitEntity> player;
    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;
};

class SpeedBurstCombo : public BaseComboEffect {
public:
    float SpeedPercentPerStack = 10;
    engine::Ref<AnimationController> animationController;
    std::pair<float, float> originalSpeedMults{1, 1};
    float originalAirSpeed = 0, originalClimbeSpeed = 0;
    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    void Write(float factor);
};

// Keeps the player from being knocked down by collisions and/or blasts. The counted switches are
// raised once while the effect holds and released once when it ends, whatever the stack count.
class ImuneToFallCombo : public BaseComboEffect {
public:
    bool CollisionInvul = false, ExplosionInvul = false;
    engine::Ref<Human> player;
    bool originalCollisionInvul = false, originalExplosionInvul = false;
    void Start() override;
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    bool raisedCollision_ = false, raisedExplosion_ = false;
};

class ExperienceBurstCombo : public BaseComboEffect {
public:
    float PerKillExpMult = 0.05f, MaxAdditionalExpMult = 1;
    engine::Ref<HitEntity> player;
    void Start() override;
    using BaseComboEffect::StartEffect;
    void StartEffect(const ComboInfo& comboInfo) override;
    void StopEffect() override {}
};

class HPRegenCombo : public BaseComboEffect {
public:
    float PerKillHPRegen = 0.05f, MaxAdditionalHPRegen = 0.5f;
    engine::Ref<HitEntity> player;
    void Start() override;
    using BaseComboEffect::StartEffect;
    void StartEffect(const ComboInfo& comboInfo) override;
    void StopEffect() override {}
};

class EnrageCombo : public BaseComboEffect {};

// ---------------------------------------------------------------- the streaks

// Counts the player's kills as an overall streak and a streak with one weapon; a streak lapses
// once more than the window passes without a kill. Shows the combo meter.
class ComboManager : public engine::Behaviour,
                     public engine::SceneInstance<ComboManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    bool DebugLog = false;
    float MaxTimeBetweenKills = 3;
    bool AutoСalculateMaxTime = true;  // the fifth letter is a Cyrillic Es
    float AutoCalculateMult = 1;
    engine::Ref<engine::Transform> ComboPanel;
    engine::Ref<engine::Text> ComboMeterText;
    engine::Ref<engine::Slider> ComboMeterSlider;
    float ComboMeterUpdateCooldown = 0.01f;
    ComboDelegate OverallComboEvent;
    ComboDelegate WeaponComboEvent;

    ComboManager() = default;
    ComboManager(const ComboManager&) = delete;  // a scene manager, never part of a template
    ComboManager& operator=(const ComboManager&) = delete;

    const ComboInfo& WeaponComboInfo() const { return weaponComboInfo; }
    const ComboInfo& OverallComboInfo() const { return overallComboInfo; }
    float Window() const { return maxTimeBetweenKills; }

    void ComboCount(HitEntity* enemy);
    void OnPlayerDie(float deathTime);
    void ResetAllCombos();
    void ResetWeaponCombo();
    void ResetOverallCombo();
    float KillingDellay() const;
    float TimeLeft() const;
    void UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff);

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Lapsed(float now) const { return now - previousKillTime > maxTimeBetweenKills; }
    void ShowMeter(bool on);

    engine::Ref<HitEntity> player;
    engine::Ref<WeaponController> weaponController;
    WeaponNameList previousWeapon = WeaponNameList::None;
    WeaponNameList neededWeapon = WeaponNameList::None;
    float maxTimeBetweenKills = 3;
    float previousKillTime = 0;
    float previousComboMeterUpdateTime = -1e30f;
    int overallComboMultiplier = 0;
    ComboInfo weaponComboInfo, overallComboInfo;
    int killSubscription_ = -1;
};

struct ComboEffectTrigger {
    int ComboTriggerMultiplier = 1;
    std::vector<engine::Ref<BaseComboEffect>> ComboEffects;
};

// On a combo weapon: follows one streak and starts the effects of every threshold it reached.
class SpecialWeaponComboController : public engine::Behaviour {
public:
    bool DebugLog = false;
    bool WeaponDependent = true;
    engine::Ref<Weapon> LinkedWeapon;
    std::vector<ComboEffectTrigger> comboEffectTriggers;
    bool comboAllowed = true;
    float stopCDTime = 0;

    void Start() override;
    void Update() override;
    void OnCombo(const ComboInfo& comboInfo);
    void StopAllEffects();
    void DisallowCombo(float cooldown);
    void OnPlayerDie(float deathTime);
    void OnPlayerEnterVehicle(bool isIn);
};

// On the object holding the combo effects: moves it under the combo manager.
class CombosPlaceholder : public engine::Behaviour {
public:
    void Start() override;
};
