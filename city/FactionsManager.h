#pragma once
#include <memory>
#include <vector>

#include "common/Faction.h"
#include "city/GameEvent.h"
#include "city/NpcRelations.h"
#include "city/PlayerRelations.h"
#include "city/RelationManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "framework/SlowUpdateProc.h"

class HitEntity;

// The player's relations to the factions and the factions' relations to each other: the
// relation queries, the player's crimes, the police pressure (wanted stars) and its calming
// down, and the saved player relations. Every change of a player relation raises
// `m_RelationChangeEvent`.
class FactionsManager : public engine::Behaviour,
                        public engine::SceneInstance<FactionsManager, engine::Registration::FirstWins,
                                                     engine::WhenMissing::Throw> {
public:
    static constexpr const char* PlayerRelationsFactionsArrayName = "PlayerRelationsFactions";
    static constexpr const char* PlayerRelationsValuesArrayName = "PlayerRelationsValues";
    static constexpr float PolliceAttentionTime = 20;      // s of quiet before the police calm down
    static constexpr float PoliceRelationWarmingValue = 0.5f;  // per second of calming

    // Clears the arrays "PlayerRelationsFactions", then "PlayerRelationsValues".
    static void ClearPlayerRelations();

    // The designer's tables (the built-in ones when none is set before Awake).
    std::shared_ptr<RelationManager> m_RelationManager;
    // Raised at every change of a player relation (made in Awake when none is set).
    std::shared_ptr<GameEvent> m_RelationChangeEvent;

    // The current tables, filled from the defaults in Awake. A faction without a player entry
    // stands at 0 (Neutral); a pair without an NPC entry is added as Neutral when first asked.
    std::vector<PlayerRelations> PlayerRelationsTable;
    std::vector<NpcRelations> NpcRelationsTable;

    // Neutral when either side is NoneFaction; Friendly when both are equal; the player's
    // relation to the other side when one side is Player; otherwise the NPC table.
    Relations GetRelations(Faction entityFaction, Faction targetFaction);
    Relations GetPlayerRelations(Faction faction) const;
    float GetPlayerRelationsValue(Faction faction) const;
    float GetPlayerRelationNormalized(Faction faction) const { return GetPlayerRelationsValue(faction) / 10; }
    Relations GetNPCRelations(Faction first, Faction second);
    // The current entry, appended (at 0) when missing.
    PlayerRelations& PlayerRelationsEntry(Faction faction);

    // Adds to the value / sets it to 10, 0 or -10; both raise the relation-changed event.
    void ChangePlayerRelations(Faction faction, float amount);
    void ChangePlayerRelations(Faction faction, Relations newRelations);
    // The same change for every faction the table lists as friendly with rootFaction (once per
    // such entry).
    void ChangeFriendlyFactionsRelation(Faction rootFaction, float amount);
    void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations newRelations);

    // A crime against the police: -1 for the police and their friends unless they are already
    // hostile; restarts the quiet time either way.
    void CommitedACrime();
    // A crime when the police hold the victim's faction friendly; each victim counts once per life.
    void PlayerAttackHuman(HitEntity* victim);
    void ResetPoliceRelations();
    // trunc(|police value| / 2); police cars come from one star.
    int WantedStars() const;
    float LastCrimeTime() const { return lastCrimeTime; }

    // The current player values of the factions that are not ignored, in table order.
    void SavePlayerRelations() const;
    // Applies the saved arrays over the defaults; nothing happens when nothing was saved.
    void LoadPlayerRelations();
    void LoadDefaultPlayerRelationValues();
    void LoadDefaultNPCRelationValues();

    FactionsManager() = default;
    FactionsManager(const FactionsManager&) = delete;  // a scene manager, never part of a template
    FactionsManager& operator=(const FactionsManager&) = delete;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void RaiseChanged();
    void CalmDown();
    template <class Change>
    void ForEachFriendOf(Faction rootFaction, Change change);

    std::vector<engine::Ref<HitEntity>> victimsList;
    SlowUpdateProc slowUpdateProc;
    float lastCrimeTime = -1e9f;
    bool running = false;  // the registered manager; a second one does nothing
};
