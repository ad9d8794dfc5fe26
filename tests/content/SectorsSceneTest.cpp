// The game scene streams its loose props by sector and starts the open world.
#include <gtest/gtest.h>

#include "city/ModeSpawners.h"
#include "city/TrafficManager.h"
#include "content/CityBuilder.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "framework/GameManager.h"
#include "framework/Preferences.h"
#include "framework/PseudoDynamicObject.h"
#include "framework/SectorManager.h"
#include "framework/StashManager.h"
#include "missions/GameEventManager.h"
#include "services/Quillora.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "weapons/ObjectRespawner.h"

namespace {
using engine::GameObject;

// Clears the process-wide state before the world is built, so one test's settings don't reach the
// next. The scenes are only registered here; each test loads its own, since zombie mode has to be
// set before the game scene loads.
class SectorsSceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
    }
};

TEST_F(SectorsSceneTest, PropsOutsideTheViewersBlockAreStashedAndTheOpenWorldRuns) {
    world().Scenes().LoadScene(content::kGameScene);
    Frames(1, 0.02f);
    SectorManager& sectors = SectorManager::Instance();
    GameObject* props = &GameObject::Find(content::kCityRoot)->transform().Find("Props")->gameObject();
    ASSERT_NE(props, nullptr);
    int active = 0, total = 0;
    // Inactive children are included on purpose: the stashed props are switched off and would
    // otherwise be missing from both the total and the comparison.
    for (PseudoDynamicObject* p : props->GetComponentsInChildren<PseudoDynamicObject>(true)) {
        ++total;
        const bool inBlock = sectors.IsInActiveSector(p->transform().Position());
        EXPECT_EQ(p->gameObject().ActiveSelf(), inBlock) << p->gameObject().Name();
        active += p->gameObject().ActiveSelf();
    }
    ASSERT_GT(total, 0);
    EXPECT_GT(active, 0);
    // Fewer than a quarter may be active, in whole numbers: with 10 props the limit is 2, so one
    // may be on. As at least one has to be active too, the scene needs 8 props or more to pass.
    EXPECT_LT(active, total / 4);
    const size_t respawners = engine::FindObjectsOfType<ObjectRespawner>(true).size();  // the collectibles' points
    EXPECT_GT(respawners, 0u);
    // The stash holds exactly the props and the respawners, inactive ones counted; anything else
    // handed to it in this scene breaks the sum.
    EXPECT_EQ(StashManager::Instance()->ManagedCount(), static_cast<size_t>(total) + respawners);

    GameManager* modes = GameManager::Instance();
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->CurrentGameModeExtras(), nullptr);
    const auto& sent = Quillora::Instance()->SentEvents();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "OpenWorldMode_Started"), sent.end());
    EXPECT_TRUE(GameEventManager::Instance().QuestsShown());
    // About 205 steps of 0.02 seconds pass before the traffic limits are read, so they are checked
    // as they stand once the mode has been running for a while.
    Seconds(4.1f, 0.02f);
    EXPECT_EQ(TrafficManager::Instance().MaxCountVehicles, 4);
    EXPECT_EQ(TrafficManager::Instance().MaxCountPedestrians, 4);
}

TEST_F(SectorsSceneTest, ZombieModeStopsTrafficAndHidesQuests) {
    // The menu sets the flag before the game scene loads.
    world().Scenes().LoadScene(content::kMenuScene);
    Preferences::SetIsZombieMode(1);
    world().Scenes().LoadScene(content::kGameScene);
    Frames(1, 0.02f);
    GameManager* modes = GameManager::Instance();
    ASSERT_NE(modes, nullptr);
    // Has to stop the test on failure, as the next line reads a component from these extras. In
    // the open world the same call gives null.
    ASSERT_NE(modes->CurrentGameModeExtras(), nullptr);
    EXPECT_NE(modes->CurrentGameModeExtras()->GetComponent<ZombieSpawner>(), nullptr);
    EXPECT_FALSE(GameEventManager::Instance().QuestsShown());
    EXPECT_EQ(TrafficManager::Instance().MaxCountVehicles, 0);
    // Going back to the menu has to clear the flag, or the next game started from there would be
    // in zombie mode again.
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(1, 0.02f);
    EXPECT_EQ(Preferences::IsZombieMode(), 0);
}

}  // namespace
