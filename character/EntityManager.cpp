/*
 * Keeps enemies, player bodies, killed entities and ragdolls as weak handles, and runs searches,
 * alarms and death accounting over them. An entity enters through Register, moves to the killed
 * set through OnDeath, and moves back when it is registered again. Loops over these sets walk a
 * copy from Members() and test each handle again, because a pool return, a reaction or a listener
 * may end entities halfway. The alarm gate is separate state with one entry per disturber.
 */
#include "character/EntityManager.h"

#include "character/Human.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "common/PooledAbove.h"
#include "common/Services.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"

namespace {

// Truncated toward zero; NaN gives 0 and values beyond int32 end at its limits.
int32_t ExperienceAmount(float value) {
    if (std::isnan(value)) return 0;
    // As a float this literal rounds to 2147483648, the first value that no longer fits; the next
    // float below it, 2147483520, still casts exactly. Casting NaN or an out-of-range value is
    // undefined behaviour, so these tests must come before the cast.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float DistanceTo(const engine::Component& component, const engine::Vector3& point) {
    return (component.transform().Position() - point).Magnitude();
}

}  // namespace

namespace {
// A function-local static is built on the first call, so the owner exists whenever it is asked
// for, even during static initialisation elsewhere.
std::unique_ptr<EntityManager>& Owned() {
    static std::unique_ptr<EntityManager> owned;
    return owned;
}
// The constant is there for the side effect of its initialiser, which hands over the reset hook at
// program start; its value is not read.
[[maybe_unused]] const bool kResetsEntities = engine::ProcessState::OnReset([] { EntityManager::DestroyInstance(); });
}  // namespace

// reset() destroys any former object, whose destructor unregisters it, before the new one
// registers. Calling this a second time therefore swaps in an empty registry.
EntityManager* EntityManager::LocateInstance() {
    Owned().reset(new EntityManager());
    Owned()->RegisterInstance();
    return Owned().get();
}

void EntityManager::DestroyInstance() { Owned().reset(); }

HitEntity* EntityManager::Player() {
    // Only a local humanoid body is the player (a remote one mirrors another device's player).
    for (const auto& player : players.Members())
        if (auto* body = dynamic_cast<Human*>(player.Get()); body && !body->Remote) return body;
    return nullptr;
}

// Registering twice is harmless, as Add ignores a member it already holds. Remove runs regardless,
// so a revived or reused entity stops counting as killed.
void EntityManager::Register(HitEntity* enemy) {
    if (!enemy) return;
    enemies.Add(enemy);
    killedEntities.Remove(enemy);
}

void EntityManager::RegisterPlayer(HitEntity* player) { players.Add(player); }

void EntityManager::RegisterLivingRagdoll(ILivingRagdoll* ragdoll) { livingRagdolls.Add(ragdoll); }

void EntityManager::UnregisterRagdoll(ILivingRagdoll* ragdoll) { livingRagdolls.Remove(ragdoll); }

Relations EntityManager::RelationsBetween(Faction entityFaction, Faction targetFaction) {
    if (const IFactionRelations* factions = Services::Current().factions.Get()) return factions->GetRelations(entityFaction, targetFaction);
    // Tested before equality, so two NoneFaction entities come out Neutral and not Friendly.
    if (entityFaction == Faction::NoneFaction || targetFaction == Faction::NoneFaction) return Relations::Neutral;
    return entityFaction == targetFaction ? Relations::Friendly : Relations::Neutral;
}

// Experience comes first, then the event, and the move between the sets last, so a PlayerKillEvent
// listener runs before the victim has been moved to the killed set.
void EntityManager::OnDeath(HitEntity* enemy) {
    if (!enemy) return;
    engine::Ref<HitEntity> victim(enemy);
    HitEntity* player = nullptr;
    if (const IPlayerInteractions* interactions = Services::Current().interactions.Get()) player = interactions->Player();
    // Without a player (none set up, or gone) nobody is "the player": a hit without an owner
    // must not count as his.
    const bool byPlayer = player && enemy->LastHitOwner.Get() == player;

    if (byPlayer && RelationsBetween(player->Faction, enemy->Faction) != Relations::Friendly) {
        LevelManager* levels = LevelManager::Instance();
        // PlayerInfoManager is only tested for presence. Without it the kill gives no experience,
        // but the event below is still raised.
        if (levels && PlayerInfoManager::Instance())
            levels->AddExperience(ExperienceAmount(enemy->ExperienceForAKill), true);
    }
    if (byPlayer && victim && PlayerKillEvent.Count() > 0) PlayerKillEvent.Raise(enemy);

    // A handler may have destroyed the victim; the sets then simply never hear of it again.
    if (!victim) return;
    // Neither call needs an earlier Register: Add takes an unknown entity as well, and Remove then
    // finds nothing.
    killedEntities.Add(enemy);
    enemies.Remove(enemy);
}

bool EntityManager::EntityWasKilled(const HitEntity* entity) const { return killedEntities.Contains(entity); }

// Has neither the range nor the reload gate of OverallAlarm. A victim that is not a BaseStatusNPC
// is ignored.
void EntityManager::SingleAlarm(HitEntity* disturber, HitEntity* victim) {
    if (!disturber || !victim) return;
    if (auto* npc = dynamic_cast<BaseStatusNPC*>(victim)) npc->OnStatusAlarm(disturber);
}

// Returns a reference into the vector, which the next insertion or erasure may invalidate.
// OverallAlarm is done with it before any NPC reacts, because a nested alarm can come back here.
EntityManager::OverallCaller& EntityManager::CallerEntry(HitEntity& disturber) {
    std::erase_if(overallCallers, [](const OverallCaller& c) { return !c.disturber.Get(); });
    for (auto& caller : overallCallers)
        if (caller.disturber.Get() == &disturber) return caller;

    // A first call may alarm at once.
    overallCallers.push_back(OverallCaller{engine::Ref<HitEntity>(&disturber), -std::numeric_limits<double>::infinity()});
    // Reached only for a new entry. The event drops the entry when the pooled object goes back, so
    // the object's next use is not held up by the reload time of its last one.
    if (PoolManager::HasInstance()) {
        // One event per pooled object (the key), dropping every entry that lives on it.
        PoolManager::Instance().AddBeforeReturnEvent(
            &disturber, PoolEventProcessor::PoolEvent([this](engine::GameObject* object) { DropCallersOn(object); },
                                                      &overallCallers));
    }
    return overallCallers.back();
}

// Matches by game object and not by component, since one object can carry several entities.
// Entries of destroyed disturbers go in the same pass.
void EntityManager::DropCallersOn(const engine::GameObject* object) {
    std::erase_if(overallCallers, [object](const OverallCaller& c) {
        HitEntity* disturber = c.disturber.Get();
        return !disturber || &disturber->gameObject() == object;
    });
}

void EntityManager::OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vector3& position,
                                 float range) {
    if (!disturber) return;
    const double now = engine::Time::GameTimeDouble();
    OverallCaller& caller = CallerEntry(*disturber);
    // With a last alarm at 10.0 s, a call at 11.9 s is dropped and one at 12.0 s goes through. A
    // new entry holds minus infinity, so its difference is infinite and passes.
    if (now - caller.lastAlarm < CallOverallReloadTime) return;
    // Stamped before the NPCs hear it, so an alarm raised from inside a reaction is gated too.
    caller.lastAlarm = now;

    engine::Ref<HitEntity> disturberRef(disturber);
    const bool hasVictim = victim != nullptr;
    // Read up front, because a reaction in the loop may destroy the victim before its faction is
    // needed.
    const Faction victimFaction = hasVictim ? victim->Faction : Faction::NoneFaction;

    // The raw pointers become weak handles before the first reaction runs, as one NPC's reaction
    // may destroy another further down the list.
    std::vector<engine::Ref<BaseStatusNPC>> npcs;
    for (BaseStatusNPC* npc : FindAllClosestNPCs(position, range, true)) npcs.emplace_back(npc);
    for (const auto& ref : npcs) {
        // Reactions may end other NPCs, the victim or the disturber itself.
        if (!disturberRef) return;
        BaseStatusNPC* npc = ref.Get();
        if (!npc || npc == disturber) continue;
        if (npc->SmartActionType == ActionType::Coward || npc->Faction == Faction::Police)
            npc->OnStatusAlarm(disturber);
        // The call above may have ended this NPC or the disturber, so both are tested before npc
        // is read again. If the disturber is gone, the next pass returns at its top.
        if (!ref || !disturberRef) continue;
        // The victim is only compared, never read again: a reaction may have ended it.
        if (hasVictim && npc != victim && RelationsBetween(npc->Faction, victimFaction) == Relations::Friendly)
            npc->OnStatusAlarm(disturber);
    }
}

std::vector<BaseStatusNPC*> EntityManager::FindAllClosestNPCs(const engine::Vector3& aroundPosition, float radius,
                                                              bool onPlayerSignlineOnly) {
    std::vector<BaseStatusNPC*> found;
    for (const auto& ref : enemies.Members()) {
        // The cast gives null both for a vanished entity and for one of another kind, so a single
        // test covers the two.
        auto* npc = dynamic_cast<BaseStatusNPC*>(ref.Get());
        if (!npc || !npc->gameObject().ActiveInHierarchy() || npc->Faction == Faction::Player) continue;
        if (DistanceTo(*npc, aroundPosition) > radius) continue;
        // The area alarm's sight line (Services::playerSight); without one every NPC passes.
        if (IPlayerSight* sight = Services::Current().playerSight.Get();
            onPlayerSignlineOnly && sight && !sight->OnPlayerSignline(*npc, radius))
            continue;
        found.push_back(npc);
    }
    return found;
}

HitEntity* EntityManager::Find(const engine::Vector3& pos, float radius, std::string_view ignoreTag) {
    HitEntity* nearest = nullptr;
    // Starting from the squared radius makes the limit and the running best one value. With radius
    // 5 it starts at 25; an entity 4 away (16) takes over, a second one 4 away does not, and one 3
    // away (9) does.
    float best = radius * radius;
    for (const auto& ref : enemies.Members()) {
        HitEntity* entity = ref.Get();
        if (!entity || entity->gameObject().CompareTag(ignoreTag)) continue;
        const float distance = (entity->transform().Position() - pos).SqrMagnitude();
        if (distance < best) {
            best = distance;
            nearest = entity;
        }
    }
    return nearest;
}

// Without a pool the first half is skipped, while the ragdoll sweep at the end still runs.
void EntityManager::ReturnToPoolAllEnemiesAroundPoint(const engine::Vector3& point, float radius) {
    if (PoolManager::HasInstance()) {
        for (const auto& ref : enemies.Members()) {
            HitEntity* entity = ref.Get();  // an earlier return may have ended it
            if (!entity || !entity->gameObject().ActiveInHierarchy() || DistanceTo(*entity, point) > radius) continue;
            // An NPC is returned as itself, other pooled kinds through the object PooledRoot()
            // names. Entities of neither type stay where they are.
            if (auto* npc = dynamic_cast<BaseStatusNPC*>(entity)) {
                (void)PoolManager::Instance().ReturnToPool(npc);  // not pooled: it stays
            } else if (auto* pooled = dynamic_cast<IPooledAbove*>(entity)) {
                if (engine::GameObject* root = pooled->PooledRoot())
                    (void)PoolManager::Instance().ReturnToPool(root);  // not pooled: it stays
            }
        }
    }
    ReturnAllLivingRagdollsAroundPoint(point, radius);
}

void EntityManager::ReturnAllLivingRagdollsAroundPoint(const engine::Vector3& point, float radius) {
    for (const auto& ref : livingRagdolls.Members()) {
        // ILivingRagdoll has no transform of its own, so a cross-cast to Behaviour reaches the
        // object; an implementer that is no Behaviour is skipped.
        auto* behaviour = dynamic_cast<engine::Behaviour*>(ref.Get());
        if (!behaviour || !behaviour->gameObject().ActiveInHierarchy()) continue;
        if (DistanceTo(*behaviour, point) <= radius) continue;
        behaviour->StartCoroutine(DeInitRagdoll(ref));
    }
}

// The handle is taken by value because the coroutine outlives the caller's loop variable, and a
// reference would dangle after the wait. Being weak, it reads null if the ragdoll vanished
// meanwhile.
engine::Routine EntityManager::DeInitRagdoll(engine::Ref<ILivingRagdoll> ragdoll) {
    co_await engine::WaitForSeconds{0.2f};
    if (ILivingRagdoll* lying = ragdoll.Get()) lying->EndRagdollAsDead();
}
