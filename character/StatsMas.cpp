/*
 * Looks up a row's value for its spent points.
 */
#include "character/StatsMas.h"

#include <algorithm>

// The cast precedes the subtraction, so an empty row gives -1, raised to 0, instead of wrapping.
int32_t StatsMas::MaxPoints() const { return std::max<int32_t>(0, static_cast<int32_t>(values.size()) - 1); }

int32_t StatsMas::ClampPoints(int32_t points) const { return std::clamp<int32_t>(points, 0, MaxPoints()); }

float StatsMas::ActualValue() const {
    if (values.empty()) return bonusvalue;
    return values[static_cast<size_t>(ClampPoints(SpentPoints))] + bonusvalue;
}
