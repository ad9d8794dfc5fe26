/*
 * Carries an NPC from contact to death: CollisionDamage turns an impact into OnHit, which raises
 * the alarm before the base class takes the damage, and OnDie drops a pickup before returning the
 * object to the pool. Calls that may destroy the NPC are followed by a test of a `self` reference
 * before members are used again. Separately, a slow update compares positions to find an NPC being
 * carried away.
 */
#include "character/BaseStatusNPC.h"

#include <cmath>

#include "character/DriverStatus.h"
#include "character/EntityManager.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "framework/GameManager.h"
#include "framework/PoolManager.h"

using engine::Vector3;

int BaseStatusNPC::bigDynamicLayerNumber = -1;

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (bigDynamicLayerNumber < 0) bigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    // The callback holds `this` and reads the timer it belongs to, so the object must stay at its
    // address.
    slowUpdateProc = SlowUpdateProc([this] { CheckSpeed(slowUpdateProc.DeltaTime()); }, 1.0f);
}

void BaseStatusNPC::Init() { Initialization(true, true); }

// A pooled NPC reappears elsewhere; restarting the position and the waiting time keeps that jump
// from counting as speed.
void BaseStatusNPC::OnEnable() {
    checkSpeedTimer = CheckSpeedTime;
    lastPosition = transform().Position();
}

void BaseStatusNPC::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

void BaseStatusNPC::CheckSpeed(float elapsed) {
    const Vector3 now = transform().Position();
    // Measured before the position is taken over: over the ground, so a fall is no knock-down.
    const float moved = std::hypot(now.x - lastPosition.x, now.z - lastPosition.z);
    lastPosition = now;
    // With 2 seconds to wait and checks 1 second apart, the first two only record the position.
    // The third can knock down: 9 units in 1 second exceeds 8.
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= elapsed;
        return;
    }
    if (elapsed > 0 && moved / elapsed > MinVelocityToFall) OnCollisionSpecific(nullptr);
}

void BaseStatusNPC::OnStatusAlarm(HitEntity* /*disturber*/) {}

void BaseStatusNPC::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos,
                          const Vector3& hitVector, float defenceReduction) {
    engine::Ref<BaseStatusNPC> self(this);
    if (owner) EntityManager::Instance().OverallAlarm(owner, this, transform().Position(), AlarmShoutRange);
    if (!self) return;
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void BaseStatusNPC::OnDie() {
    // Stops a second death from dropping another pickup or returning the object twice.
    if (Dead) return;
    engine::Ref<BaseStatusNPC> self(this);
    HitEntity::OnDie();
    if (!self) return;
    DropPickup();
    if (!self) return;
    if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&gameObject());
}

void BaseStatusNPC::DropPickup() {
    IPickupDrops* drops = Services::Current().pickupDrops.Get();
    if (!drops) return;  // no pickups in this scene: nothing to drop
    const Vector3 at = transform().Position() + transform().Right();
    ::Player* player = PlayerManager::Instance() ? PlayerManager::Instance()->Player.Get() : nullptr;
    // At or below a quarter of full health the player gets a health pack instead of money: with a
    // maximum of 100, at 25 or less.
    const bool playerHurt = player && player->Health.Current <= player->Health.Max * MinPlayerHealthProcentForHealthPack;
    if (playerHurt) {
        drops->DropPickupAt(PickupKind::HealthPack, at, *this);
        return;
    }
    const bool transformersGame = GameManager::Instance() && GameManager::Instance()->IsTransformersGame;
    if (!transformersGame) drops->DropPickupAt(PickupKind::Money, at, *this);
    // The transformer game's energy drop has no pickup kind here: nothing drops.
}

DriverStatus* BaseStatusNPC::FindCollisionDriver(const engine::Collision& collision) {
    engine::Rigidbody* body = collision.rigidbody.Get();
    return body ? body->gameObject().GetComponentInChildren<DriverStatus>() : nullptr;
}

// Only the speed along the contact normal counts, so a glancing touch does little. The factors
// apply before the threshold: 4 against a big dynamic body becomes 12 and passes 10, while 4
// against another body is ignored, unless the relative velocity points the way the NPC faces,
// which doubles it to 8, still too little. Both factors together give 24.
void BaseStatusNPC::CollisionDamage(const engine::Collision& collision) {
    if (collision.contacts.empty() || Dead) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    float impact = Vector3::Dot(collision.relativeVelocity, contact.normal);
    if (bigDynamicLayerNumber >= 0 && collision.Layer() == bigDynamicLayerNumber) impact *= OnBigDynamicCollisionForceCounter;
    if (Vector3::Dot(transform().Forward(), collision.relativeVelocity.Normalized()) > 0.2f)
        impact *= OnBackCollisionRelativeForceCouter;
    if (std::fabs(impact) < OnCollisionKnockingTreshold) return;
    engine::Ref<BaseStatusNPC> self(this);
    OnHit(DamageType::Collision, FindCollisionDriver(collision), std::fabs(impact) * OnCollisionDamageCounter, contact.point,
          contact.normal.Normalized(), 0);
    // The knock-down follows the damage, and is left out if the hit destroyed the NPC.
    if (self) OnCollisionSpecific(&collision);
}
