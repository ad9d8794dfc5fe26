/*
 * Keeps how factions stand towards the player, as a number per faction, and towards one another,
 * as a fixed relation per pair. Awake fills both tables from defaults, lays the saved player
 * values over them and then resets the police and their friends. Crimes lower the values of the
 * police and of the factions friendly to them, and CalmDown, driven from FixedUpdate, raises them
 * again after a quiet time. The public changes raise m_RelationChangeEvent so that listeners can
 * follow. Saving and loading use two parallel arrays, one of factions and one of values.
 */
#include "city/FactionsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "character/HitEntity.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "framework/BaseProfile.h"
#include "framework/PoolManager.h"

void FactionsManager::Awake() {
    RegisterInstance();
    // A manager that isn't the registered instance stops here and loads no tables.
    if (!IsInitialized() || &Instance() != this) return;
    running = true;
    if (!m_RelationManager) m_RelationManager = RelationManager::BuiltIn();
    if (!m_RelationChangeEvent) m_RelationChangeEvent = std::make_shared<GameEvent>();
    slowUpdateProc = SlowUpdateProc([this] { CalmDown(); }, 1);
    // The order matters: defaults come first because loading returns early when nothing is saved,
    // and the NPC table must be filled before ForEachFriendOf below can find the friends of the
    // police.
    LoadDefaultPlayerRelationValues();
    LoadDefaultNPCRelationValues();
    LoadPlayerRelations();
    // Police pressure never survives a reload of the scene.
    PlayerRelationsEntry(Faction::Police).SetCurrentRelations(Relations::Neutral);
    ForEachFriendOf(Faction::Police, [](PlayerRelations& e) { e.SetCurrentRelations(Relations::Neutral); });
}

void FactionsManager::OnDestroy() { UnregisterInstance(); }

void FactionsManager::FixedUpdate() {
    if (running) slowUpdateProc.ProceedOnFixedUpdate();
}

// Clears the saved arrays only; the tables in memory keep their values.
void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray<float>(PlayerRelationsValuesArrayName);
}

// The order of the tests decides: NoneFaction is neutral even towards itself, and equal factions
// are friendly without a look at the tables. For the rest, the order of the two arguments makes no
// difference.
Relations FactionsManager::GetRelations(Faction entityFaction, Faction targetFaction) {
    if (entityFaction == Faction::NoneFaction || targetFaction == Faction::NoneFaction) return Relations::Neutral;
    if (entityFaction == targetFaction) return Relations::Friendly;
    if (entityFaction == Faction::Player) return GetPlayerRelations(targetFaction);
    if (targetFaction == Faction::Player) return GetPlayerRelations(entityFaction);
    return GetNPCRelations(entityFaction, targetFaction);
}

Relations FactionsManager::GetPlayerRelations(Faction faction) const {
    // A temporary entry turns the number into a relation, so the thresholds stay in
    // PlayerRelations alone.
    PlayerRelations entry{faction, GetPlayerRelationsValue(faction)};
    return entry.CurrentRelations();
}

float FactionsManager::GetPlayerRelationsValue(Faction faction) const {
    for (const auto& entry : PlayerRelationsTable)
        if (entry.NpcFaction == faction) return entry.RelationValue;
    // An unknown faction reads as 0 and, unlike in PlayerRelationsEntry, no entry is added.
    return 0;
}

Relations FactionsManager::GetNPCRelations(Faction first, Faction second) {
    for (const auto& entry : NpcRelationsTable) {
        if ((entry.FirstFaction == first && entry.SecondFaction == second) ||
            (entry.FirstFaction == second && entry.SecondFaction == first))
            return entry.TheirRelations;
    }
    // An unknown pair is stored as neutral, so even a query can grow the table. Don't call this
    // while iterating over NpcRelationsTable, as the append may invalidate the iterators.
    NpcRelationsTable.push_back({first, second, Relations::Neutral});
    return Relations::Neutral;
}

// The returned reference holds only until the next entry is appended, because the vector may then
// move its contents.
PlayerRelations& FactionsManager::PlayerRelationsEntry(Faction faction) {
    for (auto& entry : PlayerRelationsTable)
        if (entry.NpcFaction == faction) return entry;
    PlayerRelationsTable.push_back({faction, 0});
    return PlayerRelationsTable.back();
}

void FactionsManager::RaiseChanged() {
    if (m_RelationChangeEvent) m_RelationChangeEvent->Raise();
}

void FactionsManager::ChangePlayerRelations(Faction faction, float amount) {
    PlayerRelationsEntry(faction).ChangeRelationValue(amount);
    RaiseChanged();
}

void FactionsManager::ChangePlayerRelations(Faction faction, Relations newRelations) {
    PlayerRelationsEntry(faction).SetCurrentRelations(newRelations);
    RaiseChanged();
}

// Applies the change to the player's entry for each faction friendly to the root, not to the root
// itself, which is why callers change that one separately. A pair listed twice would be changed
// twice.
template <class Change>
void FactionsManager::ForEachFriendOf(Faction rootFaction, Change change) {
    // Collected first: changing an entry may append to the player table, not to this one.
    std::vector<Faction> friends;
    for (const NpcRelations& r : NpcRelationsTable) {
        if (r.TheirRelations != Relations::Friendly || r.FirstFaction == r.SecondFaction) continue;
        // A pair matches from either side: for Police, a friendly row of Military and Police
        // yields Military. A row without the root yields NoneFaction and is dropped.
        Faction other = r.FirstFaction == rootFaction ? r.SecondFaction
                        : r.SecondFaction == rootFaction ? r.FirstFaction
                                                         : Faction::NoneFaction;
        if (other != Faction::NoneFaction) friends.push_back(other);
    }
    // The entry is looked up anew for each friend, so a reference made stale by an append is not
    // reused.
    for (Faction f : friends) change(PlayerRelationsEntry(f));
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, float amount) {
    ForEachFriendOf(rootFaction, [&](PlayerRelations& e) {
        e.ChangeRelationValue(amount);
        // Raised once per friend, so listeners may run several times for one call and see some
        // friends not yet changed.
        RaiseChanged();
    });
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, Relations newRelations) {
    ForEachFriendOf(rootFaction, [&](PlayerRelations& e) {
        e.SetCurrentRelations(newRelations);
        RaiseChanged();
    });
}

void FactionsManager::CommitedACrime() {
    // Once the police are hostile, further crimes don't lower the values, but they still renew
    // lastCrimeTime and so put off CalmDown.
    if (GetPlayerRelations(Faction::Police) != Relations::Hostile) {
        ChangePlayerRelations(Faction::Police, -1.0f);
        ChangeFriendlyFactionsRelation(Faction::Police, -1.0f);
    }
    lastCrimeTime = engine::Time::GameTime();
}

void FactionsManager::PlayerAttackHuman(HitEntity* victim) {
    if (!victim) return;
    // Drops victims that no longer exist, so the list doesn't grow with dead references.
    std::erase_if(victimsList, [](const engine::Ref<HitEntity>& r) { return !r.Get(); });
    for (const auto& r : victimsList)
        if (r.Get() == victim) return;
    // Asks the pair table directly, without the equal-faction shortcut of GetRelations. An attack
    // on a police officer therefore counts only if the table has a friendly row of Police with
    // Police, the kind of row ForEachFriendOf skips. Victims turned away here aren't listed and
    // are tested again on the next hit.
    if (GetNPCRelations(victim->Faction, Faction::Police) != Relations::Friendly) return;
    victimsList.emplace_back(victim);
    CommitedACrime();
    // A pooled victim comes back as a new life: forget it when it returns to the pool.
    if (PoolManager::IsInitialized()) {
        // The callback may run after the manager or the victim is gone, so it holds references it
        // can test instead of raw pointers.
        engine::Ref<FactionsManager> self(this);
        engine::Ref<HitEntity> listed(victim);
        PoolManager::Instance().AddBeforeReturnEvent(&victim->gameObject(), [self, listed](engine::GameObject*) {
            if (FactionsManager* m = self.Get())
                std::erase_if(m->victimsList, [&](const engine::Ref<HitEntity>& r) { return !r.Get() || r.Get() == listed.Get(); });
        });
    }
}

void FactionsManager::ResetPoliceRelations() {
    ChangePlayerRelations(Faction::Police, Relations::Neutral);
    ChangeFriendlyFactionsRelation(Faction::Police, Relations::Neutral);
}

int FactionsManager::WantedStars() const {
    // Truncation counts full stars only: a value 2.5 weights below zero gives 2.
    return static_cast<int>(std::trunc(std::fabs(GetPlayerRelationsValue(Faction::Police)) / PlayerRelations::OneStarWeight));
}

void FactionsManager::CalmDown() {
    // The value of the police alone decides when warming ends. Their friends get the same amount
    // at the same time, even if their own values differ.
    if (engine::Time::GameTime() - lastCrimeTime > PolliceAttentionTime && GetPlayerRelationsValue(Faction::Police) < 0) {
        ChangePlayerRelations(Faction::Police, PoliceRelationWarmingValue);
        ChangeFriendlyFactionsRelation(Faction::Police, PoliceRelationWarmingValue);
    }
}

void FactionsManager::LoadDefaultPlayerRelationValues() {
    // Replaces the whole table, dropping earlier changes. Without a relation manager it becomes
    // empty, and lookups then give 0.
    PlayerRelationsTable = m_RelationManager ? m_RelationManager->m_DefaultPlayerRaltions : std::vector<PlayerRelations>{};
}

void FactionsManager::LoadDefaultNPCRelationValues() {
    NpcRelationsTable = m_RelationManager ? m_RelationManager->m_DefaultNPCRelations : std::vector<NpcRelations>{};
}

void FactionsManager::SavePlayerRelations() const {
    std::vector<int32_t> factions;
    std::vector<float> values;
    for (const PlayerRelations& e : PlayerRelationsTable) {
        // Ignored factions aren't saved, so they begin from their defaults after a load.
        if (m_RelationManager && m_RelationManager->IsIgnored(e.NpcFaction)) continue;
        factions.push_back(static_cast<int32_t>(e.NpcFaction));
        values.push_back(e.RelationValue);
    }
    BaseProfile::StoreArray(factions, PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(values, PlayerRelationsValuesArrayName);
}

void FactionsManager::LoadPlayerRelations() {
    auto factions = BaseProfile::ResolveArray<int32_t>(PlayerRelationsFactionsArrayName);
    // With nothing saved the table stays as it is, which in Awake means the defaults.
    if (!factions || factions->empty()) return;
    std::vector<float> values = BaseProfile::ResolveArray<float>(PlayerRelationsValuesArrayName).value_or(std::vector<float>{});
    if (values.size() != factions->size()) {
        engine::Log::Error("FactionsManager: " + std::to_string(factions->size()) + " saved factions but " +
                           std::to_string(values.size()) + " saved values; the first " +
                           std::to_string(std::min(values.size(), factions->size())) + " are read");
    }
    // Starting again from the defaults lets factions missing from the save keep them. With 5 saved
    // factions and 3 values, the first 3 are read and the other 2 stay at their defaults.
    LoadDefaultPlayerRelationValues();
    const size_t n = std::min(values.size(), factions->size());
    for (size_t i = 0; i < n; ++i) {
        auto faction = static_cast<Faction>((*factions)[i]);
        // Tested on loading too, since a save may hold a faction that has been put on the ignored
        // list since.
        if (m_RelationManager && m_RelationManager->IsIgnored(faction)) continue;
        PlayerRelationsEntry(faction).RelationValue = values[i];
    }
}
