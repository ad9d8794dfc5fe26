/*
 * Prepares a test world, then swaps in the preference store and fills one shared upgrade table,
 * which NewManager hands to the managers it builds. Because the test and those managers hold the
 * same table, a point count or bonus written to a row is seen by both. Teardown closes the store
 * before the world goes.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "character/StatsManager.h"
#include "character/StatsMas.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/BaseListScriptable.h"
#include "character/UpgradeList.h"
#include "tests/support/WorldFixture.h"

// A World with a fresh in-memory preference store and an upgrade table of three rows.
class StatsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::PlayerPrefs::UseInMemory();
        upgrades = ListAssets::Create<UpgradeList>();
        upgrades->Add(Row("Stamina", StatsList::Stamina, {100, 150, 200, 250, 300, 400}));
        upgrades->Add(Row("Health", StatsList::Health, {100, 120, 140, 160, 180, 200}));
        upgrades->Add(Row("Speed", StatsList::DrivingMaxSpeed, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}));
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        WorldTest::TearDown();
    }

    static StatsMas Row(std::string name, StatsList stat, std::vector<float> values) {
        StatsMas row;
        row.name = std::move(name);
        row.stat = stat;
        row.values = std::move(values);
        return row;
    }
    // The fallback text tells a missing key from a stored empty string.
    static std::string StoredText(const std::string& key) { return engine::PlayerPrefs::GetString(key, "<absent>"); }

    // Left uninitialised on purpose: a test can store points or switch the store first, then call
    // Init to load them.
    std::unique_ptr<StatsManager> NewManager() {
        auto manager = std::make_unique<StatsManager>();
        manager->upgradeValues = upgrades;
        return manager;
    }

    std::shared_ptr<UpgradeList> upgrades;
};
