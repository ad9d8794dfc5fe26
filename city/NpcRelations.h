#pragma once
#include "common/Faction.h"

// How two factions stand towards each other; the pair is unordered.
struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;

    static void Describe(engine::RecordBuilder<NpcRelations>& r) {
        r.Name("NpcRelations")
            .Field("FirstFaction", &NpcRelations::FirstFaction)
            .Field("SecondFaction", &NpcRelations::SecondFaction)
            .Field("TheirRelations", &NpcRelations::TheirRelations);
    }
};
