/*
 * Checks that one reset call wipes state held outside a World. A table pairs a lambda that soils
 * one piece of state with a predicate that tells whether it reads as new. One test walks the table
 * with a reset after each row; another soils every row at once and goes through the fixture's
 * TearDown and SetUp. The last test follows a manager's registration across a reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/EntityManager.h"
#include "character/StatsManager.h"
#include "weapons/SuperKick.h"
#include "controls/InputWrapper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/WallClock.h"
#include "framework/GameCurrency.h"
#include "framework/GameManager.h"
#include "framework/Preferences.h"
#include "framework/QualityManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/ShopManager.h"
#include "ui/UIGame.h"
#include "camera/ScreenEffects.h"

namespace {

// What a test leaves behind in an object that outlives its World, and how a fresh process reads.
struct Leftover {
    std::string name;
    // Must move the state to a value that `fresh` rejects: the crosshatch row writes 5 where
    // `fresh` wants 2.
    std::function<void()> dirty;
    // Most rows compare with a literal start value, so changing a default, such as level 1 or
    // shader level 900, means changing its row too.
    std::function<bool()> fresh;
};

std::vector<Leftover> Leftovers() {
    return {
        {"entity manager listeners",
         [] { EntityManager::Instance().PlayerKillEvent.Add([](HitEntity*) {}); },
         [] { return EntityManager::Instance().PlayerKillEvent.Count() == 0; }},
        {"offline device",
         [] { engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable); },
         [] { return engine::Application::InternetReachability() == engine::Application::Reachability::ViaLocalArea; }},
        {"test clock source",
         [] { engine::WallClock::SetNowSource([] { return int64_t{42}; }); },
         [] { return engine::WallClock::UtcNowTicks() != 42; }},
        {"saved level", [] { Preferences::Instance().SetLevel(7); }, [] { return Preferences::Instance().Level() == 1; }},
        {"coin count", [] { GameCurrency::Instance().SetCurrency(500); }, [] { return GameCurrency::Instance().Currency() == 0; }},
        {"open shop", [] { ShopManager::shopOpen = true; }, [] { return !ShopManager::shopOpen; }},
        {"item bonuses", [] { StatsManager::ItemBonuses[1] = 5.0f; }, [] { return StatsManager::ItemBonuses.empty(); }},
        {"kick under way", [] { SuperKick::isInKickState = true; }, [] { return !SuperKick::isInKickState; }},
        {"current level", [] { MApplication::CurrentLevel = 4; }, [] { return MApplication::CurrentLevel == 1; }},
        {"shader level", [] { QualityManager::m_ShaderLod = 100; }, [] { return QualityManager::m_ShaderLod == 900; }},
        {"resource override",
         [] { engine::Resources::SetOverride("Shop/Items.json", "[]"); },
         [] { return engine::Resources::LoadText("Shop/Items.json") != "[]"; }},
        {"mobile input", [] { InputWrapper::Mobile = true; }, [] { return !InputWrapper::Mobile; }},
        {"debug drawing", [] { GameManager::ShowDebugs = true; }, [] { return !GameManager::ShowDebugs; }},
        {"crosshatch width",
         [] { PostEffectDrawingCrosshatch::ChangeWidth = 5; },
         [] { return PostEffectDrawingCrosshatch::ChangeWidth == 2; }},
        {"log", [] { engine::Log::Error("left over"); }, [] { return engine::Log::Entries().empty(); }},
    };
}

// Every object a test may dirty goes back to a fresh start through the one reset, so no test
// sees what the one before it left (a listener of a destroyed object, an offline device...).
TEST(ProcessState, ResetPutsEveryProcessWideObjectBackToAFreshStart) {
    // Gives the first row the same clean start that later rows get from the reset inside the loop.
    testing_support::ResetProcessState();
    for (const Leftover& leftover : Leftovers()) {
        SCOPED_TRACE(leftover.name);
        leftover.dirty();
        // Guards against an empty pass: if `dirty` changed nothing, the check after the reset
        // would hold even with a reset that does nothing.
        ASSERT_FALSE(leftover.fresh()) << "the case does not dirty anything";
        testing_support::ResetProcessState();
        EXPECT_TRUE(leftover.fresh());
    }
}

// The world fixture starts each test from that fresh process.
class WorldFixtureProcessState : public testing_support::WorldTest {};

TEST_F(WorldFixtureProcessState, EachTestStartsFromAFreshProcess) {
    for (const Leftover& leftover : Leftovers()) leftover.dirty();
    // The framework has already run SetUp and will run TearDown after the body, so this order
    // keeps the two paired.
    TearDown();
    SetUp();
    for (const Leftover& leftover : Leftovers()) {
        SCOPED_TRACE(leftover.name);
        // EXPECT lets the loop go on, so one run names every row that stayed dirty.
        EXPECT_TRUE(leftover.fresh());
    }
}

// The per-process managers answer through their one registry slot, made on first use.
TEST(ProcessState, PlainManagersAreRegisteredOnFirstUseAndDroppedByTheReset) {
    testing_support::ResetProcessState();
    // Has to come before the first Instance() call, which registers the manager.
    EXPECT_FALSE(EntityManager::IsInitialized());
    EntityManager& first = EntityManager::Instance();
    EXPECT_TRUE(EntityManager::IsInitialized());
    EXPECT_EQ(&EntityManager::Instance(), &first);
    // `first` must not be used after this, since the manager it refers to has been dropped.
    testing_support::ResetProcessState();
    // Asks IsInitialized() because Instance() would itself register a manager again.
    EXPECT_FALSE(EntityManager::IsInitialized());
}

}  // namespace
