#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "character/HitEntity.h"
#include "character/BaseStatusNPC.h"
#include "common/Faction.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector3.h"

// What the registry needs of a ragdoll lying about; the ragdoll's status implements it.
class ILivingRagdoll {
public:
    virtual ~ILivingRagdoll() = default;
    // Ends the ragdoll as dead (its wake-up component's DeInitRagdoll(true, true, false)).
    virtual void EndRagdollAsDead() = 0;
};

namespace entities {

// An unordered set of weak handles, visited in the order the members joined. A destroyed member
// reads as absent and is dropped at the next change or visit; it is never dereferenced.
template <class T>
class RefSet {
public:
    // False when the item is null or already a member.
    bool Add(T* item) {
        if (!item || Contains(item)) return false;
        Prune();
        items_.emplace_back(item);
        return true;
    }
    bool Remove(const T* item) {
        bool removed = false;
        std::erase_if(items_, [&](const engine::Ref<T>& ref) {
            T* member = ref.Get();
            if (member && member == item) removed = true;
            return !member || member == item;
        });
        return removed;
    }
    bool Contains(const T* item) const {
        if (!item) return false;
        for (const auto& ref : items_)
            if (ref.Get() == item) return true;
        return false;
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& ref : items_) n += ref.Get() != nullptr;
        return n;
    }
    // The living members, in order (a copy: visiting code may change the set).
    std::vector<engine::Ref<T>> Members() {
        Prune();
        return items_;
    }

private:
    void Prune() {
        std::erase_if(items_, [](const engine::Ref<T>& ref) { return !ref.Get(); });
    }
    std::vector<engine::Ref<T>> items_;
};

}  // namespace entities

// The registry of the damageable entities alive in the world, the player bodies, the entities
// that were killed and the ragdolls lying about; with the area alarm, the nearest-entity search,
// the experience for the player's kills and the clean-up of ragdolls. A plain object created on
// first use and kept for the whole run (it outlives every scene). It holds weak handles only:
// entities belong to their scene or pool, and one destroyed by other code is simply gone from
// every set.
class EntityManager : public engine::SceneInstance<EntityManager, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    static constexpr float CallOverallReloadTime = 2;  // seconds between two alarms of one disturber

    // Never fails: LocateInstance makes the one object on first use.
    static EntityManager& Instance() { return *SceneInstance::Instance(); }
    static EntityManager* LocateInstance();
    // Drops the object with its sets, listeners and sight-line test; the next use starts afresh.
    static void DestroyInstance();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;
    ~EntityManager() { UnregisterInstance(); }

    // Raised when the player dealt the last hit of a death (friendly victims included).
    engine::Event<HitEntity*> PlayerKillEvent;


    // The first registered player body that still exists, or null.
    HitEntity* Player();

    // Adds to the living set and takes the entity out of the killed set.
    void Register(HitEntity* enemy);
    void RegisterPlayer(HitEntity* player);
    void RegisterLivingRagdoll(ILivingRagdoll* ragdoll);
    void UnregisterRagdoll(ILivingRagdoll* ragdoll);

    // A death, reported once by HitEntity::OnDie: kill experience when the player dealt the last
    // hit to a non-friendly victim, the player-kill event, then living -> killed.
    void OnDeath(HitEntity* enemy);
    bool EntityWasKilled(const HitEntity* entity) const;

    void SingleAlarm(HitEntity* disturber, HitEntity* victim);
    // Alarms the NPCs around `position` for a disturber, at most once per CallOverallReloadTime
    // seconds of game time per disturber: the cowards and the police, and the friends of the
    // victim's faction.
    void OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vector3& position, float range);
    // The registered NPC statuses on active objects, not of the Player faction, at most `radius`
    // away and, when asked, passing the player's sight-line test; in set order.
    std::vector<BaseStatusNPC*> FindAllClosestNPCs(const engine::Vector3& aroundPosition, float radius,
                                                   bool onPlayerSignlineOnly);
    // The nearest registered entity strictly inside `radius` whose object does not carry
    // `ignoreTag`; ties keep the first found. Null when none.
    HitEntity* Find(const engine::Vector3& pos, float radius, std::string_view ignoreTag);

    // Returns to the pool the NPCs and vehicles on active objects within `radius`, then ends the
    // ragdolls farther than `radius` (ReturnAllLivingRagdollsAroundPoint).
    void ReturnToPoolAllEnemiesAroundPoint(const engine::Vector3& point, float radius);
    // Every living ragdoll on an active object farther than `radius` from the point ends as dead
    // 0.2 s later; nearer ones stay.
    void ReturnAllLivingRagdollsAroundPoint(const engine::Vector3& point, float radius);
    // Waits 0.2 s, then ends the ragdoll as dead; run on the ragdoll's own component.
    static engine::Routine DeInitRagdoll(engine::Ref<ILivingRagdoll> ragdoll);

    // Membership, for the callers that ask (and for tests).
    bool IsRegistered(const HitEntity* entity) const { return enemies.Contains(entity); }
    bool IsRegisteredPlayer(const HitEntity* entity) const { return players.Contains(entity); }
    bool IsLivingRagdoll(const ILivingRagdoll* ragdoll) const { return livingRagdolls.Contains(ragdoll); }
    size_t LivingCount() const { return enemies.Count(); }
    size_t KilledCount() const { return killedEntities.Count(); }

private:
    EntityManager() = default;

    struct OverallCaller {
        engine::Ref<HitEntity> disturber;
        double lastAlarm;  // game time
    };

    // The relation of two factions; without a factions manager, the default tables (Friendly
    // for one faction, Neutral otherwise, Neutral against NoneFaction).
    static Relations RelationsBetween(Faction entityFaction, Faction targetFaction);
    OverallCaller& CallerEntry(HitEntity& disturber);
    void DropCallersOn(const engine::GameObject* object);

    entities::RefSet<HitEntity> enemies;
    entities::RefSet<HitEntity> players;
    entities::RefSet<HitEntity> killedEntities;
    entities::RefSet<ILivingRagdoll> livingRagdolls;
    std::vector<OverallCaller> overallCallers;
};
