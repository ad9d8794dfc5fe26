#pragma once
#include "common/Faction.h"

// The player's standing with one faction, as a value between the hostile and friendly marks.
struct PlayerRelations {
    static constexpr float HostileRelationsTreshold = -10;
    static constexpr float FriendlyRelationsTreshold = 10;
    static constexpr float OneStarWeight = 2;

    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0;

    // Hostile at or below -10, Friendly at or above 10, else Neutral.
    Relations CurrentRelations() const {
        if (RelationValue <= HostileRelationsTreshold) return Relations::Hostile;
        if (RelationValue >= FriendlyRelationsTreshold) return Relations::Friendly;
        return Relations::Neutral;
    }
    // 10, 0 or -10 for Friendly, Neutral, Hostile.
    void SetCurrentRelations(Relations relations) {
        RelationValue = relations == Relations::Friendly  ? FriendlyRelationsTreshold
                        : relations == Relations::Hostile ? HostileRelationsTreshold
                                                          : 0.0f;
    }
    void ChangeRelationValue(float value) { RelationValue += value; }

    static void Describe(engine::RecordBuilder<PlayerRelations>& r) {
        r.Name("PlayerRelations").Field("NpcFaction", &PlayerRelations::NpcFaction).Field("RelationValue", &PlayerRelations::RelationValue);
    }
};
