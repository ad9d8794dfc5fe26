#include "city/SmartHumanoidController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/Player.h"
#include "city/BaseNPC.h"
#include "city/FactionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "framework/SectorManager.h"

using engine::Vector3;

namespace {
bool Holds(const std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    return std::any_of(list.begin(), list.end(), [&](const engine::Ref<HitEntity>& r) { return r.Get() == entity; });
}
void Drop(std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    std::erase_if(list, [&](const engine::Ref<HitEntity>& r) { return !r.Get() || r.Get() == entity; });
}
Relations RelationOf(const HitEntity& own, const HitEntity& target) {
    if (FactionsManager::IsInitialized()) return FactionsManager::Instance().GetRelations(own.Faction, target.Faction);
    return own.Faction == target.Faction ? Relations::Friendly : Relations::Hostile;
}
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
Vector3 SafeNormal(const Vector3& v) { return v.SqrMagnitude() > 1e-10f ? v.Normalized() : Vector3::Zero(); }
}  // namespace

void SmartHumanoidController::Init(BaseNPC& controlledNPC) {
    BaseControllerNPC::Init(controlledNPC);
    if (BaseStatusNPC* status = controlledNPC.StatusNpc.Get()) NPCActionType = status->SmartActionType;
    WeaponController.Weapons = controlledNPC.UsingWeapons;
    WeaponController.Init();
    attackDistance = MeleeAttackDistance;
    for (const NpcWeapon& w : WeaponController.Weapons)
        if (w.Archetype == NpcWeaponArchetype::Ranged) RangeAttackDistance = w.RangedFireDistanceNPC;
    if (!WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Ranged))
        WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Melee);
    if (WeaponController.InHandRanged()) attackDistance = RangeAttackDistance;
    slowTimer = 0;
    clock = 0;
}

void SmartHumanoidController::DeInit() {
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
    BaseControllerNPC::DeInit();
}

bool SmartHumanoidController::Accepts(const HitEntity& target, bool personal) const {
    BaseNPC* npc = CurrentControlledNpc();
    const BaseStatusNPC* own = npc ? npc->StatusNpc.Get() : nullptr;
    if (!own) return !personal || true;
    const Relations r = RelationOf(*own, target);
    if (personal) return r != Relations::Friendly;
    return r == Relations::Hostile || (IsFCKingManiac && r != Relations::Friendly);
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!newTarget) return;
    if (BaseNPC* npc = CurrentControlledNpc()) {
        if (npc->StatusNpc.Get() == newTarget || newTarget->transform().IsChildOf(npc->transform())) return;
        if (const BaseStatusNPC* own = npc->StatusNpc.Get(); own && RelationOf(*own, *newTarget) == Relations::Friendly) return;
    }
    auto& list = toSecondary ? secondary : sightLine;
    std::erase_if(list, [](const engine::Ref<HitEntity>& r) { return !r.Get(); });
    if (!Holds(list, newTarget)) list.emplace_back(newTarget);
}

void SmartHumanoidController::AddPersonalTarget(HitEntity* target) {
    if (!target) return;
    if (BaseNPC* npc = CurrentControlledNpc())
        if (const BaseStatusNPC* own = npc->StatusNpc.Get(); own && RelationOf(*own, *target) == Relations::Friendly) return;
    if (!Holds(personalTargets, target)) personalTargets.emplace_back(target);
    AddTarget(target, false);
}

void SmartHumanoidController::RemoveTarget(HitEntity* oldTarget, bool fromSighnLine) {
    if (fromSighnLine && oldTarget && dynamic_cast<const Player*>(oldTarget)) return;
    if (currentActionState != ActionState::RunOut) Drop(sightLine, oldTarget);
    Drop(secondary, oldTarget);
}

void SmartHumanoidController::InitBackToDummyLogic() {
    if (backToDummyArmed) return;
    backToDummyArmed = true;
    backToTargetSearching = BackToTargetSearchingTime;
}

void SmartHumanoidController::ForgetEverywhere(HitEntity* target) {
    Drop(personalTargets, target);
    Drop(sightLine, target);
    Drop(secondary, target);
}

HitEntity* SmartHumanoidController::FindNearesEnemyTarget(float& minRange) {
    minRange = std::numeric_limits<float>::infinity();
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return nullptr;
    const Vector3 at = npc->transform().Position();
    const std::vector<engine::Ref<HitEntity>>* phases[] = {&personalTargets, &sightLine, &secondary};
    for (int phase = 0; phase < 3; ++phase) {
        HitEntity* best = nullptr;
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

Vector3 SmartHumanoidController::GroundUnder(const Vector3& position) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(position + Vector3(0, 0.01f, 0), Vector3(0, -1, 0), hit)) return hit.point;
    return position;
}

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
    attackEnemy = moveToDestination = false;
    BaseNPC* npc = CurrentControlledNpc();
    if (target) {
        backToTargetSearching = BackToTargetSearchingTime;
        searchingStartTime = -1;
        const BaseStatusNPC* own = npc ? npc->StatusNpc.Get() : nullptr;
        const bool weak = own && own->Health.Current <= 0.3f * own->Health.Max;
        if (NPCActionType == ActionType::Coward || (NPCActionType == ActionType::Neutral && weak))
            RunAwayFromTarget(*target);
        else
            UpdateEnemyState(minRange);
        return;
    }
    if (backToDummyArmed && backToTargetSearching <= 0) {
        SearchForTarget();
        return;
    }
    if (backToTargetSearching > 0) backToTargetSearching -= SlowUpdatePeriod;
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
    if (!target) return;
    const Vector3 pos = target->transform().Position();
    enemyTargetPosition = GroundUnder(pos);
    const float h2 = (pos - enemyTargetPosition).SqrMagnitude();
    if (WeaponController.InHandRanged()) attackDistance = h2 >= 1 ? 2 * RangeAttackDistance : RangeAttackDistance;
    moveToDestination = true;
    moveSpeed = RunSpeed;
    SwitchOnComfortWeapon(std::sqrt(minRange));
    if (attackDistance * attackDistance > minRange) {
        attackEnemy = true;
        const float follow = attackDistance - 2;
        if (follow * follow > minRange || WeaponController.InHandRanged()) moveToDestination = false;
    }
    currentActionState = ActionState::Enemy;
}

void SmartHumanoidController::RunAwayFromTarget(HitEntity& target) {
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return;
    if (currentActionState != ActionState::RunOut) startRunTime = clock;
    enemyTargetPosition = target.transform().Position();
    const bool active = !SectorManager::IsInitialized() || SectorManager::Instance().IsInActiveSector(npc->transform().Position());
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
    if (searchingStartTime < 0) searchingStartTime = clock;
    if (clock - searchingStartTime >= BackToDummyTime) {
        searchingStartTime = -1;
        npc->ChangeController(npc->QuietControllerType);  // de-initialises this controller
        return;
    }
}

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
        if (leftBlocked) v = v + right;
        else if (rightBlocked) v = v - right;
        else v = v + right;
        // Blocked straight ahead with the way back exactly opposite: no direction to take.
        v = SafeNormal(v);
        stashedMoveVector = v;
        evadeTimer = evadeTime;
    }
    return v;
}

void SmartHumanoidController::Step(float dt) {
    BaseNPC* npc = CurrentControlledNpc();
    if (!IsInited || !npc) return;
    clock += dt;
    WeaponController.Tick(dt);
    if (!WeaponController.CheckCurrentWeaponAmmoExist() && WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Melee))
        attackDistance = MeleeAttackDistance;
    engine::Transform& body = npc->transform();
    HitEntity* target = enemyTarget.Get();
    if (attackEnemy && target && !target->IsDead())
        WeaponController.Attack(*target, npc->StatusNpc.Get(), body.Position() + Vector3(0, 1.4f, 0));
    Vector3 dir;
    if (moveToDestination) {
        const Vector3 away = Flat(body.Position() - enemyTargetPosition);
        dir = SafeNormal(currentActionState == ActionState::RunOut ? away : Vector3::Zero() - away);
        if (!attackEnemy || currentActionState == ActionState::RunOut)
            dir = CalculateMoveVectorWithObstaclesAvoid(
                dir, true, currentActionState == ActionState::RunOut ? RunOutEvadeTime : EvadeTime, dt);
    }
    const float speed = moveToDestination ? moveSpeed * MoveSpeedMetres : 0;
    if (engine::Rigidbody* rb = npc->NPCRigidbody.Get()) {
        const Vector3 v = rb->Velocity();
        rb->SetVelocity(Vector3(dir.x * speed, v.y, dir.z * speed));
    }
    Vector3 face = moveToDestination && currentActionState == ActionState::RunOut ? dir : SafeNormal(Flat(enemyTargetPosition - body.Position()));
    if (!target && !moveToDestination) face = Vector3::Zero();
    if (face.SqrMagnitude() > 0) body.SetRotation(engine::Quaternion::LookRotation(face));
    frontBlocked = rightBlocked = leftBlocked = false;
}

void SmartHumanoidController::FixedUpdate() {
    if (!IsInited) return;
    const float dt = engine::Time::FixedDeltaTime();
    slowTimer -= dt;
    if (slowTimer <= 0) {
        slowTimer += SlowUpdatePeriod;
        Decide();
        if (!IsInited) return;  // fell back to the quiet controller
    }
    Step(dt);
}

std::vector<HitEntity*> SmartHumanoidController::Live(const std::vector<engine::Ref<HitEntity>>& list) {
    std::vector<HitEntity*> out;
    for (const auto& r : list)
        if (HitEntity* e = r.Get()) out.push_back(e);
    return out;
}
