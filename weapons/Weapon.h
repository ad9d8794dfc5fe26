#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/DamageType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Sprite.h"
#include "common/WeaponEnumerations.h"

class HitEntity;
namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

// The base of every hand-held and mounted weapon. A weapon never damages anything itself: it
// raises InflictDamageEvent for every hit and its controller turns that into the victim's OnHit.
class Weapon : public engine::Behaviour {
public:
    // One handler per event: the controller replaces them when the weapon becomes current and
    // clears them when it stops being current.
    using AttackEvent = std::function<void(Weapon&)>;
    using DamageEvent = std::function<void(Weapon&, HitEntity* owner, HitEntity* victim, const engine::Vector3& hitPos,
                                           const engine::Vector3& hitVector, float defenceReduction)>;

    engine::Ref<HitEntity> WeaponOwner;
    bool DebugLog = false;
    WeaponArchetype Archetype = WeaponArchetype::Ranged;
    WeaponTypes Type = WeaponTypes::None;
    AmmoTypes AmmoType = AmmoTypes::None;
    WeaponNameList WeaponNameInList = WeaponNameList::None;
    std::string Name;
    float AttackDistance = 0;
    float Damage = 0;
    DamageType WeaponDamageType = DamageType::Bullet;
    float DefenceIgnorence = 0;
    float AttackDelay = 0;
    std::shared_ptr<engine::AudioClip> SoundAttack, SoundHit;
    engine::Sprite image;
    bool Unique = false;
    std::vector<engine::Ref<engine::GameObject>> WeaponObjects;
    engine::Vector2 AimOffset;
    // Game time of the last attack; far in the past until the first one, so a new weapon is ready.
    float lastAttackTime = -1e9f;
    AttackEvent PerformAttackEvent;
    DamageEvent InflictDamageEvent;

    // Fills missing values once (also run by Init, so a weapon made current before its first
    // frame is complete).
    void Start() override { StartUp(); }
    virtual void Init();
    virtual void DeInit() {}
    virtual void Attack(HitEntity* owner) = 0;
    virtual void Attack(HitEntity* owner, const engine::Vector3& direction) = 0;
    virtual void Attack(HitEntity* owner, HitEntity* victim) = 0;

    void SetWeaponOwner(HitEntity* newOwner);
    bool IsOnCooldown() const;
    static void PlaySound(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
    void PlayAttackSound(engine::AudioSource* source) const { PlaySound(source, SoundAttack); }
    void PlayHitSound(const engine::Vector3& position) const;

protected:
    // Ranged and grenade weapons reach to the camera's far plane, melee weapons 1 m; a damage or
    // delay of 0 or less becomes 1.
    virtual void OnStartUp();
    void StartUp();

private:
    bool started_ = false;
};
