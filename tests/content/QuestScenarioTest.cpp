#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include "character/EntityManager.h"
#include "character/DontGoThroughThings.h"
#include "character/HitEntity.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "city/TrafficDriver.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableCar.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/PlayerInfoManager.h"
#include "missions/CompletionPanels.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/Tasks.h"
#include "tests/support/Dialogs.h"
#include "tests/support/WorldFixture.h"
#include "ui/GameplayUtils.h"
#include "ui/InGameLogManager.h"
#include "ui/UIMarkManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// The first quest chain of the game scene, played through real triggers, real deaths and a real
// car the player is seated in and leaves.
class QuestScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::PlayerPrefs::UseInMemory();
        engine::PlayerPrefs::SetInt("firstTimeDailyReward", 1);  // no automatic login reward in the quests' money
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
        player = PlayerManager::Instance()->Player.Get();
        ASSERT_NE(player, nullptr);
        body = &player->gameObject();
        interactions = PlayerInteractionsManager::Instance();
    }
    // Moves the player's body there and lets physics see it.
    void Walk(const Vector3& to) {
        body->transform().SetPosition(to);
        if (auto* guard = body->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion();
        Frames(6);
    }
    // A parked car brought to the player, and the player seated in it at once; then through the
    // dialog that opens in it unless `tapThrough` is false.
    DrivableCar* TakeACar(bool tapThrough = true) {
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        for (int i = 0; i < n; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) {
                inUse[i]->transform().SetPosition(body->transform().Position() + Vector3(3, 0, 0));
                interactions->InstantEnterVehicle(inUse[i], false);
                Frames(2);
                if (tapThrough) testing_support::TapThroughDialogs();
                return inUse[i];
            }
        return nullptr;
    }
    // Out of the car, and the frames until it has its controller back.
    void LeaveTheCar() {
        interactions->InstantExitVehicle(false);
        Frames(180);
    }
    // The first job played straight through: its start, its point, a car to the garage.
    void FinishTheFirstJob() {
        auto first = First();
        Hub().StartQwest(first);
        auto* reach = static_cast<ReachPointTask*>(first->GetCurrentTask());
        Walk(reach->PointPosition.V());
        DrivableCar* car = TakeACar();
        ASSERT_NE(car, nullptr);
        auto* leave = dynamic_cast<LeaveACarAtPointTask*>(first->GetCurrentTask());
        ASSERT_NE(leave, nullptr);
        car->transform().SetPosition(leave->PointPosition.V() + Vector3(1, 0, 0));
        Frames(6);
        LeaveTheCar();
        // Its completion panel holds the game until the player closes it.
        QwestCompleteViewController* panel = QwestCompleteViewController::Current();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->Shown());
        panel->Confirm();
    }
    GameEventManager& Hub() { return GameEventManager::Instance(); }
    std::shared_ptr<Qwest> First() { return Hub().FindByName("FirstJob"); }

    GameObject* body = nullptr;
    Player* player = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
};

TEST_F(QuestScenarioTest, FirstChainPaysItsRewardAndIsSaved) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    auto first = First();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Hub().allQwests.size(), 4u);  // the two jobs, the lost phones and the spontaneous street run
    ASSERT_EQ(Hub().availableQwests.size(), 1u);  // the follow-ups wait for their parent
    int32_t money = PlayerInfoManager::Money();

    Walk(first->StartPosition.V());
    ASSERT_EQ(Hub().ActiveQwests.size(), 1u);
    EXPECT_EQ(Hub().MarkedQwest, first);
    ASSERT_NE(dynamic_cast<ReachPointTask*>(first->GetCurrentTask()), nullptr);
    ASSERT_NE(UIMarkManager::Instance(), nullptr);
    EXPECT_TRUE(UIMarkManager::Instance()->StaticMarkActive());

    auto* reach = static_cast<ReachPointTask*>(first->GetCurrentTask());
    Walk(reach->PointPosition.V());
    ASSERT_NE(dynamic_cast<StealAVehicleTask*>(first->GetCurrentTask()), nullptr);
    EXPECT_FALSE(Hub().MassacreTaskActive);

    DrivableCar* car = TakeACar(false);
    ASSERT_NE(car, nullptr);
    auto* leave = dynamic_cast<LeaveACarAtPointTask*>(first->GetCurrentTask());
    ASSERT_NE(leave, nullptr);
    // In the car, the contact calls: his dialog holds the game until the player has tapped through it.
    ASSERT_FALSE(QuestServices::Dialogs().empty());
    EXPECT_NE(QuestServices::Dialogs().back().find("ToTheGarage"), std::string::npos);
    ASSERT_TRUE(DialogManager::Instance().Showing());
    EXPECT_EQ(DialogManager::Instance().currentDialog.DialogName, "ToTheGarage");
    EXPECT_TRUE(GameplayUtils::OnPause());
    testing_support::TapThroughDialogs();
    EXPECT_FALSE(GameplayUtils::OnPause());
    car->transform().SetPosition(leave->PointPosition.V() + Vector3(1, 0, 0));
    Frames(6);
    LeaveTheCar();

    EXPECT_TRUE(Hub().ActiveQwests.empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 500);
    // The completion panel shows the reward and holds the game.
    QwestCompleteViewController* panel = QwestCompleteViewController::Current();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Shown());
    EXPECT_EQ(panel->RowsText(), "500 | 200");
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_EQ(QwestProfile::QwestStatus().count("FirstJob"), 1u);
    ASSERT_EQ(Hub().availableQwests.size(), 2u);
    EXPECT_EQ(Hub().availableQwests[0]->Name, "SecondJob");
    EXPECT_EQ(Hub().availableQwests[1]->Name, "LostPhones");
    bool finished = false;
    for (auto& m : QuestServices::Messages()) finished |= m.type == QuestMessage::QuestFinished && m.text == "First job";
    EXPECT_TRUE(finished);
    // The quest lines reached the HUD feed through the joined services.
    InGameLogManager& feed = InGameLogManager::Instance();
    EXPECT_GT(feed.PendingCount() + feed.Shown().size(), 0u);
}

TEST_F(QuestScenarioTest, LeavingTheCarAwayFromTheGarageStepsBackToTakingACar) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    auto first = First();
    Hub().StartQwest(first);
    auto* reach = static_cast<ReachPointTask*>(first->GetCurrentTask());
    Hub().Event->PointReachedEvent(reach->PointPosition.V(), reach);
    ASSERT_NE(TakeACar(), nullptr);
    ASSERT_NE(dynamic_cast<LeaveACarAtPointTask*>(first->GetCurrentTask()), nullptr);
    LeaveTheCar();  // at the crossing, far from the garage
    EXPECT_NE(dynamic_cast<StealAVehicleTask*>(first->GetCurrentTask()), nullptr);
    EXPECT_EQ(QwestProfile::QwestStatus().count("FirstJob"), 0u);
}

// The second job ends in a fight: two real deaths by the player's hand finish it.
TEST_F(QuestScenarioTest, TheSecondJobsFightCountsTheDeathsThePlayerCauses) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    ASSERT_NO_FATAL_FAILURE(FinishTheFirstJob());
    auto second = Hub().FindByName("SecondJob");
    ASSERT_NE(second, nullptr);
    int32_t money = PlayerInfoManager::Money();
    Hub().StartQwest(second);
    auto* reach = dynamic_cast<ReachPointTask*>(second->GetCurrentTask());
    ASSERT_NE(reach, nullptr);
    Walk(reach->PointPosition.V());
    auto* massacre = dynamic_cast<MassacreTask*>(second->GetCurrentTask());
    ASSERT_NE(massacre, nullptr);
    EXPECT_TRUE(Hub().MassacreTaskActive);
    EXPECT_FALSE(interactions->InteractionsAllowed()) << "no cars during the fight";

    for (int i = 0; i < 2; ++i) {
        GameObject* npc = content::Spawn(content::kNpcHumanTemplate, reach->PointPosition.V() + Vector3(3.0f + i, 0, 0));
        ASSERT_NE(npc, nullptr);
        auto* enemy = npc->AddComponent<HitEntity>();
        enemy->Faction = Faction::Gang;
        enemy->Initialization(true, true);
        enemy->Die(player);
        Frames(1);
    }
    EXPECT_FALSE(Hub().MassacreTaskActive);
    EXPECT_TRUE(Hub().ActiveQwests.empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 300);
}

}  // namespace
