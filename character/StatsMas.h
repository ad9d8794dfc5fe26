#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "character/StatsList.h"
#include "engine/persist/Serial.h"

// One upgrade row: the values a stat takes as points are spent on it.
struct StatsMas {
    static constexpr int DefaultValueCount = 6;

    std::string name;
    StatsList stat = StatsList::none;
    std::vector<float> values = std::vector<float>(DefaultValueCount, 0.0f);
    int32_t SpentPoints = 0;
    // Added by equipped items.
    float bonusvalue = 0;

    // values[SpentPoints] + bonusvalue. SpentPoints is a copy of a stored number, so it is held to
    // the row here rather than trusted as an index.
    float ActualValue() const;
    // The most points the row takes: one fewer than its values (5 with six values).
    int32_t MaxPoints() const;
    // `points` held to 0 .. MaxPoints().
    int32_t ClampPoints(int32_t points) const;

    static void Describe(engine::RecordBuilder<StatsMas>& r) {
        r.Name("StatsMas")
            .Field("name", &StatsMas::name)
            .Field("stat", &StatsMas::stat)
            .Field("values", &StatsMas::values)
            .Field("SpentPoints", &StatsMas::SpentPoints)
            .Field("bonusvalue", &StatsMas::bonusvalue);
    }
};
