#pragma once
#include <memory>
#include <string>
#include <vector>

#include "city/NpcRelations.h"
#include "city/PlayerRelations.h"

// The designer's relation tables: the player's starting values, the fixed relations between
// factions, and the factions whose player values are never saved. The current values live in
// the FactionsManager, which starts from these at every load.
struct RelationManager {
    static constexpr const char* AssetName = "RelationManager";

    std::vector<PlayerRelations> m_DefaultPlayerRaltions;
    std::vector<NpcRelations> m_DefaultNPCRelations;
    std::vector<Faction> ignoredFactionsToSave{Faction::Police, Faction::Civilian};

    const std::vector<Faction>& IgnoredFactionToSave() const { return ignoredFactionsToSave; }
    bool IsIgnored(Faction faction) const;

    // The tables of a text resource. A missing or broken one is logged and gives the built-in
    // tables: empty, every pair neutral and every player value 0.
    static std::shared_ptr<RelationManager> Load(const std::string& resource);
    static std::shared_ptr<RelationManager> BuiltIn();

    static void Describe(engine::RecordBuilder<RelationManager>& r) {
        r.Name(AssetName)
            .Field("m_DefaultPlayerRaltions", &RelationManager::m_DefaultPlayerRaltions)
            .Field("m_DefaultNPCRelations", &RelationManager::m_DefaultNPCRelations)
            .Field("ignoredFactionsToSave", &RelationManager::ignoredFactionsToSave);
    }
};

inline constexpr const char* kRelationManagerResource = "Factions/RelationManager";
