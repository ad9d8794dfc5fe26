/*
 * Checks how experience turns into levels, upgrade points and reports, and how the level-up effect
 * listens to it. AddExperience compares the stored counters with the requirement for the present
 * level, pays it, raises the level and repeats while enough is left. Each level-up reaches the
 * quest hub, where a recording sink notes it, and the OnLevelUpAction listeners. The requirement
 * is taken from the stored level when a manager is created, so tests set the counters before
 * creating one.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/GameManager.h"
#include "framework/LevelManager.h"
#include "framework/OnLevelUpEffectEnabler.h"
#include "missions/GameEventManager.h"
#include "tests/framework/PlayerInfoFixture.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

using T = PlayerInfoType;

// The fixture and the hub share this sink, so a test can read the reported levels, or clear them,
// while the hub goes on using it.
struct RecordingEvent : GameEventManager::GameEvent {
    std::vector<int> levels;
    void GetLevelEvent(int level) override { levels.push_back(level); }
};

// Counters, the quest hub with a recording sink, and a level manager made after the counters.
class LevelManagerTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        // The switch is static, so it is put back both before and after a test.
        GameManager::ShowDebugs = false;
        counters = &CreateManager();
        auto* hub = engine::GameObject::Create("Events")->AddComponent<GameEventManager>();
        hub->Event = events;
    }
    void TearDown() override {
        GameManager::ShowDebugs = false;
        PlayerInfoFixture::TearDown();
    }

    // Scene values are set before the creation hooks, as the scene builder does.
    LevelManager& CreateLevels(int32_t expForFirstLevel = 1000, float percent = 0.1f) {
        // While activation is held, adding the component does not run its creation hooks, which
        // would otherwise work out the first requirement from the default values.
        world().HoldActivation();
        auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
        levels->ExpForFirstLevel = expForFirstLevel;
        levels->PercenOfExpForNextLevel = percent;
        world().ReleaseActivation();
        // Each manager gets its own listener, all counting into the same number; a test that makes
        // several sets the count back and destroys the old manager.
        levels->OnLevelUpAction.Add([this] { ++levelUps; });
        return *levels;
    }

    PlayerInfoManager* counters = nullptr;
    std::shared_ptr<RecordingEvent> events = std::make_shared<RecordingEvent>();
    int levelUps = 0;
};

TEST_F(LevelManagerTest, RequirementCurveGrowsTenPercentPerLevel) {
    LevelManager& levels = CreateLevels();
    // The fraction is dropped at each level, not just at the end: 1331 grows to 1464.1, kept as
    // 1464, then 1610, 1771, 1948, 2142, 2356 and 2591 at level 10. A single power of 1.1 would
    // give 2593 there.
    const std::pair<int32_t, int32_t> need[] = {{0, 1000},  {1, 1100},  {2, 1210},  {3, 1331},
                                                {4, 1464},  {10, 2591}, {20, 6715}, {50, 117087}};
    for (auto [level, expected] : need) EXPECT_EQ(levels.CalculateExpForLvl(level, 1000), expected) << "level " << level;
    EXPECT_EQ(levels.CalculateExpForLvl(0, 777), 777);
    EXPECT_EQ(levels.ExpForNextLevel, 1100) << "created at level 1";
}

TEST_F(LevelManagerTest, TheRequirementFollowsTheStoredLevelWhenCreated) {
    // Stored before creation, since the new manager reads it then.
    PlayerInfoManager::SetLevel(4);
    EXPECT_EQ(CreateLevels().ExpForNextLevel, 1464);
}

struct GainCase {
    const char* name;
    int32_t vip;
    int32_t exp;
    bool useVip;
    int32_t level;
    int32_t experience;
    std::vector<int> reported;
};

TEST_F(LevelManagerTest, ExperienceRaisesLevelsAndCountsFromZeroInEach) {
    // In the VIP case 1000 counts as 1400, and paying 1100 leaves 300. Were the bonus applied
    // again to the surplus, 420 would remain.
    const GainCase cases[] = {
        {"just enough", 0, 1100, false, 2, 0, {2}},
        {"one short", 0, 1099, false, 1, 1099, {}},
        {"3000 crosses two levels", 0, 3000, false, 3, 690, {2, 3}},  // 3000 - 1100 - 1210
        {"VIP 2 makes 1000 count as 1400; the surplus gets no second bonus", 2, 1000, true, 2, 300, {2}},
        {"VIP ignored when not asked", 2, 1000, false, 1, 1000, {}},
    };
    // The counters outlive a manager, so each case starts them afresh before creating its own.
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerInfoManager::SetLevel(1);
        PlayerInfoManager::SetExperience(0);
        PlayerInfoManager::SetUpgradePoints(0);
        PlayerInfoManager::SetVipLevel(c.vip);
        events->levels.clear();
        levelUps = 0;
        LevelManager& levels = CreateLevels();

        levels.AddExperience(c.exp, c.useVip);

        EXPECT_EQ(PlayerInfoManager::Level(), c.level);
        EXPECT_EQ(PlayerInfoManager::Experience(), c.experience);
        EXPECT_EQ(PlayerInfoManager::UpgradePoints(), c.level - 1) << "one point per level";
        EXPECT_EQ(events->levels, c.reported);
        EXPECT_EQ(levelUps, static_cast<int>(c.reported.size()));
        EXPECT_EQ(levels.ExpForNextLevel, levels.CalculateExpForLvl(c.level, 1000));
        // Removed at once, not at the end of the frame, so the next case does not run beside an
        // old manager.
        engine::DestroyImmediate(&levels.gameObject());
    }
}

TEST_F(LevelManagerTest, AtTheTopLevelEveryCrossingStillPaysAPointAndReports) {
    PlayerInfoManager::SetLevel(50);
    PlayerInfoManager::SetExperience(117000);
    PlayerInfoManager::SetUpgradePoints(10);
    LevelManager& levels = CreateLevels();
    ASSERT_EQ(levels.ExpForNextLevel, 117087);

    // 117000 and 100 make 117100; paying 117087 leaves 13. The level stays at 50, yet the point,
    // the report and the listener call still come.
    levels.AddExperience(100, false);

    EXPECT_EQ(PlayerInfoManager::Level(), 50);
    EXPECT_EQ(PlayerInfoManager::Experience(), 13);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 11);
    EXPECT_EQ(events->levels, (std::vector<int>{50}));
    EXPECT_EQ(levelUps, 1);
}

TEST_F(LevelManagerTest, AGainAboveTheExperienceCapIsCutBeforeLevelling) {
    LevelManager& levels = CreateLevels();
    // No fixed result is written down: a gain of 2000000 has to end exactly where 1000000 does,
    // which shows that the surplus is lost before any level is paid.
    levels.AddExperience(2000000, false);
    const int32_t level = PlayerInfoManager::Level(), experience = PlayerInfoManager::Experience();

    PlayerInfoManager::SetLevel(1);
    PlayerInfoManager::SetExperience(0);
    // The first manager still holds the requirement of the level it reached, so a fresh one is
    // made after the counters are reset.
    engine::DestroyImmediate(&levels.gameObject());
    CreateLevels().AddExperience(1000000, false);

    EXPECT_EQ(PlayerInfoManager::Level(), level);
    EXPECT_EQ(PlayerInfoManager::Experience(), experience);
}

struct BadCurve {
    const char* name;
    int32_t expForFirstLevel;
    float percent;
    int32_t level;       // after adding 5 at level 1
    int32_t experience;
};

TEST_F(LevelManagerTest, ARequirementOfZeroOrLessEndsTheLoopWithAnError) {
    // A requirement of zero would be met by any amount and the loop would not end. A percentage of
    // -1 takes 1000 to 0 at level 1, and doubling 2000000000 gives 4000000000, past the int32
    // limit. In the last case 3 halves to 1.5, cut to 1, which is paid from 5 and leaves 4 at
    // level 2, where the next halving gives 0.
    const BadCurve cases[] = {
        {"no base", 0, 0.1f, 1, 5},
        {"negative base", -5, 0.1f, 1, 5},
        {"shrinking to zero", 1000, -1.0f, 1, 5},
        {"beyond int32", 2000000000, 1.0f, 1, 5},
        {"reaching zero after one level", 3, -0.5f, 2, 4},  // need(1) = 1, need(2) = 0
    };
    for (const BadCurve& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the error found below belongs to this case.
        engine::Log::Clear();
        PlayerInfoManager::SetLevel(1);
        PlayerInfoManager::SetExperience(0);
        LevelManager& levels = CreateLevels(c.expForFirstLevel, c.percent);

        levels.AddExperience(5, false);

        EXPECT_EQ(PlayerInfoManager::Level(), c.level);
        EXPECT_EQ(PlayerInfoManager::Experience(), c.experience);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "LevelManager: the experience needed"));
        engine::DestroyImmediate(&levels.gameObject());
    }
}

TEST_F(LevelManagerTest, WithoutTheQuestHubTheLevelUpStillCompletes) {
    engine::DestroyImmediate(engine::GameObject::Find("Events"));
    LevelManager& levels = CreateLevels();

    // The same gain as with the hub, with the same level and rest: a missing hub costs the report
    // and an error line, nothing more.
    levels.AddExperience(3000, false);

    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    EXPECT_EQ(PlayerInfoManager::Experience(), 690);
    EXPECT_EQ(levelUps, 2);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "GameEventManager is not initialized"));
}

TEST_F(LevelManagerTest, TheDebugSwitchLogsEachNewLevel) {
    LevelManager& levels = CreateLevels();
    // Raises level 1 to 2 silently; the next call, with the switch on, logs level 3.
    levels.LevelUp();
    EXPECT_FALSE(engine::Log::Contains("new lvl: "));
    GameManager::ShowDebugs = true;
    levels.LevelUp();
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "new lvl: 3"));
}

TEST_F(LevelManagerTest, TheEffectShowsOnLevelUpUnlessThePlayerDrives) {
    LevelManager& levels = CreateLevels();
    auto* interactions = engine::GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
    auto* effect = engine::GameObject::Create("Effect");

    // Held so that the effect is assigned before the creation hook runs, which is the hook that
    // hides it.
    world().HoldActivation();
    auto* enabler = engine::GameObject::Create("Player")->AddComponent<OnLevelUpEffectEnabler>();
    enabler->Effect = engine::Ref<engine::GameObject>(effect);
    world().ReleaseActivation();
    EXPECT_FALSE(effect->ActiveSelf()) << "hidden when created";

    // Read at the moment of the level-up: the same listener stays quiet now and shows the effect
    // once the flag is off.
    interactions->inVehicle = true;
    levels.LevelUp();
    EXPECT_FALSE(effect->ActiveSelf());

    interactions->inVehicle = false;
    levels.LevelUp();
    EXPECT_TRUE(effect->ActiveSelf());

    // Hidden by hand so that the last level-up would visibly bring it back if the destroyed
    // listener were still called.
    effect->SetActive(false);
    engine::DestroyImmediate(&enabler->gameObject());
    levels.LevelUp();
    EXPECT_FALSE(effect->ActiveSelf()) << "no longer listening";
    EXPECT_EQ(levels.OnLevelUpAction.Count(), 1u) << "only the test's own listener is left";
}

}  // namespace
