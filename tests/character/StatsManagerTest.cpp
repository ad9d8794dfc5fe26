/*
 * Checks the path from stored point counts through the upgrade rows to the stats a manager reports
 * and the stamina it runs. Saving writes the store and re-initialises the current instance, while
 * a row changed by hand takes effect on stamina through UpdateStats. The tests also cover counts
 * outside a row, a missing table, a reload from disk, and which manager is the instance. Most of
 * them use the order save, Init, read, since Init is what carries stored counts into the rows.
 */
#include "character/StatsManager.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/persist/PreferenceStore.h"
#include "framework/BaseProfile.h"
#include "tests/support/TempDir.h"

using engine::Log;
using engine::LogLevel;

namespace {

// Steps the player's stamina once per physics step, as the player does.
class StaminaOwner : public engine::Behaviour {
public:
    // Not owned. It has to be set before the first physics step, because FixedUpdate uses it
    // unchecked.
    StatsManager* stats = nullptr;
    void FixedUpdate() override { stats->stamina.DoFixedUpdate(); }
};

}  // namespace

TEST_F(StatsTest, StaminaTakesTheStaminaRowAndRefillsInSixtySecondsWhateverItsMaximum) {
    auto stats = NewManager();
    stats->Init();
    EXPECT_FLOAT_EQ(100, stats->stamina.Max);
    EXPECT_FLOAT_EQ(100, stats->stamina.Current);
    // The rate is the maximum divided by 60, so here about 1.67 a second.
    EXPECT_FLOAT_EQ(100.0f / 60, stats->stamina.RegenPerSecond);

    StatsManager::SaveStat(StatsList::Stamina, 1);  // re-initialises the instance
    EXPECT_FLOAT_EQ(150, stats->stamina.Max);
    EXPECT_FLOAT_EQ(150, stats->stamina.Current);  // refilled
    // 150 / 60 = 2.5: the rate follows the new maximum, so a full refill still takes a minute.
    EXPECT_FLOAT_EQ(2.5f, stats->stamina.RegenPerSecond);

    auto* owner = engine::GameObject::Create("Player")->AddComponent<StaminaOwner>();
    owner->stats = stats.get();
    stats->stamina.Set(0);
    Frames(50, 0.02f);  // one second of physics steps
    EXPECT_NEAR(2.5f, stats->stamina.Current, 1e-3);
    // 3000 steps are 60 more seconds, 61 in all, so the refill would reach 152.5 if it did not
    // stop at the maximum.
    Frames(60 * 50, 0.02f);
    EXPECT_FLOAT_EQ(150, stats->stamina.Current);
}

TEST_F(StatsTest, UpdateStatsWithoutResetKeepsTheCurrentStaminaWithinTheNewMaximum) {
    auto stats = NewManager();
    StatsManager::SaveStat(StatsList::Stamina, 3);  // no instance yet: only stored
    stats->Init();
    EXPECT_FLOAT_EQ(250, stats->stamina.Current);
    stats->stamina.Set(180);

    StatsMas* row = upgrades->GetStatMas(StatsList::Stamina);
    // Writing the row directly leaves the store alone, so the new count can reach the stamina only
    // through UpdateStats. Four points select the fifth value, 300; the current 180 still fits and
    // is kept.
    row->SpentPoints = 4;
    stats->UpdateStats(false);
    EXPECT_FLOAT_EQ(300, stats->stamina.Max);
    EXPECT_FLOAT_EQ(180, stats->stamina.Current);
    EXPECT_FLOAT_EQ(5, stats->stamina.RegenPerSecond);
    // The maximum falls to 100, below the current 180, so the current value is cut to 100.
    row->SpentPoints = 0;
    stats->UpdateStats(false);
    EXPECT_FLOAT_EQ(100, stats->stamina.Max);
    EXPECT_FLOAT_EQ(100, stats->stamina.Current);
}

TEST_F(StatsTest, PlayerStatIsTheRowValueAtItsSpentPointsPlusTheItemBonus) {
    auto stats = NewManager();
    StatsManager::SaveStat(StatsList::Health, 2);
    stats->Init();
    EXPECT_FLOAT_EQ(140, stats->GetPlayerStat(StatsList::Health));
    // The bonus is added on top of the row value: 140 + 7 = 147.
    upgrades->GetStatMas(StatsList::Health)->bonusvalue = 7;
    EXPECT_FLOAT_EQ(147, stats->GetPlayerStat(StatsList::Health));
    EXPECT_FLOAT_EQ(1, stats->GetPlayerStat(StatsList::DrivingMaxSpeed));
    // Stats without a row read 0.
    EXPECT_FLOAT_EQ(0, stats->GetPlayerStat(StatsList::BulletsDefence));
    EXPECT_FLOAT_EQ(0, stats->GetPlayerStat(StatsList::none));
}

TEST_F(StatsTest, WithoutAnUpgradeTableEveryStatReadsZero) {
    // Built directly instead of through NewManager, so upgradeValues stays unset.
    StatsManager stats;
    stats.Init();
    EXPECT_FLOAT_EQ(0, stats.GetPlayerStat(StatsList::Stamina));
    EXPECT_FLOAT_EQ(100, stats.stamina.Max);  // a zero maximum is not taken
    EXPECT_FLOAT_EQ(0, stats.stamina.Current);
    EXPECT_FLOAT_EQ(0, stats.stamina.RegenPerSecond);
}

TEST_F(StatsTest, SpentPointsAreStoredUnderTheStatNameInTheProfileForm) {
    EXPECT_EQ(0, StatsManager::GetStat(StatsList::MeleeWeaponDamage));
    StatsManager::SaveStat(StatsList::Stamina, 2);
    // A stat that has no row is stored like the others, under its own name.
    StatsManager::SaveStat(StatsList::none, 1);
    EXPECT_EQ(R"({"$content":2,"$type":"System.Int32"})", StoredText("v1_3_Stamina"));
    EXPECT_EQ(R"({"$content":1,"$type":"System.Int32"})", StoredText("v1_3_none"));
    EXPECT_EQ(2, StatsManager::GetStat(StatsList::Stamina));
}

TEST_F(StatsTest, SpentPointsSurviveAReload) {
    testing_support::TempDir folder;
    const std::string path = folder.File("stats.sqlite");
    // Replaces the in-memory store with a file. Closing and reopening it below makes the second
    // read come from disk.
    engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path));
    StatsManager::SaveStat(StatsList::Health, 3);
    StatsManager::SaveStat(StatsList::Stamina, 5);
    engine::PlayerPrefs::Close();

    engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path));
    // Clears the row in the shared table, so the 3 expected below has to be loaded by Init.
    upgrades->GetStatMas(StatsList::Health)->SpentPoints = 0;
    auto stats = NewManager();
    stats->Init();
    EXPECT_EQ(3, upgrades->GetStatMas(StatsList::Health)->SpentPoints);
    EXPECT_EQ(5, upgrades->GetStatMas(StatsList::Stamina)->SpentPoints);
    EXPECT_FLOAT_EQ(160, stats->GetPlayerStat(StatsList::Health));
    EXPECT_FLOAT_EQ(400, stats->stamina.Max);
    engine::PlayerPrefs::Close();
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
}

TEST_F(StatsTest, AStoredPointCountOutsideTheRowIsHeldToItAndKept) {
    // A row of six values takes 0 to 5 points. The count 6 is the first one past the end, 9 is
    // well past it, and -2 lies below the start.
    struct Case {
        const char* stored;
        int32_t points;
        float stamina;
    } cases[] = {
        {R"({"$content":9,"$type":"System.Int32"})", 5, 400},
        {R"({"$content":6,"$type":"System.Int32"})", 5, 400},
        {R"({"$content":-2,"$type":"System.Int32"})", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Drops the messages of the previous case, so the error found below belongs to this one.
        Log::Clear();
        engine::PlayerPrefs::SetString("v1_3_Stamina", c.stored);
        auto stats = NewManager();
        stats->Init();
        EXPECT_EQ(c.points, upgrades->GetStatMas(StatsList::Stamina)->SpentPoints);
        EXPECT_FLOAT_EQ(c.stamina, stats->stamina.Max);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "StatsManager: the stored points of Stamina"));
        EXPECT_EQ(c.stored, StoredText("v1_3_Stamina"));  // the saved value is not overwritten
    }
}

TEST_F(StatsTest, ARowValueIsNeverReadOutsideTheRow) {
    StatsMas row = Row("Short", StatsList::SpecialStat1, {1, 2, 3});
    row.bonusvalue = 0.5f;
    struct Case {
        int32_t spent;
        float value;
    } cases[] = {{-1, 1.5f}, {0, 1.5f}, {2, 3.5f}, {3, 3.5f}, {1000, 3.5f}};
    // With values 1, 2, 3 and a bonus of 0.5, a count of -1 reads the first value (1.5) and 3 or
    // 1000 the last (3.5).
    for (const Case& c : cases) {
        row.SpentPoints = c.spent;
        EXPECT_FLOAT_EQ(c.value, row.ActualValue()) << c.spent;
    }
    // The most points is one less than the number of values, because the first value stands for no
    // points; an empty row gives 0, not -1.
    EXPECT_EQ(2, row.MaxPoints());
    row.values.clear();
    EXPECT_FLOAT_EQ(0.5f, row.ActualValue());
    EXPECT_EQ(0, row.MaxPoints());
}

TEST_F(StatsTest, TheFirstInitialisedManagerIsTheInstanceUntilItGoes) {
    EXPECT_EQ(nullptr, StatsManager::Instance());
    auto first = NewManager();
    auto second = NewManager();
    first->Init();
    second->Init();
    EXPECT_EQ(first.get(), StatsManager::Instance());
    {
        // The copy dies at the end of this block, and its destructor must not clear the instance
        // that the original holds.
        StatsManager copy(*first);  // a copy is never the instance
    }
    EXPECT_EQ(first.get(), StatsManager::Instance());

    // Only the instance is re-initialised by a save.
    second->stamina.Set(10);
    first->stamina.Set(10);
    StatsManager::SaveStat(StatsList::Stamina, 0);
    EXPECT_FLOAT_EQ(100, first->stamina.Current);
    EXPECT_FLOAT_EQ(10, second->stamina.Current);

    first.reset();
    EXPECT_EQ(nullptr, StatsManager::Instance());
    StatsManager::SaveStat(StatsList::Stamina, 1);  // nothing to re-initialise
    EXPECT_EQ(1, StatsManager::GetStat(StatsList::Stamina));
    // The second manager was initialised while the first held the place, and it does not move up
    // when the first goes. It takes the place by a new Init.
    second->Init();
    EXPECT_EQ(second.get(), StatsManager::Instance());
}
