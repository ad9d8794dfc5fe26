/*
 * Places a boss's shots and decides when they hurt the player. Smash copies its shot prefab at
 * most once per reload and starts the copy through Init, handing on the damage multiplier. From
 * there each kind acts by itself: a rocket flies in fixed steps, a smash strikes at once, and a
 * ring spawns further shots from a coroutine. Damage goes through HitPlayer, so only the player is
 * ever hurt by these shots.
 */
#include "weapons/BossWeapons.h"

#include "character/PlayerManager.h"
#include "engine/core/Time.h"
#include "missions/BossAI.h"

// The removal is scheduled at launch, so a shot that hits nothing still disappears. Overrides call
// this first to keep that.
void ShotWeapon::Init(float /*damageMul*/, BossManager* /*manager*/) { engine::Destroy(&gameObject(), m_MaxLifeTime); }

HitEntity* ShotWeapon::Player() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->PlayerAsTarget() : nullptr;
}

bool ShotWeapon::PlayerWithin(const engine::Vector3& center, float radius) {
    HitEntity* player = Player();
    return player && engine::Vector3::Distance(player->transform().Position(), center) < radius;
}

void ShotWeapon::HitPlayer(DamageType type, float damage) {
    if (HitEntity* player = Player())
        player->OnHit(type, nullptr, damage, player->transform().Position(), engine::Vector3::Zero(), 0);
}

// lastShotTime holds the moment the reload ends: a shot at 10 with a reload of 1 stores 11, and
// the weapon is ready just after 11.
bool Smash::IsReady() const { return engine::Time::GameTime() > lastShotTime; }

void Smash::Shot(float damageMul, BossManager* manager) {
    if (!IsReady()) return;
    // Set before the prefab check, so a call that places nothing still costs a reload.
    lastShotTime = engine::Time::GameTime() + reloadTime;
    if (!manager || !m_ShotPrefab) return;
    const engine::Vector3 at = m_ShotPosition ? m_ShotPosition->Position() : transform().Position();
    engine::GameObject* copy = engine::Instantiate(m_ShotPrefab->gameObject(), at, engine::Quaternion::Identity());
    copy->SetActive(true);
    if (auto* shot = copy->GetComponent<ShotWeapon>()) shot->Init(damageMul, manager);
}

void RocketShot::Init(float damageMul, BossManager* manager) {
    ShotWeapon::Init(damageMul, manager);
    m_Damage *= damageMul;
    startPosition = currentPosition = transform().Position();
    HitEntity* player = Player();
    // The target is fixed at launch and the rocket does not follow a moving player. Without a
    // player it ends where it starts and goes off on its first step.
    endPosition = player ? player->transform().Position() : startPosition;
    if ((endPosition - startPosition).SqrMagnitude() > 1e-8f) transform().LookAt(endPosition);
    distance = (endPosition - startPosition).Magnitude();
    active = true;
}

void RocketShot::FixedUpdate() {
    if (!active) return;
    currentPosition = engine::Vector3::MoveTowards(currentPosition, endPosition, m_FlySpeed * engine::Time::FixedDeltaTime());
    const float remaining = (endPosition - currentPosition).Magnitude();
    // Share of the straight path already flown, which drives the offset curves: 5 left of 20 gives
    // 0.75. A zero distance counts as arrived.
    const float t = distance > 0 ? 1 - remaining / distance : 1;
    transform().SetPosition(currentPosition + engine::Vector3{m_Xoffset.Evaluate(t), m_Yoffset.Evaluate(t), m_Zoffset.Evaluate(t)});
    // Arrival is measured on the straight path, but nearness to the player on the visible, offset
    // position.
    if (remaining >= 0.5f && !PlayerWithin(transform().Position(), m_DetectionRadius)) return;
    // Cleared first so the rocket explodes once; the object stays until its life time ends,
    // leaving the explosion visible.
    active = false;
    if (m_Explotion) m_Explotion->SetActive(true);
    if (m_Model) m_Model->SetActive(false);
    if (PlayerWithin(transform().Position(), m_ExplosionRadius)) HitPlayer(dmgType, m_Damage);
}

void SmashShot::Init(float damageMul, BossManager* manager) {
    ShotWeapon::Init(damageMul, manager);
    m_Damage *= damageMul;
    if (PlayerWithin(transform().Position(), m_ExplosionRadius)) HitPlayer(dmgType, m_Damage);
}

void LaserRingShot::Init(float damageMul, BossManager* manager) {
    ShotWeapon::Init(damageMul, manager);
    active = true;
    StartCoroutine(Burst(damageMul, manager));
}

engine::Routine LaserRingShot::Burst(float damageMul, engine::Ref<BossManager> manager) {
    // The boss may vanish during a wait, so the reference is tested again before every shot. Five
    // shots leave at about 0, 0.5, 1, 1.5 and 2 seconds.
    while (manager && countShot > 0 && m_ShotPrefab) {
        engine::Transform& eyes = manager->m_StateController ? manager->m_StateController->Eyes() : manager->transform();
        engine::GameObject* copy = engine::Instantiate(m_ShotPrefab->gameObject(), eyes.Position(), engine::Quaternion::Identity());
        copy->SetActive(true);
        if (auto* shot = copy->GetComponent<ShotWeapon>()) shot->Init(damageMul, manager.Get());
        --countShot;
        co_await engine::WaitForSeconds{0.5f};
    }
    active = false;
}
