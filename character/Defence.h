#pragma once
#include <vector>

#include "common/DamageType.h"

// One row of a defence table: the fraction of damage of one type that is absorbed.
struct DefencePrimitive {
    ::DamageType DamageType = ::DamageType::Instant;
    float DefenceMultiplier = 0;
};

// The per-damage-type defence table of an entity (or of a buff). A type without a row has
// defence 0. Rows of one type repeat only when built by hand: reads take the last such row,
// writes change the first.
class Defence {
public:
    std::vector<DefencePrimitive> defencePrimitives;
    // Every value written through SetValue is held to [MinLimit, MaxLimit].
    float MinLimit = 0;
    float MaxLimit = 1;

    void Init(int capacity);
    float GetValue(DamageType type) const;
    void SetValue(DamageType type, float defValue);
    // Takes the other table's limits, then writes each of its rows (types it lacks stay).
    void Set(const Defence& additionalDefence);
    // Adds the other table's limits to these, then its rows to these type by type.
    void Add(const Defence& additionalDefence);
    // Subtracts the other table's rows type by type; the limits stay as they are.
    void Sub(const Defence& additionalDefence);
};

// A new table: Set(a), then Add(b). Two default tables give limits [0, 2].
Defence operator+(const Defence& a, const Defence& b);
// A new table: Set(a), then every row scaled by f and held to a's limits.
Defence operator*(const Defence& a, float f);
// A new table: Set(a), then Sub(b).
Defence operator-(const Defence& a, const Defence& b);
