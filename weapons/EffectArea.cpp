/*
 * Runs areas that affect whatever is inside a trigger collider, together with their look and the
 * projectile that leaves one behind. On impact the projectile explodes, takes an area from the
 * pool and activates it with its owner as initiator. Activation enables the trigger and asks
 * physics for the colliders already inside; trigger events then keep the list current, while
 * FixedUpdate grows the radius, deals damage tics and ends the area when its time is up. The
 * damage area keeps a second list, of hit entities, beside the list of colliders.
 */
#include "weapons/EffectArea.h"

#include <algorithm>
#include <cmath>

#include "character/HitEntity.h"
#include "city/BodyPartDamageReciever.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "framework/GameManager.h"
#include "framework/PoolManager.h"

using engine::Collider;
using engine::Vector3;

namespace {
template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

template <class T>
void Unlist(std::vector<engine::Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

// The growth rule shared by the area and its look: grows while inside [min, max], so it passes the
// maximum by at most one step and then stays. True when it grew.
bool Grow(float& radius, float minRadius, float maxRadius, float perSecond) {
    // With a maximum of 5 and a step of 0.2, a radius of 4.9 grows to 5.1 and stays there. A
    // negative rate shrinks in the same way, passing the minimum by at most one step.
    if (perSecond == 0 || radius < minRadius || radius > maxRadius) return false;
    radius += perSecond * engine::Time::FixedDeltaTime();
    return true;
}
}  // namespace

// ---- the base area

void EffectArea::Awake() {
    if (!TriggerCollider) TriggerCollider = engine::Ref<Collider>(GetComponent<Collider>());
    if (Collider* trigger = TriggerCollider.Get()) {
        trigger->SetIsTrigger(true);
        // The trigger stays off until Activate, so an area that is not running gathers nothing
        // through it.
        trigger->SetEnabled(false);
    } else {
        engine::Log::Error("EffectArea " + gameObject().Name() + " has no trigger collider");
    }
    if (BaseFX* vfx = VisualEffects.Get()) {
        vfx->EffectDuration = EffectDuration;
        vfx->StartEffect();
    }
}

void EffectArea::OnEnable() {
    // Permanent areas follow the enabled state of their object; the others wait for a call to
    // Activate.
    if (IsPermanent()) Activate();
}

void EffectArea::OnDisable() {
    if (IsPermanent()) Deactivate();
}

void EffectArea::Activate(HitEntity* initiator) {
    // Stored before activation so that the first hits are already credited to the initiator.
    areaInitiator = engine::Ref<HitEntity>(initiator);
    Activate();
}

void EffectArea::Activate() {
    // A repeated call while running neither restarts the duration nor refills the list.
    if (effectIsActive) return;
    effectIsActive = true;
    activationTime = engine::Time::GameTime();
    Collider* trigger = TriggerCollider.Get();
    if (trigger) trigger->SetEnabled(true);
    // Colliders already inside are found by a query instead of waiting for enter events. One
    // reported both ways is listed once, because the update filters duplicates.
    UpdateAffectedColliders(CheckTrigger(trigger), false);
    StartEffect();
    if (BaseFX* vfx = VisualEffects.Get()) vfx->StartEffect();
}

void EffectArea::Deactivate() {
    if (!effectIsActive) return;
    if (Collider* trigger = TriggerCollider.Get()) trigger->SetEnabled(false);
    // Emptied here without waiting for exit events, so the next activation starts from its own
    // query.
    affectedColliders.clear();
    effectIsActive = false;
    StopEffect();
    if (BaseFX* vfx = VisualEffects.Get()) vfx->StopEffect();
}

void EffectArea::StartEffect() {
    if (!DebugLog) return;
    for (const auto& ref : affectedColliders)
        if (Collider* c = ref.Get()) engine::Log::Info("EffectArea " + gameObject().Name() + " lists " + c->gameObject().Name());
}

std::vector<Collider*> EffectArea::CheckTrigger(Collider* sensor) const {
    if (!sensor) return {};
    const Vector3 at = transform().Position() + sensor->Center();
    if (auto* sphere = dynamic_cast<engine::SphereCollider*>(sensor))
        return engine::Physics::OverlapSphere(at, sphere->Radius(), AffectedLayers);
    if (dynamic_cast<engine::BoxCollider*>(sensor))
        return engine::Physics::OverlapBox(at, sensor->GetBounds().extents, sensor->transform().Rotation(), AffectedLayers);
    if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(sensor)) {
        static const Vector3 axes[] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
        const Vector3 axis = axes[std::clamp(capsule->Direction(), 0, 2)];
        // The distance from the centre to the centre of each end sphere: height 2 and radius 0.5
        // give 0.5, so the caps end 1 away on either side. A capsule no taller than its diameter
        // gives 0 and is queried as a sphere.
        const float half = std::max(0.0f, capsule->Height() / 2 - capsule->Radius());
        return engine::Physics::OverlapCapsule(at + axis * half, at - axis * half, capsule->Radius(), AffectedLayers);
    }
    // Other collider shapes are approximated by a sphere of radius 1 around the object.
    return engine::Physics::OverlapSphere(transform().Position(), 1, AffectedLayers);
}

void EffectArea::UpdateAffectedColliders(Collider* collider, bool remove) {
    if (!collider) return;
    if (remove) {
        Unlist(affectedColliders, collider);
        return;
    }
    // The area's own trigger is never something inside it.
    if (collider == TriggerCollider.Get() || Listed(ignoreColliders, collider) || Listed(affectedColliders, collider)) return;
    affectedColliders.emplace_back(collider);
}

void EffectArea::UpdateAffectedColliders(const std::vector<Collider*>& colliders, bool remove) {
    for (Collider* c : colliders) UpdateAffectedColliders(c, remove);
}

bool EffectArea::InAffectedLayers(const Collider& collider) const {
    return (AffectedLayers & engine::LayerMask::Bit(collider.gameObject().Layer())) != 0;
}

void EffectArea::OnTriggerEnter(Collider& other) {
    if (InAffectedLayers(other)) UpdateAffectedColliders(&other, false);
}

void EffectArea::OnTriggerExit(Collider& other) {
    if (InAffectedLayers(other)) UpdateAffectedColliders(&other, true);
}

void EffectArea::FixedUpdate() {
    // A duration of 0 means the area runs until something else deactivates it.
    if (effectIsActive && EffectDuration != 0 && engine::Time::GameTime() - activationTime >= EffectDuration) Deactivate();
}

// ---- growing

void EffectGrowingArea::Awake() {
    // Comes first because the base fills TriggerCollider, which the cast below reads.
    EffectArea::Awake();
    defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    // Empty when the trigger is not a sphere; the radius is then still counted, but no collider is
    // resized.
    sphereTriggerCollider = engine::Ref<engine::SphereCollider>(dynamic_cast<engine::SphereCollider*>(TriggerCollider.Get()));
    currRadius = defaultRadius;
    SetAreaRadius(currRadius);
}

void EffectGrowingArea::Activate() {
    EffectArea::Activate();
    // An earlier run may have left the radius grown, so each activation goes back to the starting
    // size.
    currRadius = defaultRadius;
    SetAreaRadius(currRadius);
}

void EffectGrowingArea::SetAreaRadius(float radius) {
    if (engine::SphereCollider* sphere = sphereTriggerCollider.Get()) sphere->SetRadius(radius);
}

void EffectGrowingArea::FixedUpdate() {
    EffectArea::FixedUpdate();
    // The base update may just have ended the area, hence the test of the flag before growing.
    if (effectIsActive && Grow(currRadius, MinRadius, MaxRadius, GrowPerSecond)) SetAreaRadius(currRadius);
}

// ---- damage over time

void DamageOverTimeArea::Activate() {
    EffectGrowingArea::Activate();
    // Relies on the base activation having filled the collider list.
    UpdateAffectedHitEntities();
}

void DamageOverTimeArea::Deactivate() {
    EffectArea::Deactivate();
    affectedHitEntities.clear();
}

void DamageOverTimeArea::UpdateAffectedHitEntities() {
    for (const auto& ref : std::vector<engine::Ref<Collider>>(affectedColliders))
        if (Collider* c = ref.Get()) UpdateAffectedHitEntities(c->GetComponent<HitEntity>(), false);
}

void DamageOverTimeArea::UpdateAffectedHitEntities(HitEntity* entity, bool remove) {
    // A body part is replaced by its whole body, so the damage goes to one entity whichever part
    // is inside.
    if (auto* part = dynamic_cast<BodyPartDamageReciever*>(entity)) entity = part->RerouteEntity.Get();
    if (!entity) return;
    if (remove) {
        Unlist(affectedHitEntities, entity);
        return;
    }
    // Without the duplicate test, a body with three colliders inside would take three hits per
    // tic.
    if (Listed(ignoreHitEntities, entity) || Listed(affectedHitEntities, entity)) return;
    affectedHitEntities.emplace_back(entity);
}

void DamageOverTimeArea::HitThemAll() {
    std::vector<HitEntity*> dead;
    // A hit may end in a death that changes the list: walk a copy.
    for (const auto& ref : std::vector<engine::Ref<HitEntity>>(affectedHitEntities)) {
        HitEntity* entity = ref.Get();
        // Disabled entities are skipped but stay listed, so they take damage again once they are
        // enabled.
        if (!entity || !entity->IsActiveAndEnabled()) continue;
        // The zero vectors stand where the projectile passes contact point and normal, and the
        // last 0 where it passes DefenceIgnorance.
        entity->OnHit(DamageType, areaInitiator.Get(), DamagePerTic, Vector3::Zero(), Vector3::Zero(), 0);
        if (entity->IsDead()) dead.push_back(entity);
    }
    // Taken off the list so that later tics do not hit the dead again.
    for (HitEntity* entity : dead) Unlist(affectedHitEntities, entity);
}

void DamageOverTimeArea::FixedUpdate() {
    EffectGrowingArea::FixedUpdate();
    const float now = engine::Time::GameTime();
    // At most one tic per step, measured from the step that dealt the last one: with a period of
    // 0.5, a tic at 10 is followed by one at the first step from 10.5 on. Missed periods are not
    // made up.
    if (now - lastTicTime >= TicPeriod) {
        HitThemAll();
        lastTicTime = now;
    }
}

void DamageOverTimeArea::OnTriggerEnter(Collider& other) {
    EffectArea::OnTriggerEnter(other);
    UpdateAffectedHitEntities(other.GetComponent<HitEntity>(), false);
}

void DamageOverTimeArea::OnTriggerExit(Collider& other) {
    EffectArea::OnTriggerExit(other);
    UpdateAffectedHitEntities(other.GetComponent<HitEntity>(), true);
}

// ---- the area's look

void AreaVFX::Start() {
    float r = StartFromMin ? MinRadius : MaxRadius;
    // An assigned sample collider outranks the configured radii.
    if (engine::SphereCollider* sample = SampleCollider.Get()) r = sample->Radius();
    defaultRadius = currRadius = r;
    for (const auto& ref : GameObjects)
        if (engine::GameObject* go = ref.Get())
            if (auto* ps = go->GetComponent<engine::ParticleSystem>()) particleSystems.emplace_back(ps);
    if (DebugLog_AreaVFX && GameManager::ShowDebugs) engine::Log::Info("AreaVFX " + gameObject().Name() + " started");
    SetAreaRadius(currRadius);
    effectIsActive = true;
}

void AreaVFX::SetAreaRadius(float radius) {
    // A multiplier of 0 counts as 1, so an axis left at zero does not flatten the particles:
    // multipliers 2, 0 and 1 at radius 3 give a scale of 6, 3 and 3.
    auto scale = [radius](float m) { return (m == 0 ? 1 : m) * radius; };
    const Vector3 s(scale(ScaleMultiplier.x), scale(ScaleMultiplier.y), scale(ScaleMultiplier.z));
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->transform().SetLocalScale(s);
}

void AreaVFX::FixedUpdate() {
    if (!effectIsActive) return;
    CheckAutoStop();
    // Tested again because CheckAutoStop may have ended the effect in this very step.
    if (!effectIsActive) return;
    // With a sample collider the look copies its radius each step and so follows its growth;
    // without one it grows by its own settings.
    if (engine::SphereCollider* sample = SampleCollider.Get()) {
        currRadius = sample->Radius();
        SetAreaRadius(currRadius);
    } else if (Grow(currRadius, MinRadius, MaxRadius, GrowPerSecond)) {
        SetAreaRadius(currRadius);
    }
}

void AreaVFX::ActivateFX() {
    // A restarted look begins at its starting size, not at the size the last run reached.
    currRadius = defaultRadius;
    SetAreaRadius(currRadius);
}

void AreaVFX::StopParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Stop();
}

void AreaVFX::StopAndClearParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

// ---- the projectile that leaves an area

void EffectAreaProjectile::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (HitEntity* entity = other ? other->GetComponent<HitEntity>() : nullptr) {
        Vector3 point, normal;
        if (collision.ContactCount() > 0) {
            point = collision.GetContact(0).point;
            normal = collision.GetContact(0).normal;
        }
        // The direct hit has to come before onHit, which ends by returning this projectile to the
        // pool. Anything without a HitEntity skips it but still sets off the explosion and the
        // area.
        entity->OnHit(HitDamageType, currentOwner.Get(), ProjectileDamage, point, normal, DefenceIgnorance);
    }
    onHit(collision);
}

void EffectAreaProjectile::onHit(const engine::Collision& collision) {
    HitEntity* owner = currentOwner.Get();
    Explode(owner, ExplosionDamage, ExplosionRange, nullptr);
    engine::GameObject* prefab = AreaEffectPrefab.Get();
    if (prefab && PoolManager::IsInitialized()) {
        const Vector3 at = transform().Position();
        // Both length tests avoid taking a direction from a zero vector: without an impulse the up
        // axis is used, and an area exactly at the origin gets no rotation.
        const Vector3 up = collision.impulse.SqrMagnitude() > 0 ? collision.impulse.Normalized() : Vector3::Up();
        const Vector3 look = -at;
        auto rotation = look.SqrMagnitude() > 0 ? engine::Quaternion::LookRotation(look, up) : engine::Quaternion::Identity();
        if (engine::GameObject* area = PoolManager::Instance().GetFromPool(prefab, at, rotation)) {
            effectArea = engine::Ref<engine::GameObject>(area);
            effectAreaScript = engine::Ref<EffectArea>(area->GetComponent<EffectArea>());
            if (EffectArea* script = effectAreaScript.Get()) script->Activate(owner);
        }
    }
    DeInit();
}

void EffectAreaProjectile::DeInit() {
    StopBody();
    if (engine::GameObject* area = effectArea.Get(); area && PoolManager::IsInitialized()) {
        // The wait covers the area's whole effect: a delay of 1 and a duration of 5 return it
        // after 6 seconds.
        EffectArea* script = effectAreaScript.Get();
        (void)PoolManager::Instance().ReturnToPoolWithDelay(area, ReturnToPoolDelay + (script ? script->EffectDuration : 0));
    }
    // Forgotten so that the next use of this pooled projectile does not schedule a return for an
    // area it no longer holds.
    effectArea = {};
    effectAreaScript = {};
    ReturnToPool();
}
