#pragma once
#include <string>

#include "character/BaseStatusNPC.h"
#include "city/BaseNPC.h"
#include "city/SmartHumanoidController.h"
#include "common/RopePull.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

#include "character/WaterSensor.h"
#include "character/Ragdoll.h"

// The status of a humanoid NPC: hits by the player are crimes, hard contacts and deaths replace
// the body by a pooled ragdoll (one that may get up again), and drowning hurts.
class HumanoidStatusNPC : public BaseStatusNPC, public IRopePullable {
public:
    static constexpr float DeductedHpForDrowning = 12;
    static constexpr float VelocityTreshold = 30;
    static constexpr float VelocityReduction = 5;
    static constexpr const char* HipsPath = "metarig/hips";
    static int SmallDynamicLayerNumber;

    engine::Ref<::BaseNPC> BaseNPC;
    engine::Ref<CharacterWaterSensor> WaterSensor;
    bool Ragdollable = true;
    engine::Ref<engine::GameObject> Ragdoll;          // template
    float RagdollDestroyTime = 10;                    // a dead ragdoll goes back after it; <= 0 stays
    engine::Ref<engine::GameObject> RagdollWakeUper;  // template; empty: the ragdoll never gets up
    bool IsTransformer = false;
    float LastWaterHeight = 0;

    void Init() override;
    void DeInit() override;
    void Drowning(float waterHight, float drowningDamageCounter) override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;
    void OnStatusAlarm(HitEntity* disturber) override;
    void OnCollisionSpecific(const engine::Collision* collision) override;

    void ReplaceOnRagdoll(bool canWakeUp) {
        engine::GameObject* ragdoll = nullptr;
        ReplaceOnRagdoll(canWakeUp, ragdoll);
    }
    // Replaces the NPC by its ragdoll (the live one when there is one already); `ragdoll` is it, or null.
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll);
    virtual void ReplaceOnRagdoll(float health, engine::GameObject*& ragdoll) { ReplaceOnRagdoll(health > 0, ragdoll); }
    // The same, then the hips are pushed with `force` (a blast).
    virtual void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& force);
    // The hips of the current ragdoll, or null.
    virtual engine::Transform* GetRagdollHips() const;
    engine::GameObject* CurrentRagdoll() const { return currentRagdoll.Get(); }
    ::RagdollWakeUper* CurrentWakeUper() const { return currentWakeUper.Get(); }

    // The NPC turns on `attacker`: its smart controller takes it as a target and arms the return
    // to the quiet controller afterwards.
    void TurnOn(HitEntity* attacker) {
        ::BaseNPC* root = BaseNPC.Get();
        if (!root) return;
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(root->ChangeController(NPCControllerType::Smart))) {
            smart->AddTarget(attacker, false);
            smart->InitBackToDummyLogic();
        }
    }

    // The player's rope pulls the NPC over: unless it cannot fall, it turns on the puller and is
    // pulled by the hips of a ragdoll that may wake up.
    engine::Rigidbody* FallForRopePull(HitEntity* puller) override {
        if (!Ragdollable) return nullptr;
        TurnOn(puller);
        engine::GameObject* ragdoll = nullptr;
        ReplaceOnRagdoll(true, ragdoll);
        engine::Transform* hips = GetRagdollHips();
        return hips ? hips->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    }

    void Awake() override;

private:
    engine::Ref<engine::GameObject> currentRagdoll;
    engine::Ref<::RagdollWakeUper> currentWakeUper;
    engine::Vector3 ragdollStartVelocity;
};
