#pragma once
#include <cstdint>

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
    Friendly = 0,
    Neutral = 1,
    Hostile = 2,
};
