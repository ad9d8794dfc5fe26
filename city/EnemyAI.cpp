/*
 * Runs a hostile creature from its start to the removal of its body. At each decision
 * UpdateAnimState first turns the state chosen last time into a speed, then Decide picks the next
 * state from the patrol flags, the distance to the player and the planner's path.
 * StepTowardSteeringTarget moves the body at that speed, both from Decide while chasing and on the
 * frames between decisions. Once Dead is set, Update leads only to CorpseUpdate, which waits, asks
 * a spawner for a successor in the zombie and dinosaur modes and destroys the object. Zombie and
 * CaveWorm add their own speeds, sounds, clips and kill reports.
 */
#include "city/EnemyAI.h"

#include <algorithm>

#include "character/PlayerManager.h"
#include "city/ModeSpawners.h"
#include "common/Services.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "framework/Preferences.h"
#include "ui/ZombieHUD.h"

namespace {
// Shared by all enemies: OnDie adds a body and OnDestroy takes it off, with countedCorpse_ pairing
// the two.
int corpses = 0;
const bool kCorpsesReset = engine::ProcessState::OnReset([] { corpses = 0; });
}  // namespace

int EnemyAI::CorpseCount() { return corpses; }

// An inactive player counts as absent, just like a dead one. Callers look him up afresh instead of
// keeping the pointer, since he can die or be hidden between two decisions.
HitEntity* EnemyAI::LivePlayer() {
    PlayerManager* players = PlayerManager::Instance();
    HitEntity* player = players ? players->Player.Get() : nullptr;
    return player && !player->IsDead() && player->gameObject().ActiveInHierarchy() ? player : nullptr;
}

void EnemyAI::Start() {
    (void)kCorpsesReset;
    if (!navMeshAgent) navMeshAgent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    if (navMeshAgent) {
        // The enemy moves itself along the planner's corners; the planner only plans.
        navMeshAgent->updatePosition = false;
        navMeshAgent->updateRotation = false;
        // Until EnablePlannerLater has waited out its delay, PlannerReady is false: the enemy can
        // already bite a player within reach but takes no step.
        navMeshAgent->SetEnabled(false);
    }
    animState = AnimationState::Idle;
    timeTicker.emplace(kTickInterval);
    StartCoroutine(EnablePlannerLater());
}

engine::Routine EnemyAI::EnablePlannerLater() {
    co_await engine::WaitForSeconds{kPlannerDelay};
    EnablePlanner();
}

void EnemyAI::EnablePlanner() {
    // An enemy killed during the delay must not get its planner back, because OnDie has already
    // switched it off.
    if (!navMeshAgent || Dead) return;
    navMeshAgent->SetEnabled(true);
    // With updatePosition off, the planner and the body keep separate positions, so the planner is
    // set to the body's place before it plans the first path.
    navMeshAgent->Warp(transform().Position());
    hasNavMeshAgent = true;
}

bool EnemyAI::PlannerReady() const {
    return hasNavMeshAgent && navMeshAgent && navMeshAgent->Enabled() && navMeshAgent->isOnNavMesh();
}

void EnemyAI::Update() {
    const float dt = engine::Time::DeltaTime();
    if (Dead) {
        CorpseUpdate(dt);
        return;
    }
    // An attack is decided on every frame, not just on the ticker, because Decide lowers
    // attackTimer by one frame's dt per call. At ticker pace the pause between bites would stretch
    // well beyond AttackTimeout.
    if ((timeTicker && timeTicker->ProcessReady()) || animState == AnimationState::Attack) Decide(dt);
    else StepTowardSteeringTarget(dt);
}

void EnemyAI::Decide(float dt) {
    UpdateAnimState();
    HitEntity* player = LivePlayer();
    // Patrol comes before the player checks, so a patrolling enemy ignores even a close player
    // until the proximity test at the end, or a hit, sets isAggro.
    if (shouldPatrol && !isAggro) {
        if (PlannerReady()) {
            animState = Aggresive ? AnimationState::Run : AnimationState::Walk;
            if (!navMeshAgent->hasPath() || navMeshAgent->remainingDistance() <= navMeshAgent->stoppingDistance) AdvancePatrol();
        }
    } else if (!player) {
        animState = AnimationState::Idle;
        isAggro = false;
        // The patrol itself begins with the next decision, and only if the enemy has a path;
        // otherwise it stays idle.
        shouldPatrol = static_cast<bool>(sequentialPatrolPath);
        return;
    } else if (engine::Vector3::Distance(transform().Position(), player->transform().Position()) < AttackDistance) {
        animState = AnimationState::Attack;
        if (navMeshAgent && navMeshAgent->Enabled()) navMeshAgent->SetIsStopped(true);
        attackTimer -= dt;
        // attackTimer starts at 0, so the first decision within reach bites at once: 0 minus a
        // frame of 0.02 is below 0. It is then set to AttackTimeout, and with the default of 1 the
        // next bite comes about a second later. The timer stands still outside attacks.
        if (attackTimer < 0) {
            const engine::Vector3 at = transform().Position() + transform().Forward() + engine::Vector3(0, 0.5f, 0);
            attackTimer = AttackTimeout;
            player->OnHit(DamageType::Bullet, this, damageToDeal, at, engine::Vector3::Zero(), 0);
        }
    } else if (PlannerReady()) {
        navMeshAgent->SetIsStopped(false);
        if (navMeshAgent->SetDestination(player->transform().Position()) && navMeshAgent->hasPath()) {
            animState = Aggresive ? AnimationState::Run : AnimationState::Walk;
            StepTowardSteeringTarget(dt);
        } else {
            animState = AnimationState::Idle;
        }
    }
    // Looked up again because the bite above may just have killed the player.
    player = LivePlayer();
    if (!isAggro && player) {
        const engine::Vector3 from = MainCollider ? MainCollider->transform().Position() : transform().Position();
        if (engine::Vector3::Distance(from, player->transform().Position()) <= aggroProximityRange) {
            isAggro = true;
            shouldPatrol = false;
        }
    }
}

// Walks the nodes back and forth: with four nodes and a start at 0 the targets are 1, 2, 3, 2, 1,
// 0, 1. The ends set the direction and forwardRoute remembers it for the nodes between. With a
// single node the clamp keeps the index at 0.
void EnemyAI::AdvancePatrol() {
    engine::Transform* path = sequentialPatrolPath.Get();
    if (!path || path->ChildCount() == 0) return;
    const int last = path->ChildCount() - 1;
    int step = forwardRoute ? 1 : -1;
    if (currentNode >= last) {
        forwardRoute = false;
        step = -1;
    } else if (currentNode <= 0) {
        forwardRoute = true;
        step = 1;
    }
    currentNode = std::clamp(currentNode + step, 0, last);
    navMeshAgent->SetIsStopped(false);
    if (navMeshAgent->SetDestination(path->GetChild(currentNode)->Position()) && navMeshAgent->hasPath()) {
        animState = AnimationState::Walk;
        StepTowardSteeringTarget(engine::Time::DeltaTime());
    } else {
        animState = AnimationState::Idle;
    }
}

void EnemyAI::StepTowardSteeringTarget(float dt) {
    if (!PlannerReady() || Dead) return;
    engine::Vector3 d = navMeshAgent->steeringTarget() - transform().Position();
    d = d.Magnitude() > 1e-5f ? d.Normalized() : engine::Vector3::Zero();
    // A ring of headings: the eleventh step has index 10 % 10 = 0 and overwrites the oldest. A
    // zero heading, stored when the target is reached, adds nothing to the sum.
    headings_[static_cast<size_t>(headingCount_ % static_cast<int>(headings_.size()))] = engine::Vector2(d.x, d.z);
    ++headingCount_;
    engine::Vector2 sum;
    const int n = std::min(headingCount_, static_cast<int>(headings_.size()));
    for (int i = 0; i < n; ++i) sum += headings_[static_cast<size_t>(i)];
    // The sum needs no division by n, since only its direction is used. Height is left out, so
    // this step moves the body in the horizontal plane alone.
    engine::Vector3 heading(sum.x, 0, sum.y);
    heading = heading.Magnitude() > 1e-5f ? heading.Normalized() : engine::Vector3::Zero();
    transform().SetPosition(transform().Position() + heading * agentSpeed * dt);
    if (d != engine::Vector3::Zero()) {
        const engine::Vector3 flat(d.x, 0, d.z);
        // Turning follows the newest direction, not the smoothed one. With rotationSpeed 10 a
        // frame of 0.02 s covers a fifth of the way, and the clamp stops frames longer than 0.1 s
        // from overshooting. Opposite directions can cancel out to almost nothing, hence the
        // length test before SetForward.
        const engine::Vector3 forward = engine::Vector3::Lerp(transform().Forward(), flat, std::clamp(dt * rotationSpeed, 0.0f, 1.0f));
        if (forward.Magnitude() > 1e-5f) transform().SetForward(forward);
    }
}

// StepTowardSteeringTarget, which otherwise turns the body, isn't called during an attack, so the
// enemy is kept facing the player here. Height is dropped to keep it from tilting.
void EnemyAI::FixedUpdate() {
    if (Dead || animState != AnimationState::Attack) return;
    HitEntity* player = LivePlayer();
    if (!player) return;
    engine::Vector3 to = player->transform().Position() - transform().Position();
    to.y = 0;
    if (to.Magnitude() < 1e-5f) return;
    transform().SetRotation(engine::Quaternion::Slerp(transform().Rotation(), engine::Quaternion::LookRotation(to),
                                                      engine::Time::FixedDeltaTime() * 10));
}

void EnemyAI::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                    const engine::Vector3& hitVector, float defenceReduction) {
    engine::Ref<EnemyAI> self(this);
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // The base call can end in death and the loss of this object, so members are touched only
    // while the reference still holds.
    if (!self) return;
    Aggresive = true;
    // Any hit ends a patrol, whoever dealt it, since Decide patrols only while isAggro is false.
    isAggro = true;
}

void EnemyAI::OnDie() {
    if (Dead) return;
    engine::Ref<EnemyAI> self(this);
    HitEntity::OnDie();
    if (!self) return;
    animState = AnimationState::Dead;
    // Called directly because Update no longer reaches Decide for a dead enemy, and the subclass
    // still has to show the death.
    UpdateAnimState();
    if (MainCollider) MainCollider->SetEnabled(false);
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    hasNavMeshAgent = false;
    // The body lies down where it fell.
    transform().SetRotation(transform().Rotation() * engine::Quaternion::Euler(-90, 0, 0));
    if (!countedCorpse_) {
        countedCorpse_ = true;
        ++corpses;
    }
    deadTimeout = 0;
}

void EnemyAI::CorpseUpdate(float dt) {
    deadTimeout += dt;
    if (deadTimeout <= kCorpseTime) return;
    const bool zombies = Preferences::IsZombieMode() == 1;
    const bool dinosaurs = Preferences::IsDinosaurMode() == 1;
    // Outside the two modes a body may stay as long as no more than kMaxCorpses lie around: with
    // 10 it stays, with 11 it goes. In either mode it goes on time, whatever the count.
    if (corpses <= kMaxCorpses && !zombies && !dinosaurs) return;
    engine::Transform* path = sequentialPatrolPath.Get();
    // The patrol path is handed on to the spawner before this object, which holds the reference,
    // is destroyed.
    if (zombies) {
        if (ZombieSpawner* spawner = ZombieSpawner::Instance()) spawner->RespawnZombie(path);
    } else if (dinosaurs) {
        if (DinosaurSpawner* spawner = DinosaurSpawner::Instance()) spawner->Respawndinosaur(path);
    }
    engine::Destroy(&gameObject());
}

void EnemyAI::OnDestroy() {
    if (countedCorpse_) --corpses;
    countedCorpse_ = false;
}

// ---------------------------------------------------------------- the zombie

float Zombie::AgentSpeedFor(float animationSpeed) {
    // The two lines cross at 0.6, where both give 1.2. With incrementsOfSpeed at 0.5, walking
    // (0.5) gives max(1, 0.5) = 1 and running (1.0) gives max(2, 4) = 4.
    return std::max(0.0f, std::max(2 * animationSpeed, (animationSpeed - 0.5f) * 7 + 0.5f));
}

void Zombie::UpdateAnimState() {
    // Here target is the goal, while the member targetSpeed is the eased value on its way there.
    float target = targetSpeed;
    switch (animState) {
        case AnimationState::Idle:
            target = 0;
            if (navMeshAgent && navMeshAgent->Enabled()) navMeshAgent->SetIsStopped(true);
            break;
        case AnimationState::Walk: target = incrementsOfSpeed; break;
        case AnimationState::Run: target = 2 * incrementsOfSpeed; break;
        case AnimationState::Attack:
            target = 0;
            if (TalkingObject* voice = zombieAudio.Get()) voice->TalkPhraseOfType(PhraseType::Attack);
            break;
        case AnimationState::Dead:
            agentSpeed = 0;
            if (navMeshAgent && navMeshAgent->Enabled()) navMeshAgent->SetIsStopped(true);
            // Leaves before the voice and the easing, so a dead zombie stops at once and doesn't
            // groan.
            return;
    }
    attackAnimation = animState == AnimationState::Attack;
    if (!attackAnimation)
        if (TalkingObject* voice = zombieAudio.Get()) voice->TalkPhraseOfType(PhraseType::Greeting);
    targetSpeed += (target - targetSpeed) * std::clamp(5 * engine::Time::DeltaTime(), 0.0f, 1.0f);
    agentSpeed = AgentSpeedFor(targetSpeed);
}

void Zombie::OnDie() {
    // EnemyAI::OnDie makes the same test, but too late for the reports below: without this one a
    // second call would count the kill twice.
    if (Dead) return;
    if (IKillMissions* missions = Services::Current().killMissions.Get()) missions->EnemyKilled(gameObject());
    if (ZombieHUD* hud = ZombieHUD::Instance()) hud->ZombieKilled();
    animState = AnimationState::Dead;
    // Cleared by hand, because the Dead case of UpdateAnimState returns before it updates this
    // flag.
    attackAnimation = false;
    if (!hasPlayedDeathSoundOnce) {
        hasPlayedDeathSoundOnce = true;
        if (TalkingObject* voice = zombieAudio.Get()) voice->ForceTalk(PhraseType::Alarm);
    }
    // Comes last because the base call may destroy this object, while the mission report and the
    // cry still need it.
    EnemyAI::OnDie();
}

// ---------------------------------------------------------------- the cave worm

void CaveWorm::PlayClip(const std::string& clip) {
    auto* clips = GetComponent<engine::Animation>();
    // UpdateAnimState asks for its clip at each decision, so a clip that is already running must
    // be left alone or it would keep starting over.
    if (!clips || clip.empty() || clips->IsPlaying(clip)) return;
    clips->Play(clip);
}

void CaveWorm::UpdateAnimState() {
    // Starting from the present speed means that a state which sets no target leaves the speed
    // unchanged.
    float target = targetSpeed;
    const auto stopPlanner = [this] {
        if (navMeshAgent && navMeshAgent->Enabled()) navMeshAgent->SetIsStopped(true);
    };
    switch (animState) {
        case AnimationState::Idle:
            PlayClip(ClipIdle);
            stopPlanner();
            target = 0;
            break;
        case AnimationState::Walk:
            PlayClip(ClipMove);
            target = 2;
            break;
        case AnimationState::Run: break;
        case AnimationState::Attack:
            PlayClip(ClipAttack);
            target = 0.5f;
            break;
        case AnimationState::Dead:
            if (!deadPlayed_) {
                deadPlayed_ = true;
                if (auto* clips = GetComponent<engine::Animation>()) clips->Play(ClipDead);
            }
            stopPlanner();
            // This speed moves nothing, as StepTowardSteeringTarget returns for a dead enemy.
            target = 0.5f;
            break;
    }
    targetSpeed += (target - targetSpeed) * std::clamp(5 * engine::Time::DeltaTime(), 0.0f, 1.0f);
    agentSpeed = targetSpeed;
}

void CaveWorm::OnDie() {
    if (Dead) return;
    EnemyAI::OnDie();
    // Safe to run after the base call even if the worm is gone, since no member is used here.
    if (ZombieHUD* hud = ZombieHUD::Instance()) hud->WormKilled();
}
