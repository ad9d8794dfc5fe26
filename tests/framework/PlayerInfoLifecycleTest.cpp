/*
 * Follows one manager through scene changes, subscriptions and resets, comparing its counters in
 * memory with the values in the store. SetUp loads Startup, whose builder creates the manager;
 * tests then load Menu or Game and change counters through the manager or its static setters. In
 * those two scenes the manager's own subscriptions keep the lifetime totals. Leaving the menu
 * drops all subscribers and saves every counter, so a test has to subscribe again after that load.
 */
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/BaseProfile.h"
#include "tests/framework/PlayerInfoFixture.h"
#include "ui/UIGame.h"

namespace {

using T = PlayerInfoType;

// The scene chain with the manager made in the start-up scene, as the game does it.
class PlayerInfoLifecycleTest : public PlayerInfoFixture {
protected:
    // The base SetUp empties the store first, so the manager made while loading Startup begins
    // from start values. The builders run inside Load, which is why first is set before a test
    // body begins.
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        RegisterScene("Startup", 0, [this] { first = &CreateManager("PlayerInfoFirst"); });
        RegisterScene("Menu", 1);
        RegisterScene("Game", 3, [this] {
            engine::GameObject::Create("UI")->AddComponent<UIGame>();
            if (secondManagerInGame) second = engine::Ref<PlayerInfoManager>(&CreateManager("PlayerInfoSecond"));
        });
        Load("Startup");
    }

    PlayerInfoManager* first = nullptr;
    // Read when the Game builder runs, so set it before Load("Game").
    bool secondManagerInGame = false;
    engine::Ref<PlayerInfoManager> second;
};

TEST_F(PlayerInfoLifecycleTest, SubscribersHearEveryChangeInOrderUntilRemoved) {
    std::vector<int> calls;
    // The returned id is what removes this subscriber later; the one tied to owner needs no id and
    // ends when owner is destroyed.
    int a = first->AddOnValueChangedEvent(T::Experience, [&](int32_t v) { calls.push_back(v); });
    first->AddOnValueChangedEvent(T::Experience, [&](int32_t v) { calls.push_back(-v); });
    auto* owner = engine::GameObject::Create("Display");
    first->AddOnValueChangedEvent(T::Experience, *owner, [&](int32_t v) { calls.push_back(v * 100); });

    first->ChangeInfoValue(T::Experience, 5, false);
    EXPECT_EQ(calls, (std::vector<int>{5, -5, 500}));

    calls.clear();
    first->RemoveOnValueChangedEvent(T::Experience, a);
    engine::DestroyImmediate(owner);
    // The subscriber gets the new value, hence -7 and not the step of 2 from 5.
    PlayerInfoManager::SetExperience(7);
    EXPECT_EQ(calls, (std::vector<int>{-7}));
    // A change of another counter reaches none of them.
    PlayerInfoManager::SetMoney(10);
    EXPECT_EQ(calls, (std::vector<int>{-7}));
}

TEST_F(PlayerInfoLifecycleTest, LifetimeTotalsCountOnlyReceivedCoinsAndGems) {
    // Outside the menu and game scenes the totals are not kept.
    PlayerInfoManager::SetMoney(100);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 0);

    Load("Menu");
    PlayerInfoManager::SetMoney(40);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 0) << "coins taken away are not counted";
    // The total grows by the step and not by the new balance: 40 to 100 adds 60, and the next rise
    // to 160 adds 60 more.
    PlayerInfoManager::SetMoney(100);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 60);
    PlayerInfoManager::SetMoney(160);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 120);

    first->ChangeInfoValue(T::Gems, 5, false);
    first->ChangeInfoValue(T::Gems, -3, false);
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 5);
    EXPECT_EQ(PlayerInfoManager::Gems(), 2);

    first->AddSpendMoney(-250);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -250);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 120) << "spending goes to its own total only";
}

TEST_F(PlayerInfoLifecycleTest, TheManagerSurvivesSceneChangesWithItsCounters) {
    Load("Menu");
    PlayerInfoManager::SetMoney(1234);
    Load("Game");
    Load("Menu");
    EXPECT_EQ(PlayerInfoManager::Instance(), first);
    EXPECT_EQ(PlayerInfoManager::Money(), 1234);
}

TEST_F(PlayerInfoLifecycleTest, UnloadingTheMenuDropsEverySubscriberThenSavesAll) {
    Load("Menu");
    first->AddOnValueChangedEvent(T::Experience, [](int32_t) {});
    PlayerInfoManager::SetMoney(5000);
    // The rise to 5000 was saved at once, but this fall is not: memory holds 2000 and the store
    // 5000 until the menu is unloaded.
    first->ChangeInfoValue(T::Money, -3000, false);
    ASSERT_EQ(Stored(T::Money), 5000);

    Load("Game");
    EXPECT_EQ(Stored(T::Money), 2000) << "full save on unload";
    EXPECT_EQ(first->SubscriberCount(T::Experience), 0u);
    // The game scene registered the totals again.
    EXPECT_EQ(first->SubscriberCount(T::Money), 1u);
    EXPECT_EQ(first->SubscriberCount(T::Gems), 1u);
}

TEST_F(PlayerInfoLifecycleTest, OpeningThePausePanelSavesAll) {
    Load("Game");
    first->ChangeInfoValue(T::Experience, 300, false);
    ASSERT_EQ(Stored(T::Experience), 0);
    UIGame::Instance()->OnPausePanelOpen.Raise();
    EXPECT_EQ(Stored(T::Experience), 300);
}

TEST_F(PlayerInfoLifecycleTest, ASecondManagerDestroysItselfAndLeavesTheFirstInPlace) {
    Load("Menu");
    std::vector<int> heard;
    first->AddOnValueChangedEvent(T::Gems, [&](int32_t v) { heard.push_back(v); });
    secondManagerInGame = true;
    Load("Game");
    Frames(1);
    EXPECT_FALSE(second) << "destroyed at the end of its first frame";
    EXPECT_EQ(PlayerInfoManager::Instance(), first);

    // Entering the game dropped the menu's subscribers; the first manager keeps working.
    first->AddOnValueChangedEvent(T::Gems, [&](int32_t v) { heard.push_back(v); });
    // One rise of 3 is heard once and totalled once; a leftover menu subscriber would give {3, 3},
    // and a doubled subscription for the totals would give 6.
    PlayerInfoManager::SetGems(3);
    EXPECT_EQ(heard, (std::vector<int>{3}));
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 3);
}

TEST_F(PlayerInfoLifecycleTest, ResetKeepsTheLifetimeTotalsAndGivesBackEveryGemReceived) {
    Load("Menu");
    PlayerInfoManager::SetMoney(5000);
    first->ChangeInfoValue(T::Gems, 50, false);
    // The balance is now 20 with 50 ever received, so a reset that gives 50 shows that spent gems
    // come back.
    first->ChangeInfoValue(T::Gems, -30, false);
    PlayerInfoManager::SetExperience(700);
    PlayerInfoManager::SetLevel(7);
    PlayerInfoManager::SetVipLevel(2);
    PlayerInfoManager::SetUpgradePoints(3);
    PlayerInfoManager::SetTotalTimeInGame(12);
    // A fall of the spent total is not saved by its threshold; the reset must keep it anyway.
    first->AddSpendMoney(-500);

    // The reset goes in through the profile and not the manager, yet the counters in memory and in
    // the store must both change.
    BaseProfile::ClearBaseProfileWithoutSystemSettings();

    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 0);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 50) << "the gem balance is every gem ever received";
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 50);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 5000);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -500);
    EXPECT_EQ(PlayerInfoManager::TotalTimeInGame(), 12);
    EXPECT_EQ(Stored(T::Gems), 50);
    EXPECT_EQ(Stored(T::Money), 0);
    EXPECT_EQ(Stored(T::TotalSpentMoney), -500);
}

TEST_F(PlayerInfoLifecycleTest, ResetWithoutAManagerWorksOnTheStoreAlone) {
    engine::DestroyImmediate(&first->gameObject());
    ASSERT_EQ(PlayerInfoManager::Instance(), nullptr);
    Seed(T::Money, 900);
    Seed(T::LvL, 9);
    Seed(T::Gems, 4);
    Seed(T::AllReceivedGems, 40);
    Seed(T::TotalReceivedMoney, 800);

    // With no manager there is nothing in memory to reset: ordinary counters lose their keys, so
    // the next manager starts them afresh, and the gem balance is rewritten from the 40 ever
    // received instead of the 4 left.
    PlayerInfoManager::ClearPlayerInfo();

    EXPECT_FALSE(IsStored(T::Money));
    EXPECT_FALSE(IsStored(T::LvL));
    EXPECT_EQ(Stored(T::Gems), 40);
    EXPECT_EQ(Stored(T::AllReceivedGems), 40);
    EXPECT_EQ(Stored(T::TotalReceivedMoney), 800);
}

}  // namespace
