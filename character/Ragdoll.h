#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/CharacterWaterSensor.h"
#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "common/RopePull.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "framework/IInitable.h"

class Human;
class RagdollWakeUper;
class RagdollDamageReciever;
class CharacterWaterSensor;

enum class RagdollState : int { Animated = 0, Ragdolled = 1, BlendToAnim = 2 };

// The health of a knocked-down body while it lies as a ragdoll. It lives beside the wake-up
// component (which is parented to the ragdoll's hips) and shares the owner's defence table.
class RagdollStatus : public HitEntity, public ILivingRagdoll {
public:
    static constexpr float CanNotWakeUpSpeedPlayer = 0.3f;
    static constexpr float CanNotWakeUpSpeedNpc = 0.1f;
    static constexpr float BeginCheckWakeUpAbilityTime = 1;
    static constexpr float CheckWakeUpAbilityPeriod = 1;
    static constexpr float HeadDamageMultiplier = 5;
    static constexpr float DefaultDamageMultiplier = 1;
    static constexpr const char* HeadName = "head";
    static constexpr const char* ChestName = "chest";
    static constexpr float ToSpecificBodyForceCounter = 1.5f;
    static const std::array<const char*, 7> SourcedBonesNames;

    engine::Ref<engine::GameObject> BoneSource;  // template of the sensor fitted to the chest
    engine::Ref<CharacterWaterSensor> WaterSensor;

    void Awake() override;
    // The defence table is the owner's own, read live through a weak handle at each hit.
    void Init(float maxHp, float currentHp, HitEntity* defenceOwner, engine::GameObject* rootObject, ::Faction newFaction);
    void DeInit();
    // Every body of the ragdoll gets `force` as an instant velocity change, 1.5 times on the part.
    void ApplyForce(engine::Rigidbody* appliedBodyPart, const engine::Vector3& force);
    void CheckWakeUpAbility();

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void Drowning(float waterDepth, float counter) override;
    void OnDie() override;
    void EndRagdollAsDead() override;

    engine::GameObject* MainRootObject() const { return mainRootObject.Get(); }
    RagdollWakeUper* WakeUper() const { return wakeUper.Get(); }
    const std::vector<engine::Ref<RagdollDamageReciever>>& DamageRecievers() const { return damageRecievers; }
    const std::vector<engine::Ref<engine::Rigidbody>>& Rigidbodies() const { return rigidbodies; }
    float CanNotWakeUpSpeed() const { return canNotWakeUpSpeed; }

private:
    engine::Routine WakeUpCheck();

    engine::Ref<RagdollWakeUper> wakeUper;
    std::vector<engine::Ref<RagdollDamageReciever>> damageRecievers;
    float canNotWakeUpSpeed = CanNotWakeUpSpeedNpc;
    engine::Ref<engine::GameObject> mainRootObject;
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
    engine::Ref<HitEntity> defenceOwner;
};

// One of the seven main bones of a ragdoll: passes hits on to the ragdoll's status (5 times on
// the head), pushes the ragdoll and turns hard contacts into damage. Bones never die.
class RagdollDamageReciever : public HitEntity {
public:
    static constexpr float OnCollisionKnockingTreshold = 6;
    static constexpr float MaxVelocityCounter = 15;
    static constexpr float AppliedForceReducer = 20;

    engine::Ref<RagdollStatus> RdStatus;
    engine::Ref<engine::GameObject> RecieverSensor;
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::Transform> rootParent;
    float DamageMultiplier = 1;

    void Awake() override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override {}
    void OnCollisionEnter(const engine::Collision& collision) override;

    float Magnitude() const;
    engine::Rigidbody* BodyPartRigidbody() const { return rigidBody.Get(); }
    void DeInit();

private:
    static int terrainLayer, simpleStaticLayer, complexStaticLayer;
};

// Put on a ragdoll's hips when its wake-up component leaves it.
class RagdollMark : public engine::Behaviour {};

// Ties a ragdoll to its owner while it lies: decides when it may get up, blends the bones back
// into the standing pose and hands the body back. Pooled; lives on the ragdoll's hips.
class RagdollWakeUper : public engine::Behaviour, public IInitable, public IRopeHeldRagdoll {
public:
    struct BodyPart {
        engine::Ref<engine::Transform> Transform;
        engine::Ref<engine::Transform> Source;  // the owner's bone of the same path (standing pose)
        engine::Vector3 StoredPosition;
        engine::Quaternion StoredRotation;
    };

    static constexpr float getUpTransTime = 0.05f;
    static constexpr float ForceWakeupTime = 10;
    static constexpr float PushRigidbodiesRadius = 10;
    static constexpr float PushForce = 500;
    static constexpr float PeriodicDamage = 10;
    static constexpr float ResistTimeout = 3;
    static int BigDynamicLayer;

    float BlendTime = 0.5f;
    uint32_t RayLayerMask = 0xFFFFFFFFu;
    // The controller with the two get-up states (flags "GetUpFromBack" / "GetUpFromChest") that
    // the ragdoll's animator takes at each knock-down.
    std::shared_ptr<const engine::RuntimeAnimatorController> WakeUpAnimController;
    float WakeUpFromChestAnimLength = 1.0f;
    float WakeUpFromBackAnimationLength = 1.2f;
    RagdollState CurrentState = RagdollState::Ragdolled;

    void Awake() override;
    void LateUpdate() override;
    void Init() override {}
    // Taken back by the pool: starts again as a ragdoll, bound to nobody.
    void DeInit() override;

    // `defenceOwner` lends its defence table (shared, not copied).
    void Init(engine::GameObject* rootObject, float maxHp, float currentHp, HitEntity* defenceOwner, ::Faction newFaction);
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
    void SetRagdollWakeUpStatus(bool wakeUp);
    // Dragged by a bone on the rope: a ragdoll getting up lies down again.
    void KeepDownForRopePull() override {
        if (CurrentState != RagdollState::Ragdolled) SetRagdollWakeUpStatus(false);
    }
    void OnHealthChange(float amount);
    void Drowning(float waterDepth);
    void TryWakeup();
    bool IsPlayer() const;
    HitEntity* OriginHitEntity() const { return mainHitEntity.Get(); }
    static void SetupRagdollMark(engine::GameObject* object);
    void PlaceEntityToRagdollPlace();

    engine::Transform* RootTransform() const { return rootTransform.Get(); }
    engine::Animator* Anim() const { return anim.Get(); }
    RagdollStatus* Status() const { return rdStatus.Get(); }
    const std::vector<BodyPart>& BodyParts() const { return bodyParts; }
    float CurrentReplaceTime() const { return currentReplaceTime; }
    // The get-up chosen by the last SetRagdollWakeUpStatus(true).
    bool GetUpFromBack() const { return getUpFromBack; }

private:
    engine::Transform* Bone(const char* name) const;
    void Realign();
    engine::Routine EndAfter(float seconds);

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Transform> rootTransform;
    engine::Ref<engine::GameObject> mainObject;
    engine::Ref<HitEntity> mainHitEntity;
    engine::Ref<Human> mainHuman;
    engine::Ref<RagdollStatus> rdStatus;
    std::vector<BodyPart> bodyParts;
    engine::Vector3 rdHipPosition, rdHeadPosition, rdFeetPosition;
    double rdEndTime = -100;
    float currentReplaceTime = 0;
    float ragDollDestroyTime = 0;
    double knockdownTime = 0;
    double resistTime = -100;
    bool getUpFromBack = false;
    bool ending = false;
    engine::RoutineHandle endRoutine{};
};

// Keeps a drowned ragdoll floating at the water surface, and sends it back to the pool once the
// player cannot see it.
class RagdollDrowning : public engine::Behaviour {
public:
    static constexpr float FloatingForce = 1100;
    static constexpr float ClampVelocity = 0.5f;

    void Init(engine::Rigidbody* hips, float hight);
    void OnDisable() override { isInit = false; }
    void FixedUpdate() override;
    bool IsInit() const { return isInit; }

private:
    float waterHight = 0;
    engine::Ref<engine::Rigidbody> hips;
    bool isInit = false;
};
