/*
 * Runs a fighting or fleeing NPC on two rhythms from FixedUpdate. Decide runs once per slow
 * period: it picks the nearest acceptable target and sets the goal position, speed and the flags
 * for moving and attacking. Step runs every fixed tick: it updates the weapon, attacks, and turns
 * those flags into input for the animation controller, which moves the body. With no target left,
 * an armed controller searches for a while and then hands the NPC to its quiet controller, which
 * de-initialises this one, so callers check IsInited before going on.
 */
#include "city/SmartHumanoidController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "character/DriverStatus.h"
#include "character/Player.h"
#include "character/Ragdoll.h"
#include "city/BaseNPC.h"
#include "city/FactionsManager.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "framework/GameManager.h"
#include "framework/SectorManager.h"
#include "vehicles/VehicleStatus.h"

using engine::Vector3;

namespace {
bool Holds(const std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    return std::any_of(list.begin(), list.end(), [&](const engine::Ref<HitEntity>& r) { return r.Get() == entity; });
}
// Entries whose entity no longer exists are swept out along with the given one.
void Drop(std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    std::erase_if(list, [&](const engine::Ref<HitEntity>& r) { return !r.Get() || r.Get() == entity; });
}
// Without a factions manager, the same faction means friendly and any other means hostile.
Relations RelationOf(const HitEntity& own, const HitEntity& target) {
    if (FactionsManager::IsInitialized()) return FactionsManager::Instance().GetRelations(own.Faction, target.Faction);
    return own.Faction == target.Faction ? Relations::Friendly : Relations::Hostile;
}
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
// A near-zero vector gives zero, so "no direction" passes through the movement code without a
// division by zero.
Vector3 SafeNormal(const Vector3& v) { return v.SqrMagnitude() > 1e-10f ? v.Normalized() : Vector3::Zero(); }

// Counted per World: the benchmark reads the share of a frame spent planning.
struct NavQueryCount : engine::WorldModule {
    int64_t queries = 0;
    double seconds = 0;
};
// Where NPCs aim at an entity: its own aim offset, or chest height when it has none.
Vector3 AimPoint(const HitEntity& e) {
    // An offset of practically zero counts as not set.
    const Vector3 offset = e.NPCShootVectorOffset();
    return e.transform().Position() + (offset.SqrMagnitude() > 1e-8f ? offset : Vector3(0, SmartHumanoidController::TargetHeightOffset, 0));
}
NavQueryCount& NavCount() { return engine::World::Current().Module<NavQueryCount>(); }
}  // namespace

int64_t SmartHumanoidController::NavQueries() { return NavCount().queries; }
double SmartHumanoidController::NavQuerySeconds() { return NavCount().seconds; }

void SmartHumanoidController::Awake() {
    if (!NavMeshAgent) NavMeshAgent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    if (engine::NavMeshAgent* agent = NavMeshAgent.Get()) {
        // The body moves itself (its velocity); the agent only plans and follows it.
        agent->updatePosition = false;
        agent->updateRotation = false;
    }
}

// PlanPath and the steering code use the agent without a null check, so this must have returned
// true before them.
bool SmartHumanoidController::PlansPaths() const {
    const engine::NavMeshAgent* agent = NavMeshAgent.Get();
    return agent && agent->IsActiveAndEnabled() && engine::NavMesh::IsBuilt() && agent->isOnNavMesh();
}

bool SmartHumanoidController::PlanPath(const Vector3& to) {
    engine::NavMeshAgent* agent = NavMeshAgent.Get();
    NavQueryCount& count = NavCount();
    const auto start = std::chrono::steady_clock::now();
    // Any status but invalid is accepted, provided the path has at least one corner. The agent
    // must then take the path as well.
    bool found = agent->CalculatePath(to, path) && path.status() != engine::NavMeshPathStatus::PathInvalid && !path.corners().empty();
    if (found) found = agent->SetPath(path);
    // Failed queries are counted and timed too.
    ++count.queries;
    count.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return found;
}

// True when nothing in the mask lies between the two aim points. The mask begins as the ground
// mask, and the target's own layer is taken out where needed, or the target would hide itself.
bool SmartHumanoidController::TargetInSightLine(const HitEntity& target) const {
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return false;
    uint32_t mask = AnimationController.GroundLayerMask;
    static const int bigDynamic = engine::LayerMask::NameToLayer("BigDynamic");
    static const int smallDynamic = engine::LayerMask::NameToLayer("SmallDynamic");
    // A vehicle (or its driver) stands in the big bodies, a ragdoll among the small ones.
    if (bigDynamic >= 0 && (dynamic_cast<const VehicleStatus*>(&target) || dynamic_cast<const DriverStatus*>(&target)))
        mask &= ~engine::LayerMask::Bit(bigDynamic);
    if (smallDynamic >= 0 && dynamic_cast<const RagdollDamageReciever*>(&target)) mask &= ~engine::LayerMask::Bit(smallDynamic);
    const HitEntity* own = npc->StatusNpc.Get();
    const Vector3 from = own ? AimPoint(*own) : npc->transform().Position() + Vector3(0, TargetHeightOffset, 0);
    return !engine::Physics::Linecast(from, AimPoint(target), mask);
}

void SmartHumanoidController::Init(BaseNPC& controlledNPC) {
    BaseControllerNPC::Init(controlledNPC);
    if (BaseStatusNPC* status = controlledNPC.StatusNpc.Get()) {
        // The action type comes from the NPC's status, so one pooled controller can serve cowards
        // and fighters in turn.
        NPCActionType = status->SmartActionType;
        // Each hit restarts the countdown to the quiet controller, if the way back is armed.
        status->OnHitEvent.Add(*this, [this](HitEntity*) {
            if (backToDummyArmed) backToTargetSearching = BackToTargetSearchingTime;
        });
        status->DiedEvent.Add(*this, [this] { DropGunOnDeath(); });
    }
    AnimationController.Init(controlledNPC);
    // The weapon list is handed over before the weapon controller's Init, and the range loop below
    // reads it from there.
    WeaponController.Weapons = controlledNPC.UsingWeapons;
    WeaponController.Init();
    // Starts at melee reach and is raised when a ranged weapon ends up in hand. With several
    // ranged weapons, the last one in the list sets the range.
    attackDistance = MeleeAttackDistance;
    for (const NpcWeapon& w : WeaponController.Weapons)
        if (w.Archetype == NpcWeaponArchetype::Ranged) RangeAttackDistance = w.RangedFireDistanceNPC;
    if (!WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Ranged))
        WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Melee);
    if (WeaponController.InHandRanged()) attackDistance = RangeAttackDistance;
    if (engine::NavMeshAgent* agent = NavMeshAgent.Get()) agent->SetEnabled(true);
    // The per-NPC running state starts afresh, as a pooled controller may have served another NPC
    // before.
    velocitySampleCount = velocitySampleNext = 0;
    previousAim = smoothAim = false;
    strafeTimer = smoothedSpeed = 0;
    slowTimer = 0;
    clock = 0;
}

// Drops ammunition for the gun in hand. Melee weapons and guns without an ammo type leave nothing,
// and so does the game mode checked here.
void SmartHumanoidController::DropGunOnDeath() {
    BaseNPC* npc = CurrentControlledNpc();
    IPickupDrops* drops = Services::Current().pickupDrops.Get();
    if (!npc || !drops) return;
    if (GameManager::Instance() && GameManager::Instance()->IsTransformersGame) return;
    const NpcWeapon* gun = WeaponController.Current();
    if (!gun || gun->Archetype != NpcWeaponArchetype::Ranged || gun->AmmoType == AmmoTypes::None) return;
    // Subtracting the right vector puts the drop one metre to the body's left.
    drops->DropBulletsAt(gun->AmmoType, npc->transform().Position() - npc->transform().Right());
}

void SmartHumanoidController::DeInit() {
    if (BaseNPC* npc = CurrentControlledNpc())
        if (BaseStatusNPC* status = npc->StatusNpc.Get()) {
            // The subscriptions were made under this object as owner, so removing the owner takes
            // them off without stored handles.
            status->OnHitEvent.RemoveOwner(*this);
            status->DiedEvent.RemoveOwner(*this);
        }
    backToDummyArmed = false;
    backToTargetSearching = 0;
    stashedMoveVector = Vector3::Zero();
    evadeTimer = 0;
    searchingStartTime = -1;
    // A pooled controller starts its next NPC with nobody to hold a grudge against.
    personalTargets.clear();
    sightLine.clear();
    secondary.clear();
    enemyTarget = {};
    currentActionState = ActionState::None;
    attackEnemy = moveToDestination = false;
    previousAim = false;
    AnimationController.DeInit();
    if (engine::NavMeshAgent* agent = NavMeshAgent.Get()) {
        // The path is reset while the agent is still enabled and on the mesh; after that it can be
        // switched off.
        if (agent->isOnNavMesh()) agent->ResetPath();
        agent->SetEnabled(false);
    }
    path.ClearCorners();
    BaseControllerNPC::DeInit();
}

bool SmartHumanoidController::Accepts(const HitEntity& target, bool personal) const {
    BaseNPC* npc = CurrentControlledNpc();
    const BaseStatusNPC* own = npc ? npc->StatusNpc.Get() : nullptr;
    if (!own) return !personal || true;
    const Relations r = RelationOf(*own, target);
    // A personal target may be neutral, since it has earned the grudge. Others must be hostile,
    // unless the NPC also goes for neutrals.
    if (personal) return r != Relations::Friendly;
    return r == Relations::Hostile || (IsFCKingManiac && r != Relations::Friendly);
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!newTarget) return;
    if (BaseNPC* npc = CurrentControlledNpc()) {
        // The NPC itself and anything attached to its body are refused as targets.
        if (npc->StatusNpc.Get() == newTarget || newTarget->transform().IsChildOf(npc->transform())) return;
        if (const BaseStatusNPC* own = npc->StatusNpc.Get(); own && RelationOf(*own, *newTarget) == Relations::Friendly) return;
    }
    auto& list = toSecondary ? secondary : sightLine;
    // Vanished entities are cleared whenever a list grows, so the lists do not fill with dead
    // references.
    std::erase_if(list, [](const engine::Ref<HitEntity>& r) { return !r.Get(); });
    if (!Holds(list, newTarget)) list.emplace_back(newTarget);
}

// The target goes into the personal list and the sight list. A friendly attacker is refused, so
// friendly fire starts no feud.
void SmartHumanoidController::AddPersonalTarget(HitEntity* target) {
    if (!target) return;
    if (BaseNPC* npc = CurrentControlledNpc())
        if (const BaseStatusNPC* own = npc->StatusNpc.Get(); own && RelationOf(*own, *target) == Relations::Friendly) return;
    if (!Holds(personalTargets, target)) personalTargets.emplace_back(target);
    AddTarget(target, false);
}

void SmartHumanoidController::RemoveTarget(HitEntity* oldTarget, bool fromSighnLine) {
    // The player leaving the sight line is ignored: once noticed, the player stays a target until
    // removed another way.
    if (fromSighnLine && oldTarget && dynamic_cast<const Player*>(oldTarget)) return;
    // A fleeing NPC keeps its sight list, or it would stop running as soon as the threat fell out
    // of view.
    if (currentActionState != ActionState::RunOut) Drop(sightLine, oldTarget);
    Drop(secondary, oldTarget);
}

void SmartHumanoidController::InitBackToDummyLogic() {
    // A repeated call does not restart the countdown.
    if (backToDummyArmed) return;
    backToDummyArmed = true;
    backToTargetSearching = BackToTargetSearchingTime;
}

void SmartHumanoidController::ForgetEverywhere(HitEntity* target) {
    Drop(personalTargets, target);
    Drop(sightLine, target);
    Drop(secondary, target);
}

// Searches personal targets first, then those in sight, then secondary ones. The first list with
// an acceptable target wins, even if a later list holds a nearer one. minRange comes back as a
// squared distance, or infinity when nothing is found.
HitEntity* SmartHumanoidController::FindNearesEnemyTarget(float& minRange) {
    minRange = std::numeric_limits<float>::infinity();
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return nullptr;
    const Vector3 at = npc->transform().Position();
    const std::vector<engine::Ref<HitEntity>>* phases[] = {&personalTargets, &sightLine, &secondary};
    for (int phase = 0; phase < 3; ++phase) {
        HitEntity* best = nullptr;
        // Dead or inactive targets are gathered first and removed after the loop, because erasing
        // from the list being walked would invalidate the iteration.
        std::vector<HitEntity*> dead;
        for (const auto& ref : *phases[phase]) {
            HitEntity* t = ref.Get();
            if (!t) continue;
            if (t->IsDead() || !t->gameObject().ActiveInHierarchy()) {
                dead.push_back(t);
                continue;
            }
            if (!Accepts(*t, phase == 0)) continue;
            const float range = (t->transform().Position() - at).SqrMagnitude();
            // A list without a match leaves minRange at infinity, so the next list starts clean.
            if (range < minRange) {
                minRange = range;
                best = t;
            }
        }
        for (HitEntity* d : dead) ForgetEverywhere(d);
        for (auto* list : {&personalTargets, &sightLine, &secondary})
            std::erase_if(*list, [](const engine::Ref<HitEntity>& r) { return !r.Get(); });
        if (best) return best;
    }
    return nullptr;
}

// The ray starts a centimetre up so that a point lying exactly on the ground still hits it. With
// nothing below, the position itself is returned.
Vector3 SmartHumanoidController::GroundUnder(const Vector3& position) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(position + Vector3(0, 0.01f, 0), Vector3(0, -1, 0), hit)) return hit.point;
    return position;
}

// Takes a plain distance, not a squared one. Beyond the ranged distance the weapon in hand stays,
// and attackDistance changes only if the new weapon could be activated.
void SmartHumanoidController::SwitchOnComfortWeapon(float range) {
    const NpcWeapon* w = WeaponController.Current();
    const bool ranged = w && w->Archetype == NpcWeaponArchetype::Ranged;
    if (MeleeWeaponDistance < range && range < RangeAttackDistance && !ranged) {
        if (WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Ranged)) attackDistance = RangeAttackDistance;
    } else if (range < MeleeWeaponDistance && ranged) {
        if (WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Melee)) attackDistance = MeleeAttackDistance;
    }
}

void SmartHumanoidController::Decide() {
    float minRange = 0;
    HitEntity* target = FindNearesEnemyTarget(minRange);
    enemyTarget = engine::Ref<HitEntity>(target);
    // Both flags are rebuilt on each decision; a branch that sets neither leaves the NPC standing.
    attackEnemy = moveToDestination = false;
    BaseNPC* npc = CurrentControlledNpc();
    if (target) {
        backToTargetSearching = BackToTargetSearchingTime;
        searchingStartTime = -1;
        const BaseStatusNPC* own = npc ? npc->StatusNpc.Get() : nullptr;
        // With a maximum health of 100, a neutral NPC flees at 30 or less. A coward flees at any
        // health.
        const bool weak = own && own->Health.Current <= 0.3f * own->Health.Max;
        if (NPCActionType == ActionType::Coward || (NPCActionType == ActionType::Neutral && weak))
            RunAwayFromTarget(*target);
        else
            UpdateEnemyState(minRange);
        return;
    }
    // The search begins once the countdown has run out, and it may hand the NPC over, so nothing
    // more is decided here.
    if (backToDummyArmed && backToTargetSearching <= 0) {
        SearchForTarget();
        return;
    }
    // Decide runs once per slow period, so a whole period is taken off each time.
    if (backToTargetSearching > 0) backToTargetSearching -= SlowUpdatePeriod;
    // After losing its target the NPC keeps running to the last known position and calms down
    // within a metre of it.
    if (currentActionState == ActionState::Enemy && npc &&
        Flat(enemyTargetPosition - npc->transform().Position()).Magnitude() > 1) {
        moveToDestination = true;
        moveSpeed = RunSpeed;
    } else {
        currentActionState = ActionState::None;
    }
}

void SmartHumanoidController::UpdateEnemyState(float minRange) {
    HitEntity* target = enemyTarget.Get();
    BaseNPC* npc = CurrentControlledNpc();
    if (!target || !npc) return;
    const Vector3 pos = target->transform().Position();
    enemyTargetPosition = GroundUnder(pos);
    // The squared height of the target above the ground: one metre or more counts as raised, such
    // as a target in the air or on a ledge.
    const float h2 = (pos - enemyTargetPosition).SqrMagnitude();
    const bool raised = h2 >= 1;
    if (WeaponController.InHandRanged()) attackDistance = raised ? AirAttackDistanceCounter * RangeAttackDistance : RangeAttackDistance;
    // On the mesh the way is planned; without one the NPC runs straight at the target.
    const bool planned = PlansPaths();
    bool lastLeg = true;
    if (planned) {
        // A raised target is worth approaching only if its height alone is within attack reach;
        // otherwise standing beneath it would not help.
        const bool reachable = !raised || h2 <= attackDistance * attackDistance;
        moveToDestination = reachable && PlanPath(enemyTargetPosition);
        // On the last leg the next corner is practically the destination, so no bend of the path
        // remains between the NPC and the target.
        if (moveToDestination) lastLeg = (NavMeshAgent->steeringTarget() - NavMeshAgent->destination()).SqrMagnitude() < TargetCornersError;
    } else {
        moveToDestination = true;
    }
    if (moveToDestination) moveSpeed = RunSpeed;
    // minRange is squared, hence the root here, while the checks below compare squares with
    // squares.
    SwitchOnComfortWeapon(std::sqrt(minRange));
    if (attackDistance * attackDistance > minRange && TargetInSightLine(*target)) {
        attackEnemy = raised || lastLeg;
        // The NPC attacks from full reach but keeps closing in until two metres inside it: with a
        // reach of 10 it stops at 8. A target stepping back a little is then still in reach.
        const float follow = attackDistance - 2;
        if (follow * follow > minRange && attackEnemy) moveToDestination = false;
    }
    currentActionState = ActionState::Enemy;
}

void SmartHumanoidController::RunAwayFromTarget(HitEntity& target) {
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return;
    // The start time is taken on entering the flight, so later decisions do not renew the sprint.
    if (currentActionState != ActionState::RunOut) startRunTime = clock;
    enemyTargetPosition = target.transform().Position();
    const bool active = !SectorManager::IsInitialized() || SectorManager::Instance().IsInActiveSector(npc->transform().Position());
    // In an active sector the NPC runs, faster during the sprint time. Outside one it drops the
    // target and falls back to walking speed.
    if (active) {
        moveToDestination = true;
        moveSpeed = RunSpeed * (clock - startRunTime < SprintDurationTime ? RunOutSpeedCounter : 1);
        currentActionState = ActionState::RunOut;
    } else {
        RemoveTarget(&target, false);
        IsFCKingManiac = false;
        moveSpeed = WalkSpeed;
    }
}

void SmartHumanoidController::SearchForTarget() {
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return;
    // A start time of -1 means no search is under way. The clock advances in Step, so time held by
    // a get-out move does not count.
    if (searchingStartTime < 0) searchingStartTime = clock;
    if (clock - searchingStartTime >= BackToDummyTime) {
        searchingStartTime = -1;
        npc->ChangeController(npc->QuietControllerType);  // de-initialises this controller
        return;
    }
    // A short look round: a step to a random point close by.
    const Vector3 around = npc->transform().Position() + Vector3(engine::Random::Range(-1.0f, 1.0f), 0, engine::Random::Range(-1.0f, 1.0f));
    if (PlansPaths() && PlanPath(around)) {
        enemyTargetPosition = around;
        moveSpeed = RunSpeed;
        moveToDestination = true;
    }
}

// Bends a wanted direction round obstacles. While the evade timer runs, the stashed direction
// replaces the wanted one, so the NPC does not swing straight back into the obstacle it has just
// left.
Vector3 SmartHumanoidController::CalculateMoveVectorWithObstaclesAvoid(Vector3 v, bool resetEvade, float evadeTime, float dt) {
    if (evadeTimer > 0) {
        if (stashedMoveVector.SqrMagnitude() < 1e-10f) stashedMoveVector = v;
        else v = stashedMoveVector;
        if (resetEvade) {
            evadeTimer -= dt;
            if (evadeTimer <= 0) stashedMoveVector = Vector3::Zero();
        }
    }
    if (frontBlocked) {
        BaseNPC* npc = CurrentControlledNpc();
        const Vector3 right = npc ? SafeNormal(npc->transform().Right()) : Vector3(1, 0, 0);
        // With the left side blocked, or neither, it veers right; with just the right side
        // blocked, left. Ahead plus right, normalised, is a 45 degree turn.
        if (leftBlocked) v = v + right;
        else if (rightBlocked) v = v - right;
        else v = v + right;
        // Blocked straight ahead with the way back exactly opposite: no direction to take.
        v = SafeNormal(v);
        // The new direction is stashed and the timer restarted, so each step that is still blocked
        // turns the way further and prolongs the evasion.
        stashedMoveVector = v;
        evadeTimer = evadeTime;
    }
    return v;
}

void SmartHumanoidController::UpdateAttack() {
    // The aim pose is held for a while after the weapon stops aiming.
    const bool aim = currentAttackState.Aim;
    if (aim) smoothAim = false;
    else if (previousAim) {
        lastAimTime = clock;
        smoothAim = true;
    }
    if (smoothAim) {
        if (clock - lastAimTime < AimDelay) currentAttackState.Aim = true;
        else smoothAim = false;
    }
    // Remembers the weapon's own aim, not the held one. Storing the held pose would restart the
    // delay each step and the pose would not end.
    previousAim = aim;
    // A friend in the line of fire starts a sidestep, which ProceedMove plays out.
    if (currentAttackState.RangedAttackState == RangedAttackState::ShootInFriendly) strafeTimer = StrafeTime;
    // Out of ammunition, the NPC changes to melee if it has such a weapon, and the held aim is cut
    // short.
    if (!WeaponController.CheckCurrentWeaponAmmoExist() && WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Melee)) {
        attackDistance = MeleeAttackDistance;
        previousAim = false;
    }
    BaseNPC* npc = CurrentControlledNpc();
    HitEntity* target = enemyTarget.Get();
    if (currentAttackState.CanAttack && npc && target && !target->IsDead())
        WeaponController.Attack(*target, npc->StatusNpc.Get(), npc->transform().Position() + Vector3(0, TargetHeightOffset, 0));
}

// Averages the latest directions in a ring buffer, which softens sharp corners. The sum is
// normalised, so a partly filled buffer needs no division by its count; samples that cancel out
// give zero.
Vector3 SmartHumanoidController::SmoothVelocityVector(const Vector3& v) {
    velocitySamples[static_cast<size_t>(velocitySampleNext)] = Flat(v);
    velocitySampleNext = (velocitySampleNext + 1) % static_cast<int>(velocitySamples.size());
    velocitySampleCount = std::min(velocitySampleCount + 1, static_cast<int>(velocitySamples.size()));
    Vector3 out;
    for (int i = 0; i < velocitySampleCount; ++i) out = out + velocitySamples[static_cast<size_t>(i)];
    return out.Magnitude() > 1e-5f ? out.Normalized() : Vector3::Zero();
}

// Builds the animation input from the latest decision. It uses the NPC unchecked, so Step has to
// test it first. The direction comes from fleeing, from a straight run without a mesh, or from the
// agent's next corner.
void SmartHumanoidController::ProceedMove(float dt) {
    BaseNPC* npc = CurrentControlledNpc();
    engine::Transform& body = npc->transform();
    const Vector3 at = body.Position();
    const Vector3 up(0, TargetHeightOffset, 0);
    const bool fleeing = currentActionState == ActionState::RunOut;
    Vector3 move, look = at + body.Forward() + up;
    bool going = false;
    if (moveToDestination) {
        Vector3 dir;
        if (fleeing) {
            // Fleeing heads directly away from the threat's last position and does not use the
            // planned path.
            dir = CalculateMoveVectorWithObstaclesAvoid(SmoothVelocityVector(Flat(at - enemyTargetPosition)), true, RunOutEvadeTime, dt);
            going = true;
        } else if (!PlansPaths()) {
            dir = SafeNormal(Flat(enemyTargetPosition - at));
            // While attacking, obstacles are not evaded, so the NPC keeps facing its target.
            if (!attackEnemy) dir = CalculateMoveVectorWithObstaclesAvoid(dir, true, EvadeTime, dt);
            going = true;
        } else if (NavMeshAgent->hasPath()) {
            dir = SmoothVelocityVector(Flat(NavMeshAgent->steeringTarget() - at));
            if (!attackEnemy) dir = CalculateMoveVectorWithObstaclesAvoid(dir, true, EvadeTime, dt);
            going = true;
        }
        move = dir;
        if (going) look = at + dir + up;
    } else {
        if (engine::NavMeshAgent* agent = NavMeshAgent.Get(); agent && agent->IsActiveAndEnabled() && agent->isOnNavMesh())
            agent->SetIsStopped(true);
        look = enemyTargetPosition + up;
        if (enemyTarget) {
            move = SafeNormal(Flat(enemyTargetPosition - at));
            // The turn depends on the direction alone, so even this tiny length turns the body at
            // the normal rate while it creeps at about 0.035 m/s.
            moveSpeed = 0.01f;  // turns to the target, stays where it is
        }
    }
    // Standing still has stopped the agent, so it is released when the NPC is to move again.
    if (moveToDestination && PlansPaths() && NavMeshAgent->isStopped()) NavMeshAgent->SetIsStopped(false);
    const bool strafing = strafeTimer > 0;
    if (strafing) {
        strafeTimer -= dt;
        move = SafeNormal(Flat(enemyTargetPosition - at));
    }
    const float wanted = going ? moveSpeed : 0;
    // The speed closes in on the wanted one by a share of the gap each step; the clamp keeps a
    // long step from overshooting.
    smoothedSpeed += (wanted - smoothedSpeed) * engine::Mathf::Clamp01(LerpMult * dt);
    input.CamMove = move * moveSpeed;
    // Sideways while a friend stands in the line of fire: a step to the right, facing the target.
    input.InputMove = strafing ? Vector3(1, smoothedSpeed, 0) : Vector3(0, smoothedSpeed, 0);
    if (strafing) input.CamMove = input.CamMove + SafeNormal(body.Right()) * RunSpeed;
    input.LookPos = look;
    input.SmoothAimRotation = input.AimTurn = true;
    input.AttackState = currentAttackState;
    AnimationController.Move(input, dt);
    // The flags are used up by this move; the obstacle volumes set them again if they are still
    // blocked.
    frontBlocked = rightBlocked = leftBlocked = false;
}

void SmartHumanoidController::UpdateSensorInfo(HumanoidSensorType sensorType) {
    switch (sensorType) {
        case HumanoidSensorType::Front: frontBlocked = true; break;
        case HumanoidSensorType::Right: rightBlocked = true; break;
        case HumanoidSensorType::Left: leftBlocked = true; break;
    }
}

void SmartHumanoidController::Step(float dt) {
    BaseNPC* npc = CurrentControlledNpc();
    if (!IsInited || !npc) return;
    // Pulled out of a car: the get-out move holds the body until it lets go.
    if (AnimationController.CantMove()) return;
    clock += dt;
    WeaponController.Tick(dt);
    // Keeps the controller, and the obstacle volumes below it, at its parent's origin and heading.
    transform().SetLocalPosition(Vector3::Zero());
    transform().SetLocalRotation(engine::Quaternion::Identity());
    currentAttackState = WeaponController.UpdateAttackState(attackEnemy);
    UpdateAttack();
    // An attack may lead to this controller being de-initialised, and ProceedMove needs the NPC.
    if (!IsInited) return;
    ProceedMove(dt);
}

void SmartHumanoidController::FixedUpdate() {
    if (!IsInited) return;
    const float dt = engine::Time::FixedDeltaTime();
    slowTimer -= dt;
    if (slowTimer <= 0) {
        // Adding the period instead of setting it carries the overshoot over, so decisions keep
        // their average rhythm. Starting from zero, the first tick decides at once.
        slowTimer += SlowUpdatePeriod;
        Decide();
        if (!IsInited) return;  // fell back to the quiet controller
    }
    Step(dt);
}

// Gives the entities that still exist, in list order; the list itself is not changed.
std::vector<HitEntity*> SmartHumanoidController::Live(const std::vector<engine::Ref<HitEntity>>& list) {
    std::vector<HitEntity*> out;
    for (const auto& r : list)
        if (HitEntity* e = r.Get()) out.push_back(e);
    return out;
}
