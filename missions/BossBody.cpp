/*
 * Carries out what the boss's AI decides: taking hits, walking and turning, and attacking in time
 * with an animation. BossManager gathers the parts in Awake, and its Setup configures the health
 * and then starts the AI. An attack begins in BossShooting, which hands a clip and a callback to
 * the animation controller; the shot is fired when the clip reaches its "Action" event, not when
 * the attack is asked for. While an action runs, the boss counts as busy and movement holds it
 * still.
 */
#include "missions/BossBody.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "missions/BossAI.h"

void BossHitEntity::Setup(const HitEntityConfig& config) {
    Health.Max = config.m_BaseHp;
    Health.RegenPerSecond = config.m_BaseHpRegen;
    Defence = config.m_BaseDefence;
    Initialization(true, false);
    // The handle is kept so that OnDisable can take the handler off again.
    dieSubscription_ = DiedEvent.Add(*this, [this] { CaseDieEvent(); });
}

// A share of the maximum: 50 of 200 gives 0.25. A maximum of 0 counts as no health instead of
// being divided by.
float BossHitEntity::GetHpStatus() const { return Health.Max > 0 ? Health.Current / Health.Max : 0; }

void BossHitEntity::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                          const engine::Vector3& hitVector, float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // Damage without an owner still goes through the base class but leaves place and time alone,
    // so OnHitDecision does not react to it.
    if (!owner) return;
    m_ChaserPosition = owner->transform().Position();
    m_LastHitTime = engine::Time::GameTime();
}

void BossHitEntity::OnDisable() {
    if (dieSubscription_) DiedEvent.Remove(dieSubscription_);
    dieSubscription_ = 0;
}

void BossAnimationController::BeginAction(const engine::AnimationClip& clip, DoAction action) {
    m_Action = true;
    clip_ = engine::CheckClip(clip, "BossAnimationController");
    ActionDelegate = std::move(action);
    time_ = 0;
    playing_ = true;
    started_ = true;
}

void BossAnimationController::StartAction() { engine::Log::Info("StartAction"); }

void BossAnimationController::Action() {
    engine::Log::Info("Action");
    // The callback is taken out before it runs, so it fires once per BeginAction even if the clip
    // has two "Action" events, and one set during the call is not wiped.
    DoAction action = std::move(ActionDelegate);
    ActionDelegate = nullptr;
    if (action) action();
}

void BossAnimationController::EndAction() {
    m_Action = false;
    engine::Log::Info("EndAction");
}

void BossAnimationController::Update() {
    if (!playing_) return;
    const float prev = time_;
    // Time runs as a share of the clip, from 0 to 1: half a second of a 2 second clip adds 0.25.
    // The end is capped at 1 for the event search.
    time_ += engine::Time::DeltaTime() / clip_.length;
    std::vector<const engine::AnimationEvent*> due;
    engine::DueClipEvents(clip_, false, prev, std::min(time_, 1.0f), started_, due);
    started_ = false;
    for (const auto* e : due) {
        if (e->functionName == "StartAction") StartAction();
        else if (e->functionName == "Action") Action();
        else if (e->functionName == "EndAction") EndAction();
    }
    if (time_ < 1) return;
    playing_ = false;
    // A clip that never signals its end would leave the boss busy for ever.
    m_Action = false;
    // A callback whose event never came is dropped here, so it does not outlive its clip.
    ActionDelegate = nullptr;
}

void BossMovment::Awake() {
    if (!m_BossAnimationController) m_BossAnimationController = GetComponent<BossAnimationController>();
    if (!m_NavMeshAgent) m_NavMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!m_HitEntity) m_HitEntity = GetComponent<BossHitEntity>();
}

void BossMovment::Stoping(bool stopMove) {
    // The request is overruled while the boss is busy or dead; since the AI's actions ask again
    // each frame, it walks on once its attack ends.
    if (m_NavMeshAgent && m_NavMeshAgent->Enabled() && m_NavMeshAgent->isOnNavMesh())
        m_NavMeshAgent->SetIsStopped(stopMove || Busy() || Dead());
}

void BossMovment::RotateToTarget(const engine::Vector3& target, float speed, bool actionControl) {
    if (Dead() || (actionControl && Busy())) return;
    engine::Vector3 to = target - transform().Position();
    // Height is ignored, so the boss turns without tilting. A target straight above or below gives
    // no direction and is skipped.
    to.y = 0;
    if (to.SqrMagnitude() < 1e-8f) return;
    engine::Vector3 forward = engine::Vector3::RotateTowards(transform().Forward(), to.Normalized(), speed, 0);
    forward.y = 0;
    if (forward.SqrMagnitude() < 1e-8f) return;
    transform().SetRotation(engine::Quaternion::LookRotation(forward.Normalized(), engine::Vector3::Up()));
}

void BossMovment::Rotate(float x, float y, float z, bool actionControl) {
    if (Dead() || (actionControl && Busy())) return;
    transform().Rotate(engine::Vector3{x, y, z});
}

void BossMovment::SetDestination(const engine::Vector3& p) {
    // A busy or dead boss keeps its path: its attack or fall is not cut short by a new goal.
    if (Busy() || Dead()) return;
    if (m_NavMeshAgent && m_NavMeshAgent->Enabled() && m_NavMeshAgent->isOnNavMesh()) m_NavMeshAgent->SetDestination(p);
}

void BossMovment::SetActiveAgent(bool on) {
    if (m_NavMeshAgent) m_NavMeshAgent->SetEnabled(on);
}

float BossMovment::remainingDistance() const { return m_NavMeshAgent ? m_NavMeshAgent->remainingDistance() : 0; }
float BossMovment::stoppingDistance() const { return m_NavMeshAgent ? m_NavMeshAgent->stoppingDistance : 0; }
bool BossMovment::pathPending() const { return m_NavMeshAgent && m_NavMeshAgent->pathPending(); }

void BossMovment::Update() {
    if (!m_BossAnimationController) return;
    const bool moving = m_NavMeshAgent && m_NavMeshAgent->Enabled() && m_NavMeshAgent->isOnNavMesh();
    m_BossAnimationController->m_Speed = moving ? m_NavMeshAgent->desiredVelocity().Magnitude() * m_SpeedModifier : 0;
}

void BossShooting::Awake() {
    if (!m_AnimationController) m_AnimationController = GetComponent<BossAnimationController>();
    if (!manager) manager = GetComponent<BossManager>();
    if (!m_ShootingAudio) m_ShootingAudio = GetComponent<engine::AudioSource>();
}

void BossShooting::Atack(int weaponIndex) {
    m_WeaponIndex = weaponIndex;
    // Refusals are silent, since AttackAction calls this every frame.
    if (!m_AnimationController || !m_AnimationController->CanBeginAction()) return;
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weapons.size()) || !weapons[weaponIndex]) return;
    BossWeapon& weapon = *weapons[weaponIndex];
    if (!weapon.IsReady() || !weapon.weaponAnimationClip) return;
    m_AnimationController->BeginAction(*weapon.weaponAnimationClip, [this] { ActionHandler(); });
}

void BossShooting::ActionHandler() {
    engine::Log::Info("ActionHandler !!!");
    // Time has passed since Atack started the clip, so the weapon is checked again before firing.
    if (m_WeaponIndex < 0 || m_WeaponIndex >= static_cast<int>(weapons.size()) || !weapons[m_WeaponIndex]) return;
    BossWeapon& weapon = *weapons[m_WeaponIndex];
    if (!weapon.IsReady()) return;
    // The sound is a garnish: a weapon without one still fires.
    if (weapon.weaponShotClip && m_ShootingAudio) m_ShootingAudio->PlayOneShot(weapon.weaponShotClip);
    ++shotsFired;
    if (!manager) manager = GetComponent<BossManager>();  // the root may be added after this part
    weapon.Shot(1, manager.Get());
}

void BossManager::Awake() {
    if (!m_Shooting) m_Shooting = GetComponent<BossShooting>();
    if (!m_HitEntity) m_HitEntity = GetComponent<BossHitEntity>();
    if (!m_StateController) m_StateController = GetComponent<StateController>();
}

// Relies on the parts found by Awake; a missing one is skipped. Health is configured before the AI
// is switched on, so the health decisions have real numbers to read.
void BossManager::Setup(const std::vector<MissionPoint>& wayPoints) {
    m_WayPoints = wayPoints;
    if (m_HitEntity) m_HitEntity->Setup(m_HitEntityConfig);
    if (m_StateController) m_StateController->SetupAI(true, wayPoints);
}
