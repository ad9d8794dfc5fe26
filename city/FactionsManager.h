#pragma once
#include <vector>

#include "city/Faction.h"
#include "city/NpcRelations.h"
#include "city/PlayerRelations.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// The player's relations to the factions and the factions' relations to each other. So far the
// reset of the saved relations (which the profile reset calls) and the relation queries of
// weapons and the entity registry over the current tables; loading, crimes and police pressure
// are built on top of this.
class FactionsManager : public engine::Behaviour,
                        public engine::SceneInstance<FactionsManager, engine::Registration::FirstWins,
                                                     engine::WhenMissing::Throw> {
public:
    // Clears the arrays "PlayerRelationsFactions", then "PlayerRelationsValues".
    static void ClearPlayerRelations();

    // The current tables. A faction without a player entry stands at 0 (Neutral); a pair
    // without an NPC entry is Neutral.
    std::vector<PlayerRelations> PlayerRelationsTable;
    std::vector<NpcRelations> NpcRelationsTable;

    // Neutral when either side is NoneFaction; Friendly when both are equal; the player's
    // relation to the other side when one side is Player; otherwise the NPC table.
    Relations GetRelations(Faction entityFaction, Faction targetFaction) const;
    Relations GetPlayerRelations(Faction faction) const;
    float GetPlayerRelationsValue(Faction faction) const;
    Relations GetNPCRelations(Faction first, Faction second) const;
    // Sets the player's value with the faction to 10, 0 or -10.
    void ChangePlayerRelations(Faction faction, Relations newRelations);

    void Awake() override;
    void OnDestroy() override;
};
