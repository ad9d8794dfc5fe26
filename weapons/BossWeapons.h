#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"
#include "missions/BossBody.h"

// What a boss weapon places: a projectile or an area effect, removed after its life time.
class ShotWeapon : public engine::Behaviour {
public:
    float m_MaxLifeTime = 2;
    virtual void Init(float damageMul, BossManager* manager);

protected:
    // The player as a target (in a car: his driver hit box), or null without a player.
    static HitEntity* Player();
    static bool PlayerWithin(const engine::Vector3& center, float radius);
    static void HitPlayer(DamageType type, float damage);
};

// A melee weapon of a boss: places its shot at the shot position, at most once per reload time.
class Smash : public BossWeapon {
public:
    float reloadTime = 1;
    float lastShotTime = -1;  // ready from the start
    engine::Ref<engine::Transform> m_ShotPosition;
    engine::Ref<ShotWeapon> m_ShotPrefab;

    bool IsReady() const override;
    void Shot(float damageMul, BossManager* manager) override;
};

// A rocket that flies at where the player stood, along an arc shaped by its offset curves.
class RocketShot : public ShotWeapon {
public:
    float m_Damage = 300, m_FlySpeed = 15, m_ExplosionRadius = 5, m_DetectionRadius = 1;
    DamageType dmgType = DamageType::Explosion;
    bool active = false;
    engine::Ref<engine::GameObject> m_Explotion, m_Model;
    engine::AnimationCurve m_Xoffset, m_Yoffset, m_Zoffset;
    engine::Vector3 startPosition, endPosition, currentPosition;
    float distance = 0;

    RocketShot() { m_MaxLifeTime = 15; }
    void Init(float damageMul, BossManager* manager) override;
    void FixedUpdate() override;
};

// A blow that hurts the player at once when he is within its radius.
class SmashShot : public ShotWeapon {
public:
    float m_Damage = 100, m_ExplosionRadius = 5;
    DamageType dmgType = DamageType::Explosion;
    void Init(float damageMul, BossManager* manager) override;
};

// A burst: `countShot` sub-shots from the boss's eyes, half a second apart.
class LaserRingShot : public ShotWeapon {
public:
    int countShot = 5;
    engine::Ref<ShotWeapon> m_ShotPrefab;
    bool active = false;
    LaserRingShot() { m_MaxLifeTime = 15; }
    void Init(float damageMul, BossManager* manager) override;

private:
    engine::Routine Burst(float damageMul, engine::Ref<BossManager> manager);
};
