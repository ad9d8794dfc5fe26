/*
 * Turns hits, contacts, drowning and death of an NPC into crimes, damage and a ragdoll. Each route
 * to a ragdoll ends in the ReplaceOnRagdoll overload with the out parameter, which takes a body
 * from the pool, copies the model's pose to it and switches the NPC off. `currentRagdoll` says
 * whether the NPC is already down and prevents a second body. The ragdoll then either gets a waker
 * that may bring the NPC back, or is marked and returned to the pool after a delay.
 */
#include "city/HumanoidStatusNPC.h"

#include <algorithm>

#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/Ragdoll.h"
#include "character/WaterSensor.h"
#include "city/FactionsManager.h"
#include "city/PoolTake.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Shared by all NPCs and looked up in Awake while negative. With a negative number CopyPose leaves
// the ragdoll's layers as they are.
int HumanoidStatusNPC::SmallDynamicLayerNumber = -1;

namespace {
FactionsManager* Factions() { return FactionsManager::IsInitialized() ? &FactionsManager::Instance() : nullptr; }

// Each ragdoll bone takes the pose of the model bone of the same name, the layer and the start velocity.
void CopyPose(const Transform& model, GameObject& ragdoll, int layer, const Vector3& velocity) {
    Transform& t = ragdoll.transform();
    t.SetPositionAndRotation(model.Position(), model.Rotation());
    t.SetLocalScale(model.LocalScale());
    if (layer >= 0) ragdoll.SetLayer(layer);
    if (auto* body = ragdoll.GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
    for (int i = 0; i < model.ChildCount(); ++i) {
        const Transform* child = model.GetChild(i);
        // The first child of the same name wins. A model bone without a match is skipped with
        // everything below it, and the ragdoll's own bones there keep their local pose.
        for (int j = 0; j < t.ChildCount(); ++j)
            if (t.GetChild(j)->gameObject().Name() == child->gameObject().Name()) {
                CopyPose(*child, t.GetChild(j)->gameObject(), layer, velocity);
                break;
            }
    }
}
}  // namespace

void HumanoidStatusNPC::Awake() {
    BaseStatusNPC::Awake();
    if (SmallDynamicLayerNumber < 0) SmallDynamicLayerNumber = engine::LayerMask::NameToLayer("SmallDynamic");
    if (!BaseNPC) BaseNPC = engine::Ref<::BaseNPC>(GetComponent<::BaseNPC>());
    if (!WaterSensor) WaterSensor = engine::Ref<CharacterWaterSensor>(GetComponentInChildren<CharacterWaterSensor>(true));
}

void HumanoidStatusNPC::Init() {
    BaseStatusNPC::Init();
    if (CharacterWaterSensor* sensor = WaterSensor.Get()) sensor->Init(this);
}

// Drops only the references, so the next life starts without a ragdoll; the body itself is not
// returned to the pool here.
void HumanoidStatusNPC::DeInit() {
    BaseStatusNPC::DeInit();
    IsInWater = false;
    currentRagdoll = {};
    currentWakeUper = {};
}

void HumanoidStatusNPC::Drowning(float waterHight, float drowningDamageCounter) {
    IsInWater = true;
    // Goes empty if the hit destroys this NPC, so the member below is written only while the
    // object still exists.
    engine::Ref<HumanoidStatusNPC> self(this);
    // The counter scales the damage: 2 gives 2 * 12 = 24. There is no owner, so OnHit reports no
    // attack by the player.
    OnHit(DamageType::Water, nullptr, drowningDamageCounter * DeductedHpForDrowning, Vector3::Zero(), Vector3::Zero(), 0);
    if (self) LastWaterHeight = waterHight;
}

void HumanoidStatusNPC::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos,
                              const Vector3& hitVector, float defenceReduction) {
    // Reported before the base class handles the damage, so the attack is counted ahead of a death
    // this hit may cause.
    if (owner && dynamic_cast<::Player*>(owner))
        if (FactionsManager* f = Factions()) f->PlayerAttackHuman(this);
    BaseStatusNPC::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void HumanoidStatusNPC::OnStatusAlarm(HitEntity* disturber) {
    if (::BaseNPC* root = BaseNPC.Get()) root->OnAlarm(disturber);
}

void HumanoidStatusNPC::OnCollisionSpecific(const engine::Collision* /*collision*/) {
    if (Ragdollable) ReplaceOnRagdoll(!Dead);
}

void HumanoidStatusNPC::OnDie() {
    if (Dead) return;
    if (LastHitOwner && dynamic_cast<::Player*>(LastHitOwner.Get()))
        if (FactionsManager* f = Factions()) f->CommitedACrime();
    // An NPC killed while already down keeps its body: the waker is shut down instead of a second
    // ragdoll being made.
    if (!currentRagdoll) ReplaceOnRagdoll(false);
    else if (::RagdollWakeUper* wakeUper = currentWakeUper.Get()) wakeUper->DeInitRagdoll(true, false, false);
    BaseStatusNPC::OnDie();
}

Transform* HumanoidStatusNPC::GetRagdollHips() const {
    GameObject* ragdoll = currentRagdoll.Get();
    return ragdoll ? ragdoll->transform().Find(HipsPath) : nullptr;
}

// The push comes after the replacement, so it also reaches a ragdoll that was there before.
// Without hips or a rigidbody on them the force is dropped.
void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, const Vector3& force) {
    GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll);
    if (Transform* hips = GetRagdollHips())
        if (auto* body = hips->gameObject().GetComponent<engine::Rigidbody>()) body->AddForce(force, engine::ForceMode::Impulse);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, GameObject*& ragdoll) {
    ragdoll = currentRagdoll.Get();
    // The out parameter is already right for each early return: the live ragdoll if there is one,
    // otherwise null.
    if (!Ragdoll || ragdoll || !PoolManager::IsInitialized()) return;
    GameObject* templ = Ragdoll.Get();
    // Only a body that will not get up may take the look that belongs to its last damage type. A
    // null answer keeps the NPC's own template, and transformers keep theirs in any case.
    if (!canWakeUp && !IsTransformer)
        if (PlayerDieManager* deaths = PlayerDieManager::Instance())
            if (GameObject* specific = deaths->GetSpecificRagdoll(LastDamageType)) templ = specific;
    PoolManager& pool = PoolManager::Instance();
    GameObject* made = TakeFromPool(templ, transform().Position(), transform().Rotation());
    if (!made) {
        engine::Log::Error("Current ragdoll for object " + gameObject().Name() + " not inited!");
        return;
    }
    currentRagdoll = engine::Ref<GameObject>(made);
    engine::Ref<HumanoidStatusNPC> self(this);
    // Once the pool takes the body back, the NPC must forget it; otherwise the next replacement
    // would hand out a ragdoll that is no longer its own.
    pool.AddBeforeReturnEvent(made, [self](GameObject*) {
        if (HumanoidStatusNPC* s = self.Get()) s->currentRagdoll = {};
    });
    // The cap limits the factor to 30 / 5 = 6: damage 50 counts as 30 and gives 6 times the hit
    // vector, damage 10 gives 2 times. The capped value stays in `LastDamage`.
    LastDamage = std::min(LastDamage, VelocityTreshold);
    ragdollStartVelocity = LastHitVector * (LastDamage / VelocityReduction);

    // Posed while inactive and shown only when it matches the model; the NPC goes off right after,
    // so one body replaces the other within this call.
    made->SetActive(false);
    const GameObject* model = BaseNPC && BaseNPC->RootModel ? BaseNPC->RootModel.Get() : &gameObject();
    CopyPose(model->transform(), *made, SmallDynamicLayerNumber, ragdollStartVelocity);
    made->transform().SetParent(nullptr, true);
    made->SetActive(true);
    gameObject().SetActive(false);
    ragdoll = made;

    Transform* hips = made->transform().Find(HipsPath);
    if (IsInWater && hips) {
        auto* drowning = made->AddComponent<RagdollDrowning>();
        drowning->Init(hips->gameObject().GetComponent<engine::Rigidbody>(), LastWaterHeight);
        engine::Ref<RagdollDrowning> drowningRef(drowning);
        // The component was added to a pooled object, so it has to go before the body is used
        // again, or the next NPC's ragdoll would inherit it.
        pool.AddBeforeReturnEvent(made, [drowningRef](GameObject*) {
            if (RagdollDrowning* d = drowningRef.Get()) engine::Destroy(d);
        });
    }
    if (canWakeUp && RagdollWakeUper) {
        ::RagdollWakeUper* wakeUper = made->GetComponentInChildren<::RagdollWakeUper>();
        // A waker already among the ragdoll's children is reused. Otherwise one comes from the
        // pool and is attached at the hips, or at the root when there are no hips.
        if (!wakeUper) {
            GameObject* w = TakeFromPool(RagdollWakeUper.Get(), Vector3::Zero(), engine::Quaternion::Identity());
            wakeUper = w ? w->GetComponent<::RagdollWakeUper>() : nullptr;
            if (w) {
                w->transform().SetParent(hips ? hips : &made->transform(), false);
                w->transform().SetLocalPosition(Vector3::Zero());
                w->transform().SetLocalRotation(engine::Quaternion::Identity());
            }
        }
        if (wakeUper) {
            currentWakeUper = engine::Ref<::RagdollWakeUper>(wakeUper);
            wakeUper->Init(&gameObject(), Health.Max, Health.Current, this, Faction);
            // The waker is in charge from here, so the mark and the timed return below are
            // skipped. If no waker could be had, the code falls through and treats the body as one
            // that stays down.
            return;
        }
    }
    RagdollWakeUper::SetupRagdollMark(hips ? &hips->gameObject() : made);
    if (RagdollDestroyTime > 0) (void)pool.ReturnToPoolWithDelay(made, RagdollDestroyTime);
}
