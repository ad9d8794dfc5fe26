#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "character/HitEntity.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "missions/MissionPoint.h"

class BossManager;
class StateController;

// The health a boss starts a fight with.
struct HitEntityConfig {
    float m_BaseHp = 1000;
    float m_BaseHpRegen = 0;
    ::Defence m_BaseDefence;
};

// A boss's health: remembers where its last attacker stood and when it hit.
class BossHitEntity : public HitEntity {
public:
    engine::Event<> m_DieEvent;
    engine::Vector3 m_ChaserPosition;
    float m_LastHitTime = -1000;

    // Health from the config, alive again without earlier death subscribers, not registered.
    void Setup(const HitEntityConfig& config);
    void CaseDieEvent() { m_DieEvent.Raise(); }
    float GetHpStatus() const;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDisable() override;

private:
    int dieSubscription_ = 0;
};

// The attack animation of a boss: one clip at a time, whose events "StartAction", "Action" and
// "EndAction" mark its start, the moment the weapon fires and its end.
class BossAnimationController : public engine::Behaviour {
public:
    using DoAction = std::function<void()>;
    static constexpr const char* kDummyAction = "DummyAction";
    static constexpr const char* kActionState = "Action";

    bool m_Action = false;
    bool m_Die = false;
    float m_Speed = 0;
    DoAction ActionDelegate;

    bool ActionIsPlaying() const { return playing_; }
    // Busy: an attack playing, requested, or waiting for its action point.
    bool Busy() const { return playing_ || m_Action || static_cast<bool>(ActionDelegate); }
    bool CanBeginAction() const { return !Busy(); }
    void BeginAction(const engine::AnimationClip& clip, DoAction action);
    void SetDie(bool die) { m_Die = die; }
    void StartAction();
    void Action();
    void EndAction();
    void Update() override;
    const engine::AnimationClip& CurrentClip() const { return clip_; }

private:
    engine::AnimationClip clip_;
    float time_ = 0;  // normalised
    bool playing_ = false;
    bool started_ = false;
};

// Walks the boss with its navigation agent; without an agent (or off the mesh) it only turns.
class BossMovment : public engine::Behaviour {
public:
    engine::Ref<BossAnimationController> m_BossAnimationController;
    engine::Ref<engine::NavMeshAgent> m_NavMeshAgent;
    engine::Ref<BossHitEntity> m_HitEntity;
    float m_SpeedModifier = 1;

    void Stoping(bool stopMove);
    void RotateToTarget(const engine::Vector3& target, float speed, bool actionControl);
    void Rotate(float x, float y, float z, bool actionControl);
    void SetDestination(const engine::Vector3& p);
    void SetActiveAgent(bool on);
    float remainingDistance() const;
    float stoppingDistance() const;
    bool pathPending() const;
    bool Busy() const { return m_BossAnimationController && m_BossAnimationController->Busy(); }
    bool Dead() const { return m_HitEntity && m_HitEntity->IsDead(); }
    void Awake() override;
    void Update() override;
};

// One weapon of a boss, fired at the action point of its attack animation.
class BossWeapon : public engine::Behaviour {
public:
    std::shared_ptr<engine::AnimationClip> weaponAnimationClip;
    std::shared_ptr<engine::AudioClip> weaponShotClip;
    virtual void Shot(float damageMul, BossManager* manager) = 0;
    virtual bool IsReady() const = 0;
};

// Plays a weapon's attack animation and fires it at the animation's action point.
class BossShooting : public engine::Behaviour {
public:
    engine::Ref<BossAnimationController> m_AnimationController;
    engine::Ref<BossManager> manager;
    std::vector<engine::Ref<BossWeapon>> weapons;
    engine::Ref<engine::AudioSource> m_ShootingAudio;
    int m_WeaponIndex = 0;
    int shotsFired = 0;  // shots fired this fight, for the HUD and checks

    void Atack(int weaponIndex);
    void ActionHandler();
    void Awake() override;
};

// The root of a boss: its health, weapons and AI, set up by the mission that spawns it.
class BossManager : public engine::Behaviour {
public:
    engine::Ref<BossShooting> m_Shooting;
    engine::Ref<BossHitEntity> m_HitEntity;
    engine::Ref<StateController> m_StateController;
    HitEntityConfig m_HitEntityConfig;
    std::vector<MissionPoint> m_WayPoints;

    void Setup(const std::vector<MissionPoint>& wayPoints);
    float GetHpStatus() const { return m_HitEntity ? m_HitEntity->GetHpStatus() : 0; }
    void Awake() override;
};
