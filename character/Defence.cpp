/*
 * Keeps one multiplier per damage type in a short unsorted list that is searched linearly. Set,
 * Add and Sub write through SetValue, which clamps to the current limits, so the limits must be
 * settled before any row is written. The operators build a new table and leave their operands
 * unchanged.
 */
#include "character/Defence.h"

#include <algorithm>

namespace {

float Clamp(float value, float min, float max) {
    // Limits crossed by hand (MinLimit above MaxLimit) give MaxLimit rather than undefined behaviour.
    return std::min(std::max(value, min), max);
}

}  // namespace

void Defence::Init(int capacity) {
    if (capacity > 0) defencePrimitives.reserve(static_cast<size_t>(capacity));
}

float Defence::GetValue(DamageType type) const {
    for (auto it = defencePrimitives.rbegin(); it != defencePrimitives.rend(); ++it)
        if (it->DamageType == type) return it->DefenceMultiplier;
    return 0;
}

void Defence::SetValue(DamageType type, float defValue) {
    const float value = Clamp(defValue, MinLimit, MaxLimit);
    for (auto& row : defencePrimitives) {
        if (row.DamageType == type) {
            row.DefenceMultiplier = value;
            return;
        }
    }
    defencePrimitives.push_back(DefencePrimitive{type, value});
}

void Defence::Set(const Defence& additionalDefence) {
    // A copy: the other table may be this one, and writing may grow the list.
    const Defence other = additionalDefence;
    // Limits come first: a row of 1.5 from a table with MaxLimit 2 would be cut to 1 under the
    // default limits.
    MinLimit = other.MinLimit;
    MaxLimit = other.MaxLimit;
    for (const auto& row : other.defencePrimitives) SetValue(row.DamageType, row.DefenceMultiplier);
}

void Defence::Add(const Defence& additionalDefence) {
    const Defence other = additionalDefence;
    // Widening the limits before the rows lets sums through: 0.7 + 0.6 gives 1.3 under a joint
    // maximum of 2.
    MinLimit += other.MinLimit;
    MaxLimit += other.MaxLimit;
    for (const auto& row : other.defencePrimitives)
        SetValue(row.DamageType, GetValue(row.DamageType) + row.DefenceMultiplier);
}

void Defence::Sub(const Defence& additionalDefence) {
    const Defence other = additionalDefence;
    // A type missing here counts as 0, so subtracting 0.3 from it gives -0.3, which default limits
    // store as a new row of 0.
    for (const auto& row : other.defencePrimitives)
        SetValue(row.DamageType, GetValue(row.DamageType) - row.DefenceMultiplier);
}

Defence operator+(const Defence& a, const Defence& b) {
    Defence result;
    result.Set(a);
    result.Add(b);
    return result;
}

Defence operator*(const Defence& a, float f) {
    Defence result;
    result.Set(a);
    // Set has already merged repeated rows, so each type is scaled once. With limits 0 to 1, 0.7
    // times 2 is held to 1.
    for (auto& row : result.defencePrimitives)
        row.DefenceMultiplier = Clamp(result.GetValue(row.DamageType) * f, a.MinLimit, a.MaxLimit);
    return result;
}

Defence operator-(const Defence& a, const Defence& b) {
    Defence result;
    result.Set(a);
    result.Sub(b);
    return result;
}
