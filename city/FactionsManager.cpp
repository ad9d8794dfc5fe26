#include "city/FactionsManager.h"

#include <cstdint>

#include "engine/core/Object.h"
#include "framework/BaseProfile.h"

void FactionsManager::Awake() { RegisterInstance(); }

void FactionsManager::OnDestroy() { UnregisterInstance(); }

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>("PlayerRelationsFactions");
    BaseProfile::ClearArray<float>("PlayerRelationsValues");
}

Relations FactionsManager::GetRelations(Faction entityFaction, Faction targetFaction) const {
    if (entityFaction == Faction::NoneFaction || targetFaction == Faction::NoneFaction) return Relations::Neutral;
    if (entityFaction == targetFaction) return Relations::Friendly;
    if (entityFaction == Faction::Player) return GetPlayerRelations(targetFaction);
    if (targetFaction == Faction::Player) return GetPlayerRelations(entityFaction);
    return GetNPCRelations(entityFaction, targetFaction);
}

Relations FactionsManager::GetPlayerRelations(Faction faction) const {
    PlayerRelations entry{faction, GetPlayerRelationsValue(faction)};
    return entry.CurrentRelations();
}

float FactionsManager::GetPlayerRelationsValue(Faction faction) const {
    for (const auto& entry : PlayerRelationsTable)
        if (entry.NpcFaction == faction) return entry.RelationValue;
    return 0;
}

Relations FactionsManager::GetNPCRelations(Faction first, Faction second) const {
    for (const auto& entry : NpcRelationsTable) {
        if ((entry.FirstFaction == first && entry.SecondFaction == second) ||
            (entry.FirstFaction == second && entry.SecondFaction == first))
            return entry.TheirRelations;
    }
    return Relations::Neutral;
}

void FactionsManager::ChangePlayerRelations(Faction faction, Relations newRelations) {
    for (auto& entry : PlayerRelationsTable) {
        if (entry.NpcFaction == faction) {
            entry.SetCurrentRelations(newRelations);
            return;
        }
    }
    PlayerRelations entry{faction, 0};
    entry.SetCurrentRelations(newRelations);
    PlayerRelationsTable.push_back(entry);
}
