#pragma once
#include <cstdint>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/persist/WallClock.h"
#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/FirebaseManager.h"
#include "services/InterestitialsManager.h"
#include "services/Quillora.h"
#include "services/RVManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

namespace ads_test {

// A headless World with the game's scene chain, an in-memory store and a hand-set calendar clock
// (2024-03-14 10:00 UTC, local = UTC) that only the test moves.
class AdsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
        content::SkipFirstStartCheck();  // the start-up goes on to the menu, not the device check
        engine::WallClock::SetFixedOffsetMinutes(0);
        now_ = engine::DateTime::FromParts(2024, 3, 14, 10, 0, 0, 0, engine::DateTimeKind::Utc)->ticks;
        engine::WallClock::SetNowSource([this] { return now_; });
        engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalArea);
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::WallClock::SetNowSource({});
        engine::WallClock::SetFixedOffsetMinutes(std::nullopt);
        engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalArea);
        testing_support::ResetProcessState();
    }
    void AdvanceWallClock(double seconds) { now_ += static_cast<int64_t>(seconds * engine::DateTime::TicksPerSecond); }
    engine::services::ServiceHub& Hub() { return engine::services::ServiceHub::Get(); }
    engine::Scene Active() { return world().Scenes().GetActiveScene(); }

    // The start-up scene until the menu has initialised the ads side, then the game with the
    // first ads loaded.
    Quillora& StartGame() {
        world().Scenes().LoadScene(content::kStartupScene);
        Seconds(1);
        EXPECT_EQ(Active().Name(), content::kMenuScene);
        world().Scenes().LoadScene(content::kGameScene);
        Seconds(1);
        Quillora* facade = Quillora::Instance();
        EXPECT_EQ(Active().Name(), content::kGameScene);
        EXPECT_TRUE(facade && facade->isSDKInitialized());
        return *facade;
    }

    int64_t now_ = 0;
};

}  // namespace ads_test
