#include <gtest/gtest.h>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/PlayerInfoManager.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/Tasks.h"
#include "tests/support/WorldFixture.h"
#include "ui/InGameLogManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// The first quest chain of the game scene, played through real triggers and real deaths. The
// player's body gets the damageable part the player character will carry; getting into and out
// of a car goes through the hub from the interactions manager, the nearest source on main.
class QuestScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::PlayerPrefs::UseInMemory();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
        body = GameObject::FindWithTag("Player");
        ASSERT_NE(body, nullptr);
        player = body->AddComponent<HitEntity>();
        player->Faction = Faction::Player;
        player->Initialization(true, true);
        EntityManager::Instance().RegisterPlayer(player);
        interactions = PlayerInteractionsManager::Instance();
        interactions->Player = engine::Ref<HitEntity>(player);
    }
    void TearDown() override {
        QuestServices::Reset();
        WorldTest::TearDown();
    }
    // Moves the player's body there and lets physics see it.
    void Walk(const Vector3& to) {
        body->transform().SetPosition(to);
        Frames(6);
    }
    GameEventManager& Hub() { return GameEventManager::Instance(); }
    std::shared_ptr<Qwest> First() { return Hub().FindByName("FirstJob"); }

    GameObject* body = nullptr;
    HitEntity* player = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
};

TEST_F(QuestScenarioTest, FirstChainPaysItsRewardAndIsSaved) {
    auto first = First();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Hub().allQwests.size(), 2u);
    ASSERT_EQ(Hub().availableQwests.size(), 1u);  // the follow-up waits for its parent
    int32_t money = PlayerInfoManager::Money();

    Walk(first->StartPosition.V());
    ASSERT_EQ(Hub().ActiveQwests.size(), 1u);
    EXPECT_EQ(Hub().MarkedQwest, first);
    ASSERT_NE(dynamic_cast<ReachPointTask*>(first->GetCurrentTask()), nullptr);
    EXPECT_TRUE(Hub().ArrowShown);

    auto* reach = static_cast<ReachPointTask*>(first->GetCurrentTask());
    Walk(reach->PointPosition.V());
    auto* massacre = dynamic_cast<MassacreTask*>(first->GetCurrentTask());
    ASSERT_NE(massacre, nullptr);
    EXPECT_TRUE(Hub().MassacreTaskActive);

    for (int i = 0; i < 2; ++i) {
        GameObject* npc = content::Spawn(content::kNpcHumanTemplate, reach->PointPosition.V() + Vector3(3.0f + i, 0, 0));
        ASSERT_NE(npc, nullptr);
        auto* enemy = npc->AddComponent<HitEntity>();
        enemy->Faction = Faction::Gang;
        enemy->Initialization(true, true);
        enemy->Die(player);
        Frames(1);
    }
    ASSERT_NE(dynamic_cast<StealAVehicleTask*>(first->GetCurrentTask()), nullptr);
    EXPECT_FALSE(Hub().MassacreTaskActive);

    interactions->inVehicle = true;
    Hub().Event->GetIntoVehicleEvent(nullptr);
    auto* leave = dynamic_cast<LeaveACarAtPointTask*>(first->GetCurrentTask());
    ASSERT_NE(leave, nullptr);
    Walk(leave->PointPosition.V() + Vector3(1, 0, 0));
    EXPECT_EQ(QuestServices::Dialogs().back(), "Park it inside.");
    interactions->inVehicle = false;
    Hub().Event->GetOutVehicleEvent(nullptr);

    EXPECT_TRUE(Hub().ActiveQwests.empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 500);
    EXPECT_EQ(QwestProfile::QwestStatus().count("FirstJob"), 1u);
    ASSERT_EQ(Hub().availableQwests.size(), 1u);
    EXPECT_EQ(Hub().availableQwests[0]->Name, "SecondJob");
    bool finished = false;
    for (auto& m : QuestServices::Messages()) finished |= m.type == QuestMessage::QuestFinished && m.text == "First job";
    EXPECT_TRUE(finished);
    // The quest lines reached the HUD feed through the joined services.
    InGameLogManager& feed = InGameLogManager::Instance();
    EXPECT_GT(feed.PendingCount() + feed.Shown().size(), 0u);
}

TEST_F(QuestScenarioTest, LeavingTheCarAwayFromTheGarageStepsBackToTakingACar) {
    auto first = First();
    Hub().StartQwest(first);
    auto* reach = static_cast<ReachPointTask*>(first->GetCurrentTask());
    Hub().Event->PointReachedEvent(reach->PointPosition.V(), reach);
    for (int i = 0; i < 2; ++i) EntityManager::Instance().PlayerKillEvent(nullptr);
    interactions->inVehicle = true;
    Hub().Event->GetIntoVehicleEvent(nullptr);
    ASSERT_NE(dynamic_cast<LeaveACarAtPointTask*>(first->GetCurrentTask()), nullptr);
    interactions->inVehicle = false;
    Hub().Event->GetOutVehicleEvent(nullptr);  // at the crossing, far from the garage
    EXPECT_NE(dynamic_cast<StealAVehicleTask*>(first->GetCurrentTask()), nullptr);
    EXPECT_EQ(QwestProfile::QwestStatus().count("FirstJob"), 0u);
}

}  // namespace
