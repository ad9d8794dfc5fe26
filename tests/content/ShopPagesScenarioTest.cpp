// The weapon slot dialog, the cheats and the buy-item highlights in the game scene played
// headless.
#include <gtest/gtest.h>

#include <memory>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "common/Services.h"
#include "content/CheatsPanel.h"
#include "content/ProgressPanels.h"
#include "content/Scenes.h"
#include "content/WeaponsSetup.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "missions/CheatManager.h"
#include "missions/GameEventManager.h"
#include "missions/Qwest.h"
#include "missions/Tasks.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/MiniMap.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "ui/UIHighlightsManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "weapons/UIWeaponHelper.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponDialogPanel.h"

namespace {
using engine::GameObject;
using Game::Character::Cheats::CheatManager;

// Plays the weapon slot dialog, the cheats and the buy-item marks against the real game scene and
// checks money, loadout and player state after each action. SetUp leaves the scene unloaded, and
// each test calls Load itself, so a test can change process-wide settings such as the development
// flag beforehand. Purchases run through the dialog or the weapon bar, which must agree on whether
// a slot is locked. Cheat tests skip themselves where cheats are not built in.
constexpr int32_t kPistol = 1;

class ShopPagesScenarioTest : public testing_support::WorldTest {
protected:
    // The base world comes first, then the state left in the process is reset, and the scenes are
    // registered last so that Load can find them by name.
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::ResetProcessState();
        PlayerAbilityManager::Clear();
        content::RegisterScenes();
    }
    // Two frames run before the player manager is asserted, giving the scene's objects time to
    // start.
    void Load() {
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
        ASSERT_NE(PlayerManager::Instance(), nullptr);
    }
    // Abilities, item bonuses and the development flag are static and outlive the world, so they
    // are put back here or the next test would inherit them.
    void TearDown() override {
        PlayerAbilityManager::Clear();
        StatsManager::ItemBonuses.clear();
        engine::Application::SetDevelopmentBuild(false);
        WorldTest::TearDown();
    }
    static WeaponDialogPanel& Dialog() {
        WeaponDialogPanel* dialog = WeaponDialogPanel::Instance();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static DialogSlotHelper& Slot(int i) { return *Dialog().DialogHelpers.at(i).Get(); }
    // Searches the loadout for the pistol's id and turns its key back into a slot number. Keys
    // that name no weapon slot are passed over; -1 means the pistol is in no slot.
    static int PistolSlot() {
        for (const auto& [key, id] : PlayerStoreProfile::CurrentLoadout.Weapons)
            if (id == kPistol)
                if (auto slot = Game::Shop::Loadout::WeaponSlotFromKey(key)) return *slot;
        return -1;
    }
};

TEST_F(ShopPagesScenarioTest, ALockedSlotIsBoughtThenTakesTheWeapon) {
    Load();
    ASSERT_TRUE(content::OpenSlotDialog(*ItemsManager::Instance().GetItem(kPistol)));
    EXPECT_TRUE(Dialog().gameObject().ActiveInHierarchy());
    // Reading the slot while it is still locked gives the state the purchase below must change.
    DialogSlotHelper& locked = Slot(content::kPlayerLockedSlot);
    EXPECT_TRUE(locked.BuyFirst);
    EXPECT_EQ(locked.ItemIcon->GetSprite().name, "LockedSlot");
    // Which slots take a pistol: its own and those for any weapon.
    for (int i = 0; i < content::kPlayerWeaponSlots; ++i) {
        // A slot takes the pistol if it is the pistol's own or has index 5 or higher; the others
        // must not be clickable.
        const bool want = i == content::kPlayerPistolSlot || i >= 5;
        EXPECT_EQ(Slot(i).Button->Interactable(), want) << "slot " << i;
    }

    // One coin short of the price: the click must change neither the lock nor the money.
    PlayerInfoManager::SetMoney(999);
    locked.OnClick();
    EXPECT_TRUE(locked.BuyFirst) << "999 coins do not buy a 1000-coin slot";
    EXPECT_EQ(PlayerInfoManager::Money(), 999);

    PlayerInfoManager::SetMoney(1500);
    locked.OnClick();
    // 1500 - 1000 = 500, so the price is taken once.
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    EXPECT_TRUE(ShopManager::BoughtAlredy(content::kWeaponSlotItem));
    EXPECT_FALSE(locked.BuyFirst) << "the dialog refreshes after the purchase";
    EXPECT_FALSE(locked.ItemIcon->gameObject().ActiveSelf()) << "an empty slot: no lock, no weapon";
    EXPECT_TRUE(Dialog().gameObject().ActiveInHierarchy());

    // The same click that bought the slot now places the weapon, because the slot is no longer
    // locked.
    locked.OnClick();
    EXPECT_EQ(PistolSlot(), content::kPlayerLockedSlot);
    EXPECT_FALSE(Dialog().gameObject().ActiveInHierarchy()) << "placing the weapon closes the dialog";
    WeaponController* wc = WeaponController::PlayerController();
    ASSERT_NE(wc, nullptr);
    // The loadout and the weapons the player carries are separate, so the controller is checked as
    // well. The pistol went to the chosen slot and not to its own.
    EXPECT_FALSE(wc->WeaponSlotIsEmpty(content::kPlayerLockedSlot));
    EXPECT_TRUE(wc->WeaponSlotIsEmpty(content::kPlayerPistolSlot));
}

TEST_F(ShopPagesScenarioTest, TheWeaponBarBuysALockedSlotThroughTheDialog) {
    Load();
    UIWeaponHelper* bar = nullptr;
    for (UIWeaponHelper* h : engine::FindObjectsOfType<UIWeaponHelper>())
        if (h->RelatedSlotIndex == content::kPlayerLockedSlot) bar = h;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->SlotIsLocked());
    // The dialog is opened before the bar is used, so the last check can see whether an open
    // dialog follows a purchase made elsewhere.
    content::OpenSlotDialog(*ItemsManager::Instance().GetItem(kPistol));
    // Exactly the price: the purchase goes through and leaves 0.
    PlayerInfoManager::SetMoney(1000);
    bar->OnClick();
    EXPECT_FALSE(bar->SlotIsLocked());
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_FALSE(Slot(content::kPlayerLockedSlot).BuyFirst) << "the open dialog redraws the slot bought from the bar";
}

TEST_F(ShopPagesScenarioTest, CheatsShowOnlyInADevelopmentBuildAndPay) {
    if (!content::CheatsBuiltIn()) GTEST_SKIP() << "a release build has no cheats";
    Load();
    CheatManager* cheats = engine::FindObjectsOfType<CheatManager>().empty() ? nullptr : engine::FindObjectsOfType<CheatManager>()[0];
    ASSERT_NE(cheats, nullptr);
    EXPECT_FALSE(cheats->cheatPanel->ActiveSelf()) << "a release run hides the panel";

    const int32_t money = PlayerInfoManager::Money();
    cheats->AddMoney();
    cheats->AddMoney();
    // Each press pays 1000000, so two give 2000000 and the weapon button brings the total to
    // 3000000.
    EXPECT_EQ(PlayerInfoManager::Money(), money + 2000000);
    cheats->GetWeapon();
    EXPECT_EQ(PlayerInfoManager::Money(), money + 3000000) << "the weapon button pays the same coins";
    // Near the counter's top the sum is held at the top, not wrapped below zero.
    PlayerInfoManager::SetMoney(PlayerInfoManager::MoneyMaxValue);
    cheats->AddMoney();
    // Adding to a full counter must leave it at the maximum; a plain 32-bit sum would overflow.
    EXPECT_EQ(PlayerInfoManager::Money(), PlayerInfoManager::MoneyMaxValue);
    const int32_t gems = PlayerInfoManager::Gems();
    cheats->AddGems();
    EXPECT_EQ(PlayerInfoManager::Gems(), gems + 10000);

    cheats->AddHealth();
    HitEntity* body = PlayerInteractionsManager::Instance()->Player.Get();
    ASSERT_NE(body, nullptr);
    // Both the maximum and the current health are raised; with the old maximum, the new current
    // value would lie above it.
    EXPECT_FLOAT_EQ(body->Health.Max, 1000000);
    EXPECT_FLOAT_EQ(body->Health.Current, 1000000);
}

TEST_F(ShopPagesScenarioTest, ADevelopmentBuildShowsTheCheatsAndAWaypointOverNothingMovesNobody) {
    if (!content::CheatsBuiltIn()) GTEST_SKIP() << "a release build has no cheats";
    // Set before Load, so the scene starts with the flag on and the panel is shown from the
    // beginning.
    engine::Application::SetDevelopmentBuild(true);
    Load();
    CheatManager* cheats = engine::FindObjectsOfType<CheatManager>()[0];
    EXPECT_TRUE(cheats->cheatPanel->ActiveSelf());
    GameObject* player = &PlayerInteractionsManager::Instance()->Player->gameObject();
    const engine::Vector3 start = player->transform().Position();
    MiniMap* map = MiniMap::Instance();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->UserMark.Get(), nullptr);
    // Far out at sea, beyond the city and its ground.
    map->UserMark->transform().SetPosition({5000, 0, 5000});
    cheats->Teleport();
    Frames(2);
    // The player may settle a little during the two frames, hence a margin of 1 and not an exact
    // match.
    EXPECT_LT(engine::Vector3::Distance(player->transform().Position(), start), 1.0f);
}

TEST_F(ShopPagesScenarioTest, ABuyItemTaskLightsTheWayIntoTheShopUntilTheItemIsBought) {
    Load();
    UIHighlightsManager* highlights = UIHighlightsManager::Instance();
    ASSERT_NE(highlights, nullptr);
    ASSERT_FALSE(highlights->m_ShopButtons.empty());
    // The first shop button's frame stands for the way into the shop; it must be lit exactly while
    // the task waits.
    GameObject* frame = highlights->m_ShopButtons[0].Get();
    BuyGameItemTask task;
    task.ItemID = 2;  // the shotgun
    task.TaskStart();
    EXPECT_TRUE(frame->ActiveSelf());
    ASSERT_NE(highlights->m_TargetShopItem, nullptr);
    EXPECT_EQ(highlights->m_TargetShopItem->ID, 2);
    // Reports a purchase with another id: the task must compare ids, not finish on whatever is
    // bought.
    task.BuyItemEvent(ItemsManager::Instance().GetItem(4));
    EXPECT_TRUE(frame->ActiveSelf()) << "another item leaves the task waiting";
    task.BuyItemEvent(ItemsManager::Instance().GetItem(2));
    EXPECT_FALSE(frame->ActiveSelf());
    // The target is cleared along with the frame, so a shop opened later has no item left to point
    // at.
    EXPECT_EQ(highlights->m_TargetShopItem, nullptr);
}

}  // namespace

namespace {

TEST_F(ShopPagesScenarioTest, TeleportLandsUnderTheWaypointAndCompleteTaskWithoutAQuestDoesNothing) {
    if (!content::CheatsBuiltIn()) GTEST_SKIP() << "a release build has no cheats";
    Load();
    CheatManager* cheats = engine::FindObjectsOfType<CheatManager>()[0];
    // Clears the marked quest so that CompleteTask runs with nothing to complete; it must neither
    // fail nor mark a quest.
    GameEventManager::Instance().MarkedQwest.reset();
    cheats->CompleteTask();
    EXPECT_EQ(GameEventManager::Instance().MarkedQwest, nullptr);

    GameObject* player = &PlayerInteractionsManager::Instance()->Player->gameObject();
    // A point 12 units from where the player stands, so the target is on the city's ground, unlike
    // the one out at sea.
    const engine::Vector3 target = player->transform().Position() + engine::Vector3(0, 0, -12);
    MiniMap::Instance()->UserMark->transform().SetPosition(target);
    cheats->Teleport();
    Frames(5);
    // The margin of 1.5 leaves room for landing on the ground, yet is far below the 12 units a
    // player who was not moved would be off by.
    EXPECT_LT(engine::Vector3::Distance(player->transform().Position(), target), 1.5f);
}

}  // namespace
