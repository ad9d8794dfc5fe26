#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "common/AttackState.h"
#include "weapons/Weapon.h"

class JointAmmoContainer;

// The weapon of every gun: decides whether its owner may shoot, fires one ray (or a shotgun's
// pellets) through the targeting service, keeps a cartridge and a reserve (its own, the player's
// shared container, or the player's stamina for energy weapons) and reloads on a timer.
class RangedWeapon : public Weapon {
public:
    static constexpr const char* MuzzleName = "Muzzle";
    static constexpr float TimeToDisableBigGunModel = 1;
    // Scatter cones are held below a right angle: at 90 degrees and more a shot leaves sideways.
    static constexpr float MaxScatterAngle = 89;

    AttackEvent AmmoChangedEvent, RechargeStartedEvent, RechargeSuccessfullEvent, AfterAttackEvent;

    ::RangedWeaponType RangedWeaponType = ::RangedWeaponType::Pistol;
    bool BigGun = false;
    ShotSFXType ShotSfx = ShotSFXType::Gun;
    engine::Ref<engine::GameObject> Tracer;
    std::shared_ptr<engine::AudioClip> RechargeSound;
    int32_t ShotgunBulletsCount = 8;
    float RechargeDelay = 1;
    float ScatterAngle = 0;
    float FireKickPower = 0;
    bool IsFiniteAmmo = true;
    float ShootAlarmRange = 10;
    engine::Ref<engine::Transform> Muzzle;
    bool IgnoreMuzzleDirection = false;
    bool IsRecharging = false;
    engine::Ref<JointAmmoContainer> AmmoContainer;
    float RangedFireDistanceNPC = 15;
    int32_t AmmoCartridgeCapacity = 1;
    int32_t AmmoOutOfCartridgeCount = 0;
    int32_t ammoInCartridgeCount = 0;
    float EnergyCost = 0;
    engine::Vector3 LastHitDirectionVector, LastHitPosition;
    float LastGetStateTime = -1e9f;
    float rechargeStartTime = 0;
    bool scatterCalculateFromMuzzle = false;
    bool isPlayerWeapon = false;  // the owner is the player
    float maxScatterRadius = 0;

    void Init() override;
    void DeInit() override;
    void Attack(HitEntity* owner) override;
    void Attack(HitEntity* owner, const engine::Vector3& direction) override;
    void Attack(HitEntity* owner, HitEntity* victim) override;
    void Update() override;
    void OnDisable() override;

    virtual int32_t AmmoInCartridgeCount() const { return GetAmmoInCartrige(); }
    virtual void SetAmmoInCartridgeCount(int32_t value) { ammoInCartridgeCount = value; }
    // Reserve plus cartridge.
    virtual int32_t AmmoCount() const { return Reserve() + ammoInCartridgeCount; }
    // "12 / 48", or "30" alone for endless ammunition.
    virtual std::string AmmoCountText() const;
    virtual RangedAttackState GetRangedAttackState();
    virtual void ChangeAmmo(int32_t amount);

    // The friendly-fire ray: true when a friend of the owner stands in the line of fire.
    bool AimsAtFriend() const;
    bool IsCartridgeEmpty() const { return AmmoInCartridgeCount() <= 0; }
    int32_t GetAmmoInCartrige() const;
    engine::Vector3 GetScatterVector() const;
    // Spends one shot when the state allows shooting; false otherwise.
    bool PrepareAttack();
    void MakeShootTrace(const engine::Vector3& direction, float length);
    void OnShootAlarm(HitEntity* owner, HitEntity* victim);
    void CheckRecharge();
    void RechargeCall();
    void RechargeStart();
    void RechargeFinish();
    void Discharge();
    float GetRechargeStatus() const;
    void PlayRechargeSound(engine::AudioSource* source) const { PlaySound(source, RechargeSound); }
    void SetScatterCalculateFromMuzzle() { scatterCalculateFromMuzzle = true; }
    // The reserve: the container's count, else the weapon's own.
    int32_t Reserve() const;
    // The transform shots leave from: the muzzle, else the weapon itself.
    engine::Transform& ShotOrigin() const;

protected:
    void OnStartUp() override;

private:
    engine::Routine Recharge();
    void ShowWeaponObjects(bool shown);
    // One pellet's hit: damage, hit sound, tracer, last-hit data, after-attack event and alarm.
    void HandleShot(HitEntity* owner, const struct CastResult& result, const engine::Vector3& direction);
    static bool IsPlayerEntity(const HitEntity* entity);
    engine::RoutineHandle rechargeRoutine_;
};
