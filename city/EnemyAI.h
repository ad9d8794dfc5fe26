#pragma once
#include <optional>
#include <string>

#include "character/HitEntity.h"
#include <array>

#include "engine/math/Vector2.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "city/TalkingObject.h"
#include "framework/Ticker.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

// What a chasing enemy is doing; its kinds turn it into a speed (and their looks).
enum class AnimationState : int32_t { Idle = 0, Walk = 1, Run = 2, Attack = 3, Dead = 4 };

// A simple chaser of the hostile modes: it runs at the player and bites him, walks its patrol path
// once the player is dead, and lies 8.5 s after death before its mode's spawner replaces it.
// Decisions come on a 0.05 s ticker; in between it only steps toward the planner's last corner.
class EnemyAI : public HitEntity {
public:
    float rotationSpeed = 10;
    float damageToDeal = 10;
    float AttackDistance = 2;
    float AttackTimeout = 1;
    bool Aggresive = false;  // runs instead of walks; set by any hit
    float aggroProximityRange = 12;
    bool forwardRoute = true;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    bool hasNavMeshAgent = false;
    float attackTimer = 0;
    float targetSpeed = 0;
    float agentSpeed = 0;
    float deadTimeout = 0;
    AnimationState animState = AnimationState::Idle;
    bool isAggro = false;
    bool shouldPatrol = false;
    engine::Ref<engine::Transform> sequentialPatrolPath;  // children are the nodes, in order
    int currentNode = 0;

    static constexpr float kTickInterval = 0.05f;
    static constexpr float kPlannerDelay = 1.0f;
    static constexpr float kCorpseTime = 8.5f;
    static constexpr int kMaxCorpses = 10;

    // Bodies lying around. Each counted body takes itself off when it goes, so the scene's end (which
    // takes every body) leaves none counted for the next scene.
    static int CorpseCount();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;

    // Turns animState into targetSpeed and agentSpeed; nothing at this level.
    virtual void UpdateAnimState() {}

    // The live player's entity (null when there is none or he is dead).
    static HitEntity* LivePlayer();

protected:
    // Steps toward the planner's steering target at agentSpeed, turning the body toward it.
    void StepTowardSteeringTarget(float dt);
    // The next node along the patrol path, back and forth.
    void AdvancePatrol();
    bool PlannerReady() const;

private:
    void Decide(float dt);
    void CorpseUpdate(float dt);
    void EnablePlanner();
    engine::Routine EnablePlannerLater();

    std::optional<Ticker> timeTicker;
    // The heading smoothed over the last ten steps, each weighing the same.
    std::array<engine::Vector2, 10> headings_{};
    int headingCount_ = 0;
    bool countedCorpse_ = false;
};

// The walking dead: eases its speed toward its state's pace, groans now and then (the phrase
// player's quiet time spaces it), growls as it bites and cries out once as it dies; its death goes
// to the phone missions and to zombie mode's kill counter.
class Zombie : public EnemyAI {
public:
    float incrementsOfSpeed = 0.5f;
    bool attackAnimation = false;
    bool injured = false;
    engine::Ref<TalkingObject> zombieAudio;
    bool hasPlayedDeathSoundOnce = false;

    // The move speed for an eased animation speed: twice it at a shamble, seven times as fast above
    // the walk, taking the larger so the two meet without a jump (never below 0).
    static float AgentSpeedFor(float animationSpeed);

    void UpdateAnimState() override;
    void OnDie() override;
};

// A worm out of the caves, played by the clips of its legacy clip player: it crawls at 2 m/s and
// lunges slowly; its death counts on zombie mode's kill counter.
class CaveWorm : public EnemyAI {
public:
    std::string ClipIdle = "Idle", ClipMove = "Move", ClipAttack = "Attack", ClipDead = "Dead";

    void UpdateAnimState() override;
    void OnDie() override;

private:
    // Plays the clip unless it already plays; the death clip only once.
    void PlayClip(const std::string& clip);
    bool deadPlayed_ = false;
};
