#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "framework/GameItem.h"
#include "framework/ItemsManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/weapons/WeaponsFixture.h"
#include "ui/ShopManager.h"
#include "weapons/UIWeaponHelper.h"

using namespace weapons_testing;

// The HUD's slot buttons over the player's three slots: fists (filled), melee (empty), additional
// (filled, a pistol); the melee slot is locked behind item 900 in some cases.
class UIWeaponHelperTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        ItemsManager::DestroyInstance();
        auto item = std::make_shared<GameItem>();
        item->ID = kSlotItem;
        ItemsManager::Instance().Add(item);
        ShopManager::BoughtItemsCoins.clear();
        ShopManager::biLoaded = true;
        controller = Player();
        controller->Initialization();
        controller->EquipWeapon(WeaponItem{11, engine::Ref<engine::GameObject>(PistolTemplate())}, 2, false);
        panel = engine::GameObject::Create("ChooseWeaponPanel");
        feedback->chooseWeaponPanel = engine::Ref<engine::GameObject>(panel);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Slot" + std::to_string(i), &panel->transform());
            o->AddComponent<engine::Image>();
            o->AddComponent<engine::Button>();
            auto* helper = o->AddComponent<UIWeaponHelper>();
            helper->RelatedSlotIndex = i;
            helper->EmptySlotIcon = engine::Sprite{"Empty", {}};
            helpers.push_back(helper);
        }
        Frames(1);
    }
    void TearDown() override {
        ItemsManager::DestroyInstance();
        WeaponsTest::TearDown();
    }
    const engine::Sprite& Icon(int i) const { return helpers[i]->GetComponent<engine::Image>()->GetSprite(); }
    bool Interactable(int i) const { return helpers[i]->GetComponent<engine::Button>()->Interactable(); }

    static constexpr int32_t kSlotItem = 900;
    WeaponController* controller = nullptr;
    engine::GameObject* panel = nullptr;
    std::vector<UIWeaponHelper*> helpers;
};

// Empty slots are clickable only while locked and show the locked or the empty sprite; filled
// slots show the weapon's image.
TEST_F(UIWeaponHelperTest, ImagesAndStatesFollowTheSlots) {
    struct Case {
        const char* name;
        int32_t lockItem;
        bool bought;
        bool meleeInteractable;
        const char* meleeIcon;
    };
    const Case cases[] = {
        {"an empty slot", 0, false, false, "Empty"},
        {"a locked empty slot", kSlotItem, false, true, "LockedSlot"},
        {"an unlocked empty slot", kSlotItem, true, false, "Empty"},
    };
    controller->WeaponSet.Slots[2].WeaponPrefab->GetComponent<Weapon>()->image = engine::Sprite{"PistolIcon", {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->WeaponSet.Slots[1].BuyToUnlock = c.lockItem;
        ShopManager::BoughtItemsCoins.clear();
        if (c.bought) ShopManager::BoughtItemsCoins[kSlotItem] = 1;
        // Becoming enabled refreshes the image.
        panel->SetActive(false);
        panel->SetActive(true);
        EXPECT_EQ(helpers[1]->SlotIsLocked(), c.lockItem != 0 && !c.bought);
        EXPECT_EQ(Interactable(1), c.meleeInteractable);
        EXPECT_EQ(Icon(1).name, c.meleeIcon);
        EXPECT_TRUE(Interactable(2));
        EXPECT_EQ(Icon(2).name, "PistolIcon");
    }
}

// A click switches to the slot and closes the panel, resuming the game; with the weapon set
// locked it closes the panel without switching; a locked slot opens its purchase and refreshes
// the image when that ends.
TEST_F(UIWeaponHelperTest, ClicksSwitchCloseOrBuy) {
    struct Case {
        const char* name;
        bool setLocked;
        int expectedSlot;
    };
    const Case cases[] = {
        {"a filled slot", false, 2},
        {"a filled slot while the set is locked", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->ChooseSlot(0);
        controller->WeaponSet.Locked = c.setLocked;
        panel->SetActive(true);
        engine::Time::SetTimeScale(0);
        helpers[2]->OnClick();
        EXPECT_EQ(controller->currentSlotIndex, c.expectedSlot);
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
        controller->WeaponSet.Locked = false;
    }

    panel->SetActive(true);
    controller->WeaponSet.Slots[1].BuyToUnlock = kSlotItem;
    int asked = 0;
    testing_support::JoinFake<testing_support::PurchaseFake>(Services::Current().purchases).buy = [&](int itemId, std::function<void()> done) {
        asked = itemId;
        ShopManager::BoughtItemsCoins[kSlotItem] = 1;
        done();
    };
    helpers[1]->OnClick();
    EXPECT_EQ(asked, kSlotItem);
    EXPECT_TRUE(panel->ActiveSelf());  // a purchase, not a choice
    EXPECT_EQ(Icon(1).name, "Empty");
    EXPECT_FALSE(Interactable(1));
}
