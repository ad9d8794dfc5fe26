#pragma once
#include "city/Faction.h"

// How two factions stand towards each other; the pair is unordered.
struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;
};
