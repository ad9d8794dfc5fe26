// The shop's screen joined in the game scene played headless: the buy-item highlights on its
// tabs and rows, its own slot dialog, and its lock rows opening the VIP and level pages.
#include <gtest/gtest.h>

#include "common/Services.h"
#include "content/ShopJoins.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/ItemsManager.h"
#include "missions/Tasks.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "ui/UIHighlightsManager.h"
#include "weapons/WeaponDialogPanel.h"

namespace {
using engine::GameObject;

// Opens the shop inside the game scene and follows three ways it joins other parts: the marks a
// buy task puts on tabs, rows and buttons, the slot dialog shown within the shop, and the pages
// and loadout changes reached from its buttons. The fixture gets the panel through the shop
// manager's links, and the screen host on that panel answers where tabs and rows are. Tests call
// Open first, except the buy-task one, which starts its task before opening so that the shop comes
// up already narrowed.
constexpr int32_t kPistol = 1, kShotgun = 2, kRifle = 3, kCap = 22;

class ShopJoinsScenarioTest : public testing_support::GameSceneScenario {
protected:
    ShopManager& Shop() {
        ShopManager* shop = ShopManager::Instance();
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    // The panel is reached as the parent of the category strip, so moving the strip in the
    // hierarchy changes what this returns.
    GameObject& Panel() { return Shop().Links.Categories->transform().Parent()->gameObject(); }
    // The panel is made active before the manager is enabled, and the frame after lets the screen
    // settle before anything is read.
    void Open() {
        Panel().SetActive(true);
        Shop().Enable();
        Frames(1);
    }
    content::ShopScreenHost* Host() { return Panel().GetComponent<content::ShopScreenHost>(); }
    // GetShopItem answers through its reference arguments; the row stays nullptr if it sets none.
    ShopItem* Row(int32_t id) {
        ShopItem* item = nullptr;
        ShopCategory* category = nullptr;
        Shop().GetShopItem(id, item, category);
        return item;
    }
    // An empty reference counts as not shown, and so does an active object under a hidden parent.
    static bool Shown(const engine::Ref<GameObject>& o) { return o && o->ActiveInHierarchy(); }
};

TEST_F(ShopJoinsScenarioTest, ABuyTaskLeadsFromTheTabToTheRowToBuyAndLeavesNoMarkBehind) {
    UIHighlightsManager* highlights = UIHighlightsManager::Instance();
    ASSERT_NE(highlights, nullptr);
    ASSERT_NE(Host(), nullptr);
    BuyGameItemTask task;
    task.ItemID = kCap;
    task.TaskStart();
    Open();
    content::ShopScreenHost& host = *Host();
    // Category gives nullptr past the last tab, which ends the loop. Hidden tabs are skipped, so
    // the list holds what the player sees while the task waits.
    std::vector<std::string> tabs;
    for (int i = 0; ShopCategory* c = host.Category(i); ++i)
        if (c->gameObject().ActiveSelf()) tabs.push_back(c->gameObject().Name());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Outfit", "Bonuses"}));
    const int outfit = host.CategoryOf(*ItemsManager::Instance().GetItem(kCap));
    ASSERT_GE(outfit, 0);
    EXPECT_FLOAT_EQ(host.Category(outfit)->GetComponent<engine::RectTransform>()->AnchoredPosition().y, 0) << "the strip closes up";

    EXPECT_EQ(host.OpenCategory(), outfit) << "the shop opens on its first shown tab";

    GameObject* arrow = highlights->m_DinamicHighLights.Get();
    ASSERT_NE(arrow, nullptr);
    // The tab is looked up by its type, not by a fixed index, and -1 stays if no tab has it.
    int bonuses = -1;
    for (int i = 0; i < host.CategoryCount(); ++i)
        if (host.CategoryType(i) == ItemsTypes::Bonus) bonuses = i;
    ASSERT_GE(bonuses, 0);
    // Opens a list that does not hold the cap, so the arrow has to point at the cap's tab instead
    // of its row.
    Shop().ChangeCategory(host.Category(bonuses));
    Frames(1);
    EXPECT_TRUE(arrow->ActiveInHierarchy());
    EXPECT_LT(engine::Vector3::Distance(arrow->transform().Position(), *host.TabPosition(outfit)), 0.01f) << "another list is open: the tab";
    Shop().ChangeCategory(host.Category(outfit));
    Frames(1);
    // With the cap's own list open the arrow moves on to the row.
    EXPECT_LT(engine::Vector3::Distance(arrow->transform().Position(), *host.ItemPosition(*ItemsManager::Instance().GetItem(kCap))), 0.01f);
    Shop().SelectItem(*Row(kCap));
    Frames(1);
    // Once the row is selected the arrow goes and the buy button takes over the mark.
    EXPECT_FALSE(arrow->ActiveSelf());
    EXPECT_TRUE(Shown(highlights->m_BuyShopButton));

    Shop().BuySelectedItem();
    // The task is told of the purchase directly; this is what ends it and moves the mark to the
    // exit.
    task.BuyItemEvent(ItemsManager::Instance().GetItem(kCap));
    Shop().SelectItem(*Row(20));  // another item for sale: the buy button shows again, unmarked
    Frames(1);
    EXPECT_FALSE(Shown(highlights->m_BuyShopButton));
    EXPECT_FALSE(arrow->ActiveSelf());
    EXPECT_TRUE(Shown(highlights->m_ExitShopButton)) << "the way out";
    // With the task done the narrowed strip is undone: the tabs hidden earlier are back.
    for (int i = 0; ShopCategory* c = host.Category(i); ++i) EXPECT_TRUE(c->gameObject().ActiveSelf()) << i;
    Shop().Disable();
    EXPECT_FALSE(highlights->m_ExitShopButton->ActiveSelf());
}

TEST_F(ShopJoinsScenarioTest, AWeaponPlacedFromTheOpenShopUsesTheShopsDialog) {
    Open();
    GameItem* pistol = ItemsManager::Instance().GetItem(kPistol);
    ASSERT_NE(pistol, nullptr);
    IItemDialog* dialogs = Services::Current().itemDialog.Get();
    ASSERT_NE(dialogs, nullptr);
    dialogs->OpenDialogPanel(*pistol);
    GameObject* placeholder = Shop().Links.DialogPanelPlaceholder.Get();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->ActiveInHierarchy());
    GameObject* hudDialogs = GameObject::Find("SlotDialogs");
    EXPECT_EQ(hudDialogs, nullptr) << "the HUD's dialogs stay closed under the shop";
    ShopDialogPanel* dialog = Shop().currDialogPanel.Get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currItem, pistol);
    // The cast turns the host into the same interface pointer the dialog holds, so the two can be
    // compared.
    EXPECT_EQ(dialog->Host(), static_cast<IShopDialogHost*>(Host()));

    // The slot for any weapon takes it; the dialog and its cover close.
    dialog->DialogHelpers.at(5)->OnClick();
    EXPECT_FALSE(placeholder->ActiveSelf());
    // Slot 5 is read back through its loadout key, since the weapons are stored by key and not by
    // slot number.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(5)], kPistol);
}

TEST_F(ShopJoinsScenarioTest, TheLockRowsOpenTheVipAndLevelPagesOverTheShop) {
    Open();
    Shop().SelectItem(*Row(kRifle));
    ShopInfoRequirementPanel* requirement = Shop().Links.InfoRequirementPanel.Get();
    ASSERT_NE(requirement, nullptr);
    ASSERT_TRUE(requirement->vipLow) << "the rifle needs VIP 1";
    auto* vipRow = requirement->m_VIPObject->GetComponent<engine::Button>();
    ASSERT_NE(vipRow, nullptr);
    vipRow->Click();
    EXPECT_TRUE(Shown(Shop().BuyVipPanel));
    // Picking another row refills the same requirement panel, now with the level as what is
    // lacking.
    Shop().SelectItem(*Row(kShotgun));
    ASSERT_TRUE(requirement->levelLow) << "the shotgun needs level 3";
    auto* levelRow = requirement->m_LvlObject->GetComponent<engine::Button>();
    ASSERT_NE(levelRow, nullptr);
    levelRow->Click();
    EXPECT_TRUE(Shown(Shop().BuyLevelPanel));
    EXPECT_EQ(Shop().BuyVipPanel->transform().Parent(), &Panel().transform()) << "over the shop, not under the hidden pause card";
}

TEST_F(ShopJoinsScenarioTest, TheWeaponPanelsFixedButtonPutsThePistolBackInHand) {
    Open();
    engine::Transform* button = Panel().transform().Find("ItemColumn/Info/WeaponInfo/FixedWeaponButton");
    ASSERT_NE(button, nullptr);
    auto* loader = button->gameObject().GetComponent<CustomWeaponLoader>();
    ASSERT_NE(loader, nullptr);
    // Slot 2 is emptied first, so a pistol found there later must have come from the button.
    PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(2)] = 0;
    button->gameObject().GetComponent<engine::Button>()->Click();
    // Reading the loadout back from storage replaces the one in memory, so a change that was not
    // saved would fail.
    PlayerStoreProfile::LoadLoadout();
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(2)], kPistol) << "saved";
}

}  // namespace
