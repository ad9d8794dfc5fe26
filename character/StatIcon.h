/*
 * Holds two plain records about stats: how one is displayed and what bonus an item gives it. Each
 * Describe pairs the fields with the text names under which the record builder knows them, so a
 * new field needs an entry there too.
 */
#pragma once
#include <string>

#include "character/StatsList.h"
#include "engine/persist/Serial.h"

// How the upgrade screen shows a stat.
struct StatIcon {
    // The sprite's name; empty for none.
    std::string icon;
    // Starts as none (-1), so an unfilled record does not pass for Health, which is 0.
    StatsList statType = StatsList::none;
    std::string statShowName;
    float statMinBonusValue = 0;
    float statMaxBonusValue = 0;

    static void Describe(engine::RecordBuilder<StatIcon>& r) {
        r.Name("StatIcon")
            .Field("icon", &StatIcon::icon)
            .Field("statType", &StatIcon::statType)
            .Field("statShowName", &StatIcon::statShowName)
            .Field("statMinBonusValue", &StatIcon::statMinBonusValue)
            .Field("statMaxBonusValue", &StatIcon::statMaxBonusValue);
    }
};

// A stat bonus carried by an item.
struct StatAttribute {
    StatsList statType = StatsList::none;
    float value = 0;

    StatsList StatType() const { return statType; }
    float GetStatValue() const { return value; }

    static void Describe(engine::RecordBuilder<StatAttribute>& r) {
        r.Name("StatAttribute").Field("statType", &StatAttribute::statType).Field("value", &StatAttribute::value);
    }
};
