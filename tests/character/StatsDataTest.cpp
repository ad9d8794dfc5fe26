/*
 * Loads the shipped upgrade, icon and group lists and checks them against each other, then parses
 * a small broken list from text. The logger is part of the result: the shipped data must load with
 * no error or warning, and the broken text must give exactly one error.
 */
#include <string>

#include "character/StatsManager.h"
#include "engine/core/Log.h"
#include "framework/BaseListScriptable.h"
#include "character/StatIconList.h"
#include "character/UpgradeGroup.h"
#include "character/UpgradeList.h"
#include "tests/support/WorldFixture.h"

using engine::Log;
using engine::LogLevel;

namespace {
class StatsDataTest : public testing_support::WorldTest {};
}  // namespace

// The shipped upgrade data: every row has its six values, every grouped stat has a row and an icon.
TEST_F(StatsDataTest, TheShippedUpgradeListsAreComplete) {
    auto upgrades = ListAssets::Load<UpgradeList>("Lists/UpgradeList");
    auto icons = ListAssets::Load<StatIconList>("Lists/StatIconList");
    ASSERT_GT(upgrades->Count(), 0);
    for (const StatsMas& row : *upgrades) {
        EXPECT_EQ(6u, row.values.size()) << row.name;
        EXPECT_EQ(0, row.SpentPoints) << row.name;
        EXPECT_NE(StatsList::none, row.stat) << row.name;
    }
    for (const char* name : {"Lists/UpgradeGroupBody", "Lists/UpgradeGroupCombat", "Lists/UpgradeGroupDriving",
                             "Lists/UpgradeGroupFlight"}) {
        auto group = ListAssets::Load<UpgradeGroup>(name);
        EXPECT_GT(group->Count(), 0) << name;
        EXPECT_FALSE(group->m_Icon.empty()) << name;
        for (StatsList stat : *group) {
            // A group holds only stat ids, so each one has to be found in the two other lists.
            EXPECT_NE(nullptr, upgrades->GetStatMas(stat)) << name << ": " << engine::EnumName(stat);
            EXPECT_FALSE(icons->GetDefinition(stat).statShowName.empty()) << name << ": " << engine::EnumName(stat);
        }
    }
    EXPECT_EQ(0, Log::Count(LogLevel::Error));
    EXPECT_EQ(0, Log::Count(LogLevel::Warning));

    // Unupgraded, the player starts at the first value of each row.
    StatsManager stats;
    // The upgrade list must be set before stats are asked for, since the values come from its
    // rows.
    stats.upgradeValues = upgrades;
    EXPECT_FLOAT_EQ(100, stats.GetPlayerStat(StatsList::Health));
    EXPECT_FLOAT_EQ(1, stats.GetPlayerStat(StatsList::DrivingMaxSpeed));
}

TEST_F(StatsDataTest, UpgradeValuesThatAreNotNumbersReadAsZeroWithOneError) {
    // Clearing first makes the count at the end belong to this parse alone.
    Log::Clear();
    auto list = ListAssets::FromText<UpgradeList>(
        R"({"m_Details":[{"name":"Health","stat":"Health","values":[100,"NaN",140,"Infinity",180,200],"bonusvalue":"-Infinity"},
                         {"name":"Stamina","stat":"Stamina","values":[1,2,3,4,5,6]}]})",
        "test");
    ASSERT_EQ(list->Count(), 2);
    const StatsMas* health = list->GetStatMas(StatsList::Health);
    ASSERT_NE(health, nullptr);
    // Bad entries become 0 in place rather than being dropped, so 140 stays at index 2 and the row
    // keeps its six values.
    EXPECT_EQ(health->values, (std::vector<float>{100, 0, 140, 0, 180, 200}));
    EXPECT_EQ(health->bonusvalue, 0);
    EXPECT_EQ(list->GetStatMas(StatsList::Stamina)->values[5], 6);
    // Three bad values, two in the list and the bonus, share one error.
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}
