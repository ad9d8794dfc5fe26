/*
 * Carries one kick from target to push. The trigger callbacks hold a target, FixedUpdate keeps
 * checking reach and ground, and Update checks stamina and polls the button. StartKick pays for
 * the kick and invokes Kick after a delay, so Kick looks the target up again; it then picks the
 * treatment by the components it finds, and Push throws the body. The static isInKickState is
 * raised by StartKick and must be lowered on each way out of Kick, as getting into a vehicle
 * depends on it.
 */
#include "weapons/SuperKick.h"

#include "character/DriverStatus.h"
#include "character/Transformer.h"

#include "character/AnimationController.h"
#include "character/Human.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/Ragdoll.h"
#include "city/BodyPartDamageReciever.h"
#include "city/HumanoidStatusNPC.h"
#include "controls/Controls.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "framework/PseudoDynamicObject.h"
#include "framework/SoundManager.h"
#include "vehicles/DrivableVehicle.h"
#include "common/WeaponEnumerations.h"

using engine::Vector3;

// Repeated each physics step until both links are found, so a player that appears after Start is
// still picked up. PlayerManager's player wins over one found among the parents.
void SuperKick::FindLinks() {
    if (!animationController)
        animationController = engine::Ref<AnimationController>(gameObject().GetComponentInParent<AnimationController>());
    if (!player) {
        if (PlayerManager* pm = PlayerManager::Instance(); pm && pm->Player) player = pm->Player;
        else player = engine::Ref<::Player>(gameObject().GetComponentInParent<::Player>());
    }
}

void SuperKick::Start() {
    FindLinks();
    if (SuperKickButton) SuperKickButton->SetActive(false);
}

bool SuperKick::KickConditions() const {
    ::Player* p = player.Get();
    if (!p || p->MoveToCar || !p->gameObject().ActiveInHierarchy() || !p->Enabled()) return false;
    if (const auto* robot = p->IsTransformer ? p->gameObject().GetComponent<Transformer>() : nullptr; robot && robot->transformating)
        return false;
    // The flags are kept by the trigger callbacks, FixedUpdate and Update. kickTimer starts at 0
    // and must be below it, so even the first kick has to wait for a physics step.
    return isAbleToKick && isGrounded && isEnoughStamina && isEnoughClose && kickTimer < 0;
}

void SuperKick::Reset() {
    isAbleToKick = false;
    isInKickState = false;
    if (SuperKickButton) SuperKickButton->SetActive(false);
}

void SuperKick::OnTriggerStay(engine::Collider& other) {
    // The first collider keeps the place: others are ignored until isAbleToKick drops.
    if (isAbleToKick) return;
    isAbleToKick = true;
    lastTarget = engine::Ref<engine::GameObject>(&other.gameObject());
    hitPosition = other.transform().Position();
}

void SuperKick::OnTriggerExit(engine::Collider& other) {
    // Only the exit of the held target counts. lastTarget stays set, so a kick already invoked can
    // still land on it.
    if (lastTarget.Get() != &other.gameObject()) return;
    isAbleToKick = false;
    isInKickState = false;
}

void SuperKick::FixedUpdate() {
    FindLinks();
    ::Player* p = player.Get();
    isGrounded = animationController && animationController->AnimOnGround && p && !p->IsSwiming;
    // Reach is measured from the player, not from this trigger: at 5.2 units the target is dropped
    // and OnTriggerStay may take another.
    if (lastTarget && p) {
        distance = Vector3::Distance(lastTarget->transform().Position(), p->transform().Position());
        isEnoughClose = distance <= MaxKickDistance;
        if (!isEnoughClose) {
            lastTarget = {};
            isAbleToKick = false;
        }
    } else if (!lastTarget) {
        isAbleToKick = false;  // a held target that was destroyed
        isEnoughClose = false;
    }
    kickTimer -= engine::Time::DeltaTime();
}

void SuperKick::Update() {
    ::Player* p = player.Get();
    isEnoughStamina = p && p->stats->stamina.Current >= static_cast<float>(staminaForKick);
    if (SuperKickButton) SuperKickButton->SetActive(KickConditions());
    if (Controls::GetButtonDown(SuperKickAxisName)) StartKick();
}

bool SuperKick::StartKick() {
    if (!KickConditions()) return false;
    // The cooldown starts and the stamina goes at the press, not at the blow, so a target that
    // vanishes during the delay still costs both.
    kickTimer = Cooldown;
    isInKickState = true;
    if (animationController && animationController->MainAnimator) animationController->MainAnimator->SetTrigger("DoAbility");
    Invoke("Kick", TimeOffsetForAnimation);
    player->stats->stamina.Change(-static_cast<float>(staminaForKick));
    return true;
}

namespace {
void KickSound(const Vector3& at, TypeOfSound type) {
    if (PointSoundManager::IsInitialized()) PointSoundManager::Instance()->PlaySoundAtPoint(at, type);
}
engine::Rigidbody* FirstBody(engine::GameObject& root) {
    auto bodies = root.GetComponentsInChildren<engine::Rigidbody>();
    return bodies.empty() ? nullptr : bodies.front();
}
}  // namespace

void SuperKick::Kick() {
    engine::GameObject* target = lastTarget.Get();
    ::Player* p = player.Get();
    if (!target || !p) {
        isInKickState = false;
        return;
    }
    hitPosition = target->transform().Position();
    const Vector3 forward = p->transform().Forward();
    HitEntity* entity = target->GetComponent<HitEntity>();
    // Marked before OnHit is called, so the cause is already set if that hit kills.
    if (entity && entity->DeadByDamage(kickDamage)) entity->KilledByAbillity = WeaponNameList::SuperKick;

    if (auto* human = target->GetComponent<Human>()) {
        currentMultipler = multipliers.human;
        // The ragdoll is made before the hit, so the survival test reads the health from before
        // it. The push then goes to the ragdoll's first body, not to the human.
        human->ReplaceOnRagdoll(!human->DeadByDamage(kickDamage), false);
        human->OnHit(DamageType::MeleeHit, p, kickDamage, hitPosition, forward, 0);
        engine::GameObject* ragdoll = human->GetCurrentRagdoll();
        if (engine::Rigidbody* body = ragdoll ? FirstBody(*ragdoll) : nullptr) Push(*body, multipliers.human);
        else isInKickState = false;
        KickSound(hitPosition, TypeOfSound::KickHumen);
        return;
    }
    if (auto* part = target->GetComponent<BodyPartDamageReciever>())
        if (auto* npc = dynamic_cast<HumanoidStatusNPC*>(part->RerouteEntity.Get())) return KickNpc(*npc, *p, forward);
    if (auto* own = target->GetComponent<engine::Rigidbody>()) {
        // A main bone of a lying body: the ragdoll takes a heavy hit and stays down; no push.
        if (auto* bone = target->GetComponent<RagdollDamageReciever>()) {
            RagdollStatus* status = bone->RdStatus.Get();
            if (auto* waker = status ? status->GetComponent<RagdollWakeUper>() : nullptr;
                waker && waker->CurrentState != RagdollState::Ragdolled)
                waker->SetRagdollWakeUpStatus(false);
            bone->OnHit(DamageType::MeleeHit, p, RagdollBoneDamage, hitPosition, forward, 0);
            KickSound(hitPosition, TypeOfSound::KickHumen);
            isInKickState = false;
            return;
        }
        engine::Rigidbody* hips = nullptr;
        // Climbs from the target itself to the nearest object that is named hips and has a body,
        // so a kick on a limb moves the lying figure by its hips. Without one the limb's own body
        // is pushed.
        for (engine::Transform* t = &target->transform(); t && !hips; t = t->Parent())
            if (auto* b = t->gameObject().GetComponent<engine::Rigidbody>(); b && t->gameObject().Name() == "hips") hips = b;
        if (hips)
            if (auto* waker = hips->gameObject().GetComponentInParent<RagdollWakeUper>()) {
                waker->DeInitRagdoll(true, true, false);
                KickSound(hitPosition, TypeOfSound::KickHumen);
            }
        currentMultipler = multipliers.ragdoll;
        Push(hips ? *hips : *own, multipliers.ragdoll);
        return;
    }
    engine::Transform* parent = target->transform().Parent();
    // The target has no body of its own here, so the search starts at its parent: a collider on a
    // vehicle leads to the vehicle.
    engine::Rigidbody* parentBody = parent ? parent->gameObject().GetComponentInParent<engine::Rigidbody>() : nullptr;
    if (parentBody) {
        // A kind without a factor of its own gets `none`, never the factor a previous kick left.
        currentMultipler = multipliers.none;
        if (auto* vehicle = parentBody->gameObject().GetComponent<DrivableVehicle>()) {
            if (vehicle->GetVehicleType() == VehicleType::Motorbike) {
                (void)ThrowOffRider(*parentBody, p);
                currentMultipler = multipliers.motorcycle;
            } else {
                // The brakes are released so that the wheels roll with the push instead of holding
                // the vehicle.
                for (auto* wheel : parentBody->gameObject().GetComponentsInChildren<engine::WheelCollider>(true))
                    wheel->brakeTorque = 0;
                currentMultipler = multipliers.car;
            }
        }
        KickSound(hitPosition, TypeOfSound::KickCar);
        Push(*parentBody, currentMultipler);
        return;
    }
    if (auto* prop = target->GetComponentInParent<PseudoDynamicObject>()) {
        prop->ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
        currentMultipler = multipliers.PDO;
        KickSound(hitPosition, TypeOfSound::KickObj);
        if (auto* body = prop->gameObject().GetComponent<engine::Rigidbody>()) Push(*body, multipliers.PDO);
        else isInKickState = false;
        return;
    }
    isInKickState = false;
}

// An NPC reached through one of its body parts: it turns on the player, and a kick that kills it
// is put down to the ability.
void SuperKick::KickNpc(HumanoidStatusNPC& npc, ::Player& p, const Vector3& forward) {
    currentMultipler = multipliers.human;
    npc.TurnOn(&p);
    if (npc.DeadByDamage(kickDamage)) npc.KilledByAbillity = WeaponNameList::Ability;
    bool pushed = false;
    if (npc.Ragdollable) {
        engine::GameObject* ragdoll = nullptr;
        // The health left after the kick is worked out here because OnHit comes later: 60 health
        // and 100 damage pass -40.
        npc.ReplaceOnRagdoll(npc.Health.Current - kickDamage, ragdoll);
        if (engine::Transform* hips = npc.GetRagdollHips())
            if (auto* body = hips->gameObject().GetComponent<engine::Rigidbody>()) {
                Push(*body, multipliers.human);
                pushed = true;
            }
    }
    npc.OnHit(DamageType::MeleeHit, &p, kickDamage, hitPosition, forward, 0);
    KickSound(hitPosition, TypeOfSound::KickHumen);
    // Push lowers the flag itself; without a push it has to be done here.
    if (!pushed) isInKickState = false;
}

// Force mode divides by mass, so multiplying by it cancels out: with IgnoreMass, multiplier 1 and
// a 0.02 s step, 700 forward and 250 up add 14 and 5 units per second whatever the mass. Without
// IgnoreMass a heavier body gains less speed.
void SuperKick::Push(engine::Rigidbody& body, float multiplier) {
    const engine::Transform& t = transform();
    const float m = IgnoreMass ? body.Mass() : 1.0f;
    const Vector3 force = (t.Forward() * HorizontalPushForce + t.Up() * VerticalPushForce) * (m * multiplier);
    // The force acts one unit above this object, not at the body's centre, so it can also make the
    // body spin.
    body.AddForceAtPosition(force, t.Position() + Vector3::Up(), engine::ForceMode::Force);
    body.AddTorque(-t.Up(), engine::ForceMode::Force);
    isInKickState = false;
}

const engine::MessageTable* SuperKick::Messages() const {
    // Invoke finds Kick by this name, so the string must match the one in StartKick. The table is
    // built once and shared.
    static const auto table = engine::MessageTable::Of<SuperKick>({{"Kick", &SuperKick::Kick}}, Behaviour::Messages());
    return &table;
}
