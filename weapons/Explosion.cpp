/*
 * Turns one start call into a whole blast: the look and sound go out, the sphere is queried, and
 * targets are worked through from nearest to farthest before the object returns to its pool. The
 * distance, direction, force and damage of the target in hand sit in shared members that the
 * shield test and the damage and push steps read, so they must be set before those steps run. The
 * visual is borrowed from the pool and handed back by a coroutine. The grenade push at the end
 * works on its own, without falloff in the damage it sends.
 */
#include "weapons/Explosion.h"

#include <algorithm>

#include "character/HitEntity.h"
#include "character/Human.h"
#include "character/Ragdoll.h"
#include "character/BaseStatusNPC.h"
#include "city/BodyPartDamageReciever.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "framework/PseudoDynamicObject.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleStatus.h"
#include "city/HumanoidStatusNPC.h"

using engine::Vector3;

namespace {
// An ignored object covers its whole hierarchy, so naming a shooter's root also spares colliders
// on its children. Null entries are skipped.
bool IsIgnored(const engine::GameObject& object, const Explosion::Ignored& ignored) {
    for (engine::GameObject* root : ignored)
        if (root && (root == &object || object.transform().IsChildOf(root->transform()))) return true;
    return false;
}

// Only an object the pool knows a prefab for goes back; one placed in the scene by hand stays
// where it is.
void ReturnSelf(engine::GameObject& object) {
    if (PoolManager::IsInitialized() && PoolManager::Instance().PrefabOf(&object)) (void)PoolManager::Instance().ReturnToPool(&object);
}
}  // namespace

void Explosion::Awake() {
    explodedEntities.reserve(ExplodedEntitiesCapacity);
    // Saved once only: a repeat would record values an earlier caller had set as if they were the
    // template's.
    if (!templateSaved_) {
        templateDamage_ = MaxDamage;
        templateRange_ = ExplosionRange;
        templateForce_ = MaxForce;
        templateSaved_ = true;
    }
}

void Explosion::OnEnable() {
    // Taken from the pool: start from the template's values again.
    if (!templateSaved_) return;
    MaxDamage = templateDamage_;
    ExplosionRange = templateRange_;
    MaxForce = templateForce_;
}

void Explosion::Init(HitEntity* initiator, const Ignored& ignored) { Init(initiator, MaxDamage, ExplosionRange, ignored); }

void Explosion::Init(HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce, const Ignored& ignored) {
    // Must come before the shared overload, which runs the whole blast and reads MaxForce. The
    // value lasts until the next OnEnable restores the template's.
    MaxForce = explosionForce;
    Init(initiator, maxDamage, explosionRange, ignored);
}

void Explosion::Init(HitEntity* initiator, float maxDamage, float explosionRange, const Ignored& ignored) {
    explosionInitiator = engine::Ref<HitEntity>(initiator);
    currentMaxDamage = MaxDamage = maxDamage;
    ExplosionRange = explosionRange;
    if (ExplosionSFX* sfx = ExplosionSFX::Instance()) sfx->Emit(transform().Position(), ExplosionFxPrefab.Get());
    Blast(ignored);
    // Last, because the blast still needs this object's position and settings.
    ReturnSelf(gameObject());
}

// The first match wins, so the order is a priority: an object carrying both a PseudoDynamicObject
// and a HitEntity is replaced by its dynamic version and doesn't take entity damage here.
ExplodableTypes Explosion::Classify(engine::GameObject& object) {
    if (object.GetComponent<PseudoDynamicObject>()) return ExplodableTypes::PDO;
    if (object.GetComponent<BodyPartDamageReciever>()) return ExplodableTypes::BodyPartDMGReceiver;
    if (object.GetComponent<HitEntity>()) return ExplodableTypes::HitEntity;
    if (object.GetComponent<RagdollMark>()) return ExplodableTypes::Ragdoll;
    return ExplodableTypes::None;
}

// Tests the line from the blast's centre to the target in hand, so currentTargetPos and
// currentCollider must already be set. An empty mask means nothing shields.
bool Explosion::Blocked() const {
    if (ExplosionBlockerLayerMask == 0) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Linecast(transform().Position(), currentTargetPos, hit, ExplosionBlockerLayerMask)) return false;
    // A target on a blocking layer (a prop) is reached at its own surface: only something else shields it.
    return hit.collider.Get() != currentCollider;
}

void Explosion::Blast(const Ignored& ignored) {
    const Vector3 origin = transform().Position();
    // A range of 0 or less would divide by zero: such a blast touches nothing.
    if (ExplosionRange > 0) {
        const std::vector<engine::Collider*> colliders = engine::Physics::OverlapSphere(origin, ExplosionRange, AffectedLayerMask);
        // An entity takes its damage from its nearest collider, not whichever is listed first.
        struct Target {
            engine::Collider* collider;
            Vector3 point;
            float distance;
        };
        std::vector<Target> targets;
        targets.reserve(colliders.size());
        for (engine::Collider* c : colliders) {
            if (!c || (!ignored.empty() && IsIgnored(c->gameObject(), ignored))) continue;
            const Vector3 point = c->ClosestPointOnBounds(origin);
            targets.push_back({c, point, (point - origin).Magnitude()});
        }
        std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.distance < b.distance; });
        for (const Target& t : targets) {
            engine::Collider* c = t.collider;
            currentCollider = c;
            currentTargetPos = t.point;
            currentDistance = t.distance;
            // With the centre on or inside the target's bounds there is no direction to divide
            // out; zero keeps the result finite, and the target then takes damage but no directed
            // push.
            currentDirection = currentDistance <= 1e-5f ? Vector3::Zero() : (currentTargetPos - origin) / currentDistance;
            // Linear falloff: with range 10 and a target 2.5 away, k is 0.75, so a MaxDamage of
            // 100 gives 75 and a MaxForce of 1000 gives 750. The clamp stops a point beyond the
            // range from giving negative damage or a pull.
            float k = std::max(0.0f, 1 - currentDistance / ExplosionRange);
            currentForce = MaxForce * k;
            currentDamage = currentMaxDamage * k;
            engine::GameObject& object = c->gameObject();
            switch (Classify(object)) {
                case ExplodableTypes::HitEntity: DamageEntity(object.GetComponent<HitEntity>()); break;
                case ExplodableTypes::BodyPartDMGReceiver:
                    // Body parts hand over to the entity they reroute to, so several parts of one
                    // body arrive here with the same entity and DamageEntity lets only one of them
                    // count.
                    DamageEntity(object.GetComponent<BodyPartDamageReciever>()->RerouteEntity.Get());
                    break;
                case ExplodableTypes::PDO:
                    if (!Blocked())
                        object.GetComponent<PseudoDynamicObject>()->ReplaceOnDynamic(currentDirection * currentForce * ForceMultipliers.PDO,
                                                                                     Vector3::Zero());
                    break;
                case ExplodableTypes::Ragdoll:
                    PushBody(c->AttachedRigidbody(), currentDirection * currentForce * ForceMultipliers.ragdoll, Vector3::Zero());
                    break;
                default: break;
            }
        }
    }
    // The list serves a single blast; left filled, it would make this pooled object spare the same
    // entities next time.
    explodedEntities.clear();
    currentCollider = nullptr;
}

void Explosion::DamageEntity(HitEntity* entity) {
    if (!entity || !entity->IsActiveAndEnabled()) return;
    if (std::any_of(explodedEntities.begin(), explodedEntities.end(), [&](const engine::Ref<HitEntity>& r) { return r.Get() == entity; }))
        return;
    // Checked before the entity is recorded, so a shielded nearest part doesn't use up the
    // entity's turn: a farther part in clear view can still deliver the damage.
    if (Blocked()) return;
    // The hit may destroy the entity. The reference is tested after OnHit, before the raw pointer
    // is used again for the throw.
    engine::Ref<HitEntity> guard(entity);
    entity->OnHit(DamageType, explosionInitiator.Get(), currentDamage, currentTargetPos, currentDirection, 0);
    explodedEntities.push_back(guard);
    if (!ChangeHumanOnRagdoll || !guard) return;
    // At a force of 750 and a multiplier of 5 this is 3750 along the direction, plus a fixed 1
    // upwards that remains even when the direction is zero.
    const Vector3 throwForce = currentDirection * currentForce * ForceMultipliers.human + Vector3(0, 1, 0);
    if (auto* human = dynamic_cast<Human*>(entity)) {
        if (!human->IsDead() && !human->RDExpInvul()) human->ReplaceOnRagdoll(true, throwForce, false);
    } else if (auto* npc = dynamic_cast<HumanoidStatusNPC*>(entity)) {
        if (!npc->IsDead() && npc->Ragdollable) npc->ReplaceOnRagdoll(true, throwForce);
    } else if (auto* ragdoll = dynamic_cast<RagdollStatus*>(entity)) {
        engine::Rigidbody* body = ragdoll->GetComponentInParent<engine::Rigidbody>();
        PushBody(body, currentDirection * currentForce * ForceMultipliers.ragdoll, Vector3::Zero());
    } else if (auto* vehicle = dynamic_cast<VehicleStatus*>(entity)) {
        DrivableVehicle* root = vehicle->RootVehicle();
        engine::Rigidbody* body = root ? root->GetComponent<engine::Rigidbody>() : nullptr;
        // The root vehicle's body is preferred; a vehicle without one falls back to the nearest
        // body at or above the entity.
        if (!body) body = entity->GetComponentInParent<engine::Rigidbody>();
        if (!body) return;
        const bool tank = root && root->GetVehicleType() == VehicleType::Tank;
        // At a force of 750 the default factors give a tank 225 and other vehicles 1500.
        const float m = tank ? ForceMultipliers.hevyVehicle : ForceMultipliers.car;
        // The random share adds lift: for a level direction, a push of 1500 and r of 0.5, the body
        // gets 1500 sideways and 750 upwards.
        const float r = engine::Random::Range(0.3f, 1.0f);
        const Vector3 force = (currentDirection + Vector3::Up() * r) * (m * currentForce);
        // The spin turns about a level axis across the push, and its sense flips when the blast
        // pushes downwards. A vertical or zero direction has no such axis, so the torque comes out
        // zero. Unlike the force, the torque is multiplied by the body's mass.
        const float s = currentDirection.y < 0 ? 1.0f : -1.0f;
        const Vector3 torque = Vector3::Cross(currentDirection, Vector3::Up()) * (body->Mass() * m * currentForce * s);
        PushBody(body, force, torque);
    }
}

// The shield test is repeated here because loose ragdolls come straight from Blast without passing
// DamageEntity. Bodies lighter than MinMassToBeExploded are left alone.
void Explosion::PushBody(engine::Rigidbody* body, const Vector3& force, const Vector3& torque) {
    if (!body || Blocked() || body->Mass() < MinMassToBeExploded) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    if (torque.SqrMagnitude() >= 1e-10f) body->AddTorque(torque, engine::ForceMode::Impulse);
}

// ---- ExplosionSFX

void ExplosionSFX::Awake() { RegisterInstance(); }
void ExplosionSFX::OnDestroy() { UnregisterInstance(); }

void ExplosionSFX::Emit(const Vector3& pos, engine::GameObject* prefub) { Emit(pos, prefub, nullptr, 1); }

void ExplosionSFX::Emit(const Vector3& pos, engine::GameObject* prefub, const std::shared_ptr<engine::AudioClip>& customSound,
                        float customVolume) {
    ++Emitted;
    ExplosionPrefab = engine::Ref<engine::GameObject>(prefub);
    // A custom sound replaces the default one, and customVolume applies to it alone. With neither
    // set, the blast is silent.
    if (customSound) {
        engine::AudioSource::PlayClipAtPoint(customSound, pos, customVolume);
    } else if (ExplosionSound) {
        engine::AudioSource::PlayClipAtPoint(ExplosionSound, pos);
    }
    if (!prefub || !PoolManager::IsInitialized()) {
        transform().SetPosition(pos);  // the object's own particles serve as the visual
        return;
    }
    engine::GameObject* shown = PoolManager::Instance().GetFromPool(prefub, pos, engine::Quaternion::Identity());
    if (shown) StartCoroutine(ShowFor(engine::Ref<engine::GameObject>(shown)));
}

// The reference is taken by value so the coroutine keeps its own copy across the wait. Both the
// visual and the pool may be gone by then, so each is checked again.
engine::Routine ExplosionSFX::ShowFor(engine::Ref<engine::GameObject> shown) {
    co_await engine::WaitForSeconds{PrefabDestructTime};
    if (engine::GameObject* go = shown.Get(); go && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(go);
}

// ---- the grenade's own push

void ExplosionForceGrenade::Start() {
    transform().SetRotation(engine::Quaternion::Euler(myrotation));
    // Only schedules the removal; the push below still happens in this same call.
    engine::Destroy(&gameObject(), waitTime);
    const Vector3 origin = transform().Position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(origin, radius)) {
        if (!c) continue;
        if (engine::Rigidbody* body = c->AttachedRigidbody()) body->AddExplosionForce(power, origin, radius, 3);
        engine::GameObject& target = c->gameObject();
        // Each message carries the full damage whatever the distance, and goes out even when the
        // collider has no rigid body.
        target.SendMessageUpwards("Damage", damage);
        target.SendMessageUpwards("HasPlayerFiredGrenade", isPlayerFired);
    }
}
