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
            EXPECT_NE(nullptr, upgrades->GetStatMas(stat)) << name << ": " << engine::EnumName(stat);
            EXPECT_FALSE(icons->GetDefinition(stat).statShowName.empty()) << name << ": " << engine::EnumName(stat);
        }
    }
    EXPECT_EQ(0, Log::Count(LogLevel::Error));
    EXPECT_EQ(0, Log::Count(LogLevel::Warning));

    // Unupgraded, the player starts at the first value of each row.
    StatsManager stats;
    stats.upgradeValues = upgrades;
    EXPECT_FLOAT_EQ(100, stats.GetPlayerStat(StatsList::Health));
    EXPECT_FLOAT_EQ(1, stats.GetPlayerStat(StatsList::DrivingMaxSpeed));
}
