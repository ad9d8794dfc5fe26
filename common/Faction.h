/*
 * Defines the sides an entity can take and the stance between two of them, and gives each enum a
 * table of names for serialization. Each table pairs enumerators with their text, so an enum and
 * its Members have to change together.
 */
#pragma once
#include <cstdint>
#include <utility>

#include "engine/persist/Serial.h"

// The side a damageable entity belongs to.
enum class Faction : int32_t {
    NoneFaction = 0,
    Player = 1,
    Civilian = 2,
    Gang = 3,
    Police = 4,
    Military = 5,
    Rednecks = 6,
    Mafia = 7,
    Yakuza = 8,
    Transformer = 9,
    BossMafia = 10,
    Zombie = 11,
    Dinosaur = 12,
};

// How one faction stands towards another.
enum class Relations : int32_t {
    // Zero is Friendly, so a value-initialized Relations reads as Friendly, not Neutral.
    Friendly = 0,
    Neutral = 1,
    Hostile = 2,
};

// A specialization must be declared before its first use, which keeping it beside the enum
// ensures.
template <>
struct engine::SerialEnum<Faction> {
    static constexpr const char* Name = "Faction";
    // The array size is deduced, so a forgotten enumerator still compiles.
    static constexpr std::pair<const char*, Faction> Members[] = {
        {"NoneFaction", Faction::NoneFaction}, {"Player", Faction::Player}, {"Civilian", Faction::Civilian},
        {"Gang", Faction::Gang}, {"Police", Faction::Police}, {"Military", Faction::Military},
        {"Rednecks", Faction::Rednecks}, {"Mafia", Faction::Mafia}, {"Yakuza", Faction::Yakuza},
        {"Transformer", Faction::Transformer}, {"BossMafia", Faction::BossMafia}, {"Zombie", Faction::Zombie},
        {"Dinosaur", Faction::Dinosaur},
    };
};

template <>
struct engine::SerialEnum<Relations> {
    static constexpr const char* Name = "Relations";
    static constexpr std::pair<const char*, Relations> Members[] = {
        {"Friendly", Relations::Friendly}, {"Neutral", Relations::Neutral}, {"Hostile", Relations::Hostile}};
};
