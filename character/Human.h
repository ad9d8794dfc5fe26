#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "character/AnimatedBody.h"
#include "common/AttackState.h"
#include "common/RopePull.h"
#include "common/WeaponHolder.h"
#include "character/HitEntity.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "framework/IInitable.h"
#include "framework/SlowUpdateProc.h"

namespace engine {
class AudioClip;
class AudioSource;
}
class RagdollDrowning;
class WaterSensor;
class SurfaceSensor;



// The damage status of a humanoid body that can be knocked down into a physical ragdoll and get up
// again: counted invulnerabilities, knock-downs by hard collisions and by speed, swimming and
// drowning, footsteps, what drops on death, and the attack summary. The player's body derives
// from it; the hooks below are what the player side fills in.
class Human : public HitEntity, public IInitable, public IAnimatedBody, public IRopePullable {
public:
    static constexpr float OnBackCollisionRelativeForceCouter = 2;
    static constexpr float OnBigDynamicCollisionForceCounter = 3;
    static constexpr float VelocityReduction = 5;
    static constexpr float VelocityTreshold = 35;
    static constexpr float AlarmShoutRange = 20;
    static constexpr float MinVelocityToFall = 22;
    static constexpr float CheckSpeedTime = 2;
    static constexpr float lowInputMultiplier = 4;
    static constexpr float MinPlayerHealthToHealthPack = 50;
    static int CharacterLayerNumber;
    static int BigDynamicLayerNumber;

    // ---- scene data
    engine::Ref<engine::GameObject> specificRagdoll;
    bool Remote = false;
    engine::Ref<engine::AudioSource> AudioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> footsteps;
    std::vector<std::shared_ptr<engine::AudioClip>> SwimSplashes;
    bool IsSwiming = false;
    bool IsDrowning = false;
    float SwimOffset = -1.6f;
    float SwimLerpMult = 5;
    float DamagePerDrow = 10;
    engine::Ref<engine::GameObject> Ragdoll;          // template of the body's own ragdoll
    engine::Ref<engine::GameObject> RagdollWakeUper;  // template; empty: never gets up
    float DestroyTime = 0;
    int LayerNumber = 12;
    engine::Ref<engine::GameObject> rootModel;
    bool IsTransformer = false;
    float OnCollisionKnockingTreshold = 10;
    engine::Ref<::WaterSensor> waterSensor;
    engine::Ref<::SurfaceSensor> surfaceSensor;

    Human() = default;
    Human(const Human& other);

    // ---- the damage status
    void Initialization(bool setUpHealth, bool reg) override;
    void Drowning(float waterHight, float drowningDamageMult) override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;
    void Init() override;
    void DeInit() override;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Rigidbody* MainRigidbody() override;
    virtual void Footsteps();
    virtual void Swim();
    virtual void OnDieSpecific();
    void ReplaceOnRagdoll(bool canWakeUp, bool isDrowning);
    void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& forceVector, bool isDrowning);
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning);
    virtual void DropPickup();
    virtual void OnCollisionSpecific(const engine::Collision& col);
    virtual void VelocityCheck();

    // ---- hooks of the player side (the animation controller, the death manager, the weapons)
    // The ragdoll chosen for a death of this type; null = the body's own.
    virtual engine::GameObject* SpecificRagdollFor(DamageType) { return nullptr; }
    virtual void ResetAnimator() {}
    // max(|forward|, |strafe|) of the movement input, 0..1.
    virtual float MoveAmount() const { return 0; }
    // The player side's part of getting up (rotation reset, controller back on).
    virtual void OnWokeUp() {}
    // Whether the transformer sits in car form.
    virtual bool InCarForm() const;

    // ---- plain operations
    // None once the ragdoll went back to the pool elsewhere (a drowned one out of sight).
    engine::GameObject* CurrentRagdoll() const;
    engine::GameObject* GetCurrentRagdoll() const { return CurrentRagdoll(); }
    bool RDCollInvul() const { return rdCollInvulCount > 0; }
    void SetRDCollInvul(bool value) override { Count(rdCollInvulCount, value); }
    bool RDExpInvul() const { return rdExpInvulCount > 0; }
    void SetRDExpInvul(bool value) override { Count(rdExpInvulCount, value); }
    bool RDFullInvul() const { return RDCollInvul() && RDExpInvul(); }
    void SetRDFullInvul(bool value) {
        SetRDCollInvul(value);
        SetRDExpInvul(value);
    }
    void ClearCurrentRagdoll();
    // The body as its animation controller reads it.
    bool IsTransformerBody() const override { return IsTransformer; }
    bool IsDrowningBody() const override { return IsDrowning; }
    engine::Vector3 AimRaise() const override { return NPCShootVectorOffset(); }
    // Another body's rope pulls this one over: into a ragdoll that may wake up, pulled by its
    // first rigid body.
    engine::Rigidbody* FallForRopePull(HitEntity* puller) override;
    // The body is back on its feet: the camera follows it again in its default view.
    void WakeUpHandOff();
    void InitializationWithoutHPAndAnimator() {}
    void SetRootModel(engine::GameObject* model) { rootModel = model; }
    engine::Transform* GetHips();
    engine::Transform* GetMetarig();
    engine::Transform* GetRagdollHips() const;
    static engine::Transform* GetHipsTransform(engine::GameObject* model);
    // ---- the weapon shortcuts over the body's weapon controller (without one: an unarmed body)
    IWeaponHolder* Weapons() const;
    // What the current weapon allows now (asking a gun also starts its reload when it is empty).
    HumanWeaponState CurrentWeaponState();
    WeaponArchetype GetWeaponType() const;
    ::RangedWeaponType GetRangedWeaponType() const;
    bool ChangeTypeOfWeapon(WeaponArchetype archetype);
    // True for a weapon that is not a gun, else whether the gun has any ammunition left.
    bool CheckWeaponAmmoExist() const;
    void Attack();
    void Attack(const engine::Vector3& direction);
    void Attack(HitEntity* victim);
    // Raises the weapon when true, lowers it when false.
    void Aim(bool status);
    void ActivateFists();
    void CheckReloadOnWakeUp();
    const AttackState& UpdateAttackState(bool attack);
    const AttackState& CurrentAttackState() const { return attackState; }
    RagdollDrowning* CurrentRagdollDrowning() const { return ragdollDrowning.Get(); }
    float DestroyRagdollTime() const { return static_cast<float>(destroyRagdollTime); }
    void SetDestroyRagdollTime(double t) { destroyRagdollTime = t; }
    const engine::Vector3& VelocityDamage() const { return velocityDamage; }

private:
    static void Count(int& counter, bool up) { counter = up ? counter + 1 : (counter > 0 ? counter - 1 : 0); }
    void CopyTransformRecurse(const engine::Transform& model, engine::GameObject& ragdoll);
    engine::GameObject* OwnRagdoll();
    void CameraOnRagdoll(bool canWakeUp);

    engine::Ref<engine::GameObject> currentRagdoll;
    engine::Ref<engine::GameObject> ownRagdoll;
    engine::Ref<RagdollDrowning> ragdollDrowning;
    double destroyRagdollTime = 0;
    int rdCollInvulCount = 0, rdExpInvulCount = 0;
    float timeToClipEnd = 0;
    size_t footstepIndex = 0, SplashIndex = 0;
    SlowUpdateProc slowUpdateProc;
    engine::Vector3 lastPosition, velocityDamage;
    float checkSpeedTimer = 0;
    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<engine::Transform> metarig, hips;
    AttackState attackState;
};
