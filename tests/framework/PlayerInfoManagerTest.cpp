/*
 * Checks how the manager loads, limits, raises and saves its counters. They are read from the
 * store when a manager is created, so tests seed first and create afterwards. A change then passes
 * the optional VIP bonus, is limited to the counter's range without wrapping, and is written out
 * at once only if the value has risen far enough above the last saved mark; pausing and quitting
 * write everything. The static setters act on the current manager.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "tests/framework/PlayerInfoFixture.h"

namespace {

using T = PlayerInfoType;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

class PlayerInfoManagerTest : public PlayerInfoFixture {};

TEST_F(PlayerInfoManagerTest, FreshStoreLoadsEveryCounterAtItsStartAndWritesIt) {
    PlayerInfoManager& m = CreateManager();
    EXPECT_EQ(PlayerInfoManager::Instance(), &m);
    // Walks the enum's own member list, so a counter added later is checked too; a start other
    // than 0 has to be named here.
    for (auto& [name, type] : engine::SerialEnum<PlayerInfoType>::Members) {
        const int32_t start = type == T::LvL ? 1 : 0;
        EXPECT_EQ(m.GetInfoValue(type), start) << name;
        ASSERT_TRUE(IsStored(type)) << name;
        EXPECT_EQ(Stored(type), start) << name;
    }
    // Compares the raw text, since a changed key or wrapper would leave values already stored
    // unread.
    EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_MoneyPlayerInfo"), R"({"$content":0,"$type":"System.Int32"})");
    EXPECT_EQ(m.GetMaxValue(T::Money), 2147000000);
    EXPECT_EQ(m.GetMaxValue(T::LvL), 50);
}

TEST_F(PlayerInfoManagerTest, StoredValuesLoadClampedToTheirRange) {
    Seed(T::LvL, 0);
    Seed(T::VipLvL, 9);
    Seed(T::Money, 1234);
    Seed(T::TotalSpentMoney, -5000000);
    PlayerInfoManager& m = CreateManager();
    EXPECT_EQ(m.GetInfoValue(T::LvL), 1);
    EXPECT_EQ(m.GetInfoValue(T::VipLvL), 5);
    EXPECT_EQ(m.GetInfoValue(T::Money), 1234);
    EXPECT_EQ(m.GetInfoValue(T::TotalSpentMoney), -1000000);
    // Loading clamps in memory only; the stored value stays until the counter is saved.
    EXPECT_EQ(Stored(T::LvL), 0);
}

TEST_F(PlayerInfoManagerTest, UnreadableStoredCounterStartsAtItsStartWithALoggedError) {
    // Valid JSON of the wrong shape, while the next is no JSON at all. Both fall back to 0 with an
    // error naming the key, and neither keeps the level from loading.
    engine::PlayerPrefs::SetString("v1_3_GemsPlayerInfo", "[1,2]");
    engine::PlayerPrefs::SetString("v1_3_MoneyPlayerInfo", "not json");
    Seed(T::LvL, 7);
    PlayerInfoManager& m = CreateManager();
    EXPECT_EQ(m.GetInfoValue(T::Gems), 0);
    EXPECT_EQ(m.GetInfoValue(T::Money), 0);
    EXPECT_EQ(m.GetInfoValue(T::LvL), 7);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "v1_3_GemsPlayerInfo"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "v1_3_MoneyPlayerInfo"));
}

struct ClampCase {
    const char* name;
    PlayerInfoType type;
    int32_t before;
    std::function<void(PlayerInfoManager&)> act;
    int32_t expected;
};

TEST_F(PlayerInfoManagerTest, CountersStayWithinTheirLimits) {
    // The expected values tell saturation from wrapping. 2146000000 + 2147483647 is 4293483647,
    // which wraps to -1483649 in 32 bits and would be limited to 0 instead of 2147000000.
    const ClampCase cases[] = {
        {"coins reach the money maximum", T::Money, 2146999500, [](auto& m) { m.ChangeInfoValue(T::Money, 1000, false); },
         2147000000},
        {"level stops at 50", T::LvL, 1, [](auto&) { PlayerInfoManager::SetLevel(51); }, 50},
        {"level never below 1", T::LvL, 5, [](auto&) { PlayerInfoManager::SetLevel(0); }, 1},
        {"coins never below 0", T::Money, 100, [](auto&) { PlayerInfoManager::SetMoney(-5); }, 0},
        {"gems stop at a million", T::Gems, 10, [](auto& m) { m.ChangeInfoValue(T::Gems, 2000000, false); }, 1000000},
        {"VIP stops at 5", T::VipLvL, 0, [](auto&) { PlayerInfoManager::SetVipLevel(9); }, 5},
        {"spent total goes down to minus a million", T::TotalSpentMoney, 0, [](auto& m) { m.AddSpendMoney(-2000000); },
         -1000000},
        // Without saturation these wrap around the int32 range and land at the wrong limit.
        {"a gain past int32 saturates at the maximum", T::Money, 2146000000,
         [](auto& m) { m.ChangeInfoValue(T::Money, kIntMax, false); }, 2147000000},
        {"a loss past int32 saturates at the minimum", T::TotalSpentMoney, -500000,
         [](auto& m) { m.AddSpendMoney(kIntMin); }, -1000000},
        {"setting far below the value", T::Money, 2147000000, [](auto&) { PlayerInfoManager::SetMoney(kIntMin); }, 0},
        {"spending a huge negative cost", T::TotalSpentMoney, 500000, [](auto& m) { m.AddSpendMoney(kIntMax); },
         1000000},
        {"a VIP-raised gain past int32", T::Experience, 0,
         [](auto& m) {
             // Set first, because the bonus uses the level held at the time of the change; at 5 it
             // doubles an experience gain.
             PlayerInfoManager::SetVipLevel(5);
             m.ChangeInfoValue(T::Experience, kIntMax, true);
         },
         1000000},
        {"a VIP-raised coin gain past int32", T::Money, 2000000000,
         [](auto& m) {
             PlayerInfoManager::SetVipLevel(5);
             // Half is added at level 5, so the gain alone is 3000000000, past int32 before it
             // even meets the balance.
             m.ChangeInfoValue(T::Money, 2000000000, true);
         },
         2147000000},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case, or counters stored by one case could be loaded by the next.
        engine::PlayerPrefs::UseInMemory();
        Seed(c.type, c.before);
        PlayerInfoManager& m = CreateManager();
        ASSERT_EQ(m.GetInfoValue(c.type), c.before);
        c.act(m);
        EXPECT_EQ(m.GetInfoValue(c.type), c.expected);
        // Destroyed at once so the next manager becomes Instance; as a second one it would remove
        // itself, and the static setters would reach the old one.
        engine::DestroyImmediate(&m.gameObject());
    }
}

struct VipCase {
    int32_t vip;
    PlayerInfoType type;
    int32_t amount;
    // Equals amount plus bonus in each case below, with both truncated toward zero: -7 at 30 %
    // gives -9.1 and -2.1, so -9 and -2.
    int32_t gain;   // what ChangeInfoValue with the bonus adds
    int32_t bonus;  // GetVipAmount
};

TEST_F(PlayerInfoManagerTest, VipBonusRaisesTheAmountByRateTimesLevelPercent) {
    const VipCase cases[] = {
        {3, T::Money, 100, 130, 30},           // 10 % per level
        {5, T::Experience, 100, 200, 100},     // 20 % per level
        {2, T::Experience, 1000, 1400, 400},
        {3, T::Money, -100, -130, -30},        // a negative amount grows as well
        {1, T::Money, 7, 7, 0},                // 7.7 truncated toward zero
        {3, T::Money, -7, -9, -2},             // -9.1 truncated toward zero
        {5, T::Gems, 10, 10, 0},               // 1 % per level
        {0, T::Experience, 555, 555, 0},
        {5, T::TotalSpentMoney, 100, 100, 0},  // no bonus on the spent total
    };
    PlayerInfoManager& m = CreateManager();
    for (const VipCase& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.type)) + " VIP " + std::to_string(c.vip) + " amount " +
                     std::to_string(c.amount));
        m.SetInfoValue(T::VipLvL, c.vip);
        // A start well inside the range keeps the limits out of the result. With VIP 3 and -7
        // coins the value goes from 1000 to 991 with the bonus, then to 984 without it.
        m.SetInfoValue(c.type, 1000);
        EXPECT_EQ(m.GetVipAmount(c.type, c.amount), c.bonus);
        m.ChangeInfoValue(c.type, c.amount, true);
        EXPECT_EQ(m.GetInfoValue(c.type), 1000 + c.gain);
        EXPECT_EQ(m.GetInfoItem(c.type).lastValueChange, c.gain);
        m.ChangeInfoValue(c.type, c.amount, false);
        EXPECT_EQ(m.GetInfoValue(c.type), 1000 + c.gain + c.amount);
    }
    m.SetInfoValue(T::VipLvL, 3);
    // A percentage, not a factor: 3 levels at 10 % give 30. A level passed as the second argument
    // replaces the current one, so 2 at 20 % gives 40.
    EXPECT_FLOAT_EQ(m.GetVipMult(T::Money), 30.0f);
    EXPECT_FLOAT_EQ(m.GetVipMult(T::Experience, 2), 40.0f);
    // A setter never applies the bonus.
    PlayerInfoManager::SetMoney(5000);
    EXPECT_EQ(PlayerInfoManager::Money(), 5000);
}

TEST_F(PlayerInfoManagerTest, VipAmountSaturatesInsteadOfWrapping) {
    PlayerInfoManager& m = CreateManager();
    m.SetInfoValue(T::VipLvL, 5);
    // At level 5 the experience bonus equals the amount. Single precision rounds kIntMax up to
    // 2147483648, one past int32, so the conversion back has to saturate.
    EXPECT_EQ(m.GetVipAmount(T::Experience, kIntMax), kIntMax);
    EXPECT_EQ(m.GetVipAmount(T::Experience, kIntMin), kIntMin);
    EXPECT_EQ(m.GetVipAmount(T::Money, kIntMax), 1073741824);  // 50 % in single precision
}

TEST_F(PlayerInfoManagerTest, ARiseSavesOnceItReachesTheThreshold) {
    PlayerInfoManager& m = CreateManager();
    PlayerInfoManager::SetMoney(5000);
    EXPECT_EQ(Stored(T::Money), 5000);
    // The rise counts from the last saved 5000, not from the previous change: 600 is short of
    // 1000, and the 400 that follows completes it.
    m.ChangeInfoValue(T::Money, 600, false);
    EXPECT_EQ(Stored(T::Money), 5000) << "a rise below the threshold is not saved";
    m.ChangeInfoValue(T::Money, 400, false);
    EXPECT_EQ(Stored(T::Money), 6000) << "the rise reached 1000";
    // Gems save on every rise.
    m.ChangeInfoValue(T::Gems, 1, false);
    EXPECT_EQ(Stored(T::Gems), 1);
}

TEST_F(PlayerInfoManagerTest, AFallWaitsForTheNextFullSave) {
    PlayerInfoManager& m = CreateManager();
    PlayerInfoManager::SetMoney(5000);
    m.ChangeInfoValue(T::Money, -3000, false);
    EXPECT_EQ(Stored(T::Money), 5000);
    world().SetApplicationPause(false);
    EXPECT_EQ(Stored(T::Money), 5000) << "no save on resume";
    world().SetApplicationPause(true);
    EXPECT_EQ(Stored(T::Money), 2000);
    // The full save leaves the threshold mark where it was: +1000 is still 2000 below it.
    m.ChangeInfoValue(T::Money, 1000, false);
    EXPECT_EQ(Stored(T::Money), 2000);
    EXPECT_EQ(m.GetInfoItem(T::Money).lastSavedValue, 5000);
}

TEST_F(PlayerInfoManagerTest, TheThresholdAfterLoadingCountsFromTheStartValue) {
    Seed(T::Money, 5000);
    PlayerInfoManager& m = CreateManager();
    // Loading leaves the mark at the start value 0, so 5001 is already more than 1000 above it and
    // a rise of 1 saves.
    m.ChangeInfoValue(T::Money, 1, false);
    EXPECT_EQ(Stored(T::Money), 5001);
}

TEST_F(PlayerInfoManagerTest, QuittingSavesEveryCounter) {
    PlayerInfoManager& m = CreateManager();
    // One short of the threshold, so it stays in memory until quitting.
    m.ChangeInfoValue(T::Money, 999, false);
    m.ChangeInfoValue(T::Experience, 500, false);
    ASSERT_EQ(Stored(T::Money), 0);
    world().NotifyQuit();
    EXPECT_EQ(Stored(T::Money), 999);
    EXPECT_EQ(Stored(T::Experience), 500);
}

TEST_F(PlayerInfoManagerTest, StaticCountersWithoutAManagerRaiseAClearError) {
    EXPECT_EQ(PlayerInfoManager::Instance(), nullptr);
    try {
        (void)PlayerInfoManager::Money();
        // FAIL records the failure and returns from the test, so the handler below does not take
        // it for the expected error.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PlayerInfoManager is not initialized");
    }
}

}  // namespace
