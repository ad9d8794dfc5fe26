#pragma once
#include <cstdint>

// The kind of a hit; stored in fields and compared by number.
enum class DamageType : int32_t {
    Instant = 0,
    MeleeHit = 1,
    Bullet = 2,
    Explosion = 3,
    Water = 4,
    Collision = 5,
    Energy = 6,
};
