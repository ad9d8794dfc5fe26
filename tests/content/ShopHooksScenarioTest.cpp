// In the game scene: the character-model items switch the player's two models (also at the
// wardrobe), a newly equipped weapon clicks the shop's DWSH button, a tapped power-up row shows
// its description, and a collect task's kills drop quest pickups it counts.
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "character/PlayerManager.h"
#include "common/Services.h"
#include "content/Templates.h"
#include "content/Wardrobe.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/Preferences.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/Tasks.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/Dialogs.h"
#include "ui/PowerUpTimeStatus.h"
#include "ui/ShopManager.h"
#include "ui/StuffManager.h"
#include "weapons/Pickups.h"

namespace {

constexpr int32_t kDefaultModelItem = 30, kSecondModelItem = 31;

class ShopHooksScenario : public testing_support::GameSceneScenario {
protected:
    PlayerManager& Players() { return *PlayerManager::Instance(); }
    bool Shown(int index) { return Players().characterModels.at(index).parentOfCharacterModel->ActiveSelf(); }
    GameItem* Item(int32_t id) { return ItemsManager::Instance().GetItem(id); }
};

// The player manager has the body's two models; the second model's item puts it on when it is
// bought, and equipping the items afterwards switches between the two. The choice is stored.
TEST_F(ShopHooksScenario, CharacterModelItemsSwitchTheBodysModel) {
    ASSERT_EQ(Players().characterModels.size(), 2u);
    EXPECT_EQ(Players().currentlySelectedModelIndex, 0);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    ShopManager* shop = ShopManager::Instance();
    shop->Give(Item(kSecondModelItem), false);
    EXPECT_EQ(Players().currentlySelectedModelIndex, 1);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(Players().AnimationController->CharacterModel.Get(), Players().characterModels[1].parentOfCharacterModel.Get());
    EXPECT_EQ(Preferences::Instance().CharacterModelIndex(), 1);
    EXPECT_EQ(Preferences::Instance().CharacterValdrekUnlocked(), 1);
    shop->Equip(Item(kSecondModelItem), false);  // worn: taking it off gives model 0
    EXPECT_EQ(Players().currentlySelectedModelIndex, 0);
    EXPECT_TRUE(Shown(0));
    shop->Equip(Item(kSecondModelItem), false);
    EXPECT_TRUE(Shown(1));
    shop->Equip(Item(kDefaultModelItem), false);
    EXPECT_TRUE(Shown(0));
    // A model the manager does not have changes nothing.
    Players().SetCharacterModel(5, true);
    EXPECT_EQ(Players().currentlySelectedModelIndex, 0);
    EXPECT_EQ(Preferences::Instance().CharacterModelIndex(), 0);
}

// The wardrobe by the street gives the second model the first time, then switches it off and on
// at each visit; standing in it does not switch again.
TEST_F(ShopHooksScenario, TheWardrobeSwitchesOncePerVisit) {
    engine::GameObject* wardrobe = engine::GameObject::Find("Wardrobe");
    ASSERT_NE(wardrobe, nullptr);
    engine::GameObject& body = Players().Player->gameObject();
    const engine::Vector3 away = body.transform().Position();
    auto visit = [&] {
        body.transform().SetPosition(wardrobe->transform().Position());
        Frames(20);
        body.transform().SetPosition(away);
        Frames(20);
    };
    visit();
    EXPECT_EQ(Players().currentlySelectedModelIndex, 1);
    EXPECT_TRUE(ShopManager::BoughtAlredy(kSecondModelItem));
    visit();
    EXPECT_EQ(Players().currentlySelectedModelIndex, 0);
    body.transform().SetPosition(wardrobe->transform().Position());
    Frames(60);  // a long stay is one visit
    EXPECT_EQ(Players().currentlySelectedModelIndex, 1);
}

// Equipping a weapon that was not equipped clicks DWSH; taking an equipped one off does not.
TEST_F(ShopHooksScenario, NewlyEquippedWeaponClicksDwsh) {
    ShopManager* shop = ShopManager::Instance();
    auto* button = engine::CreateUIObject("DWSH", &shop->transform())->AddComponent<engine::Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    shop->DWSH = engine::Ref<engine::Button>(button);
    GameItem* weapon = nullptr;
    for (int32_t id : ItemsManager::Instance().Order())
        if (auto* w = ItemsManager::Instance().GetItemAs<GameItemWeapon>(id); w && !StuffManager::AlredyEquiped(w)) {
            weapon = w;
            break;
        }
    ASSERT_NE(weapon, nullptr);
    StuffManager::EquipItem(weapon, false);
    EXPECT_EQ(clicks, 1);
    if (StuffManager::AlredyEquiped(weapon)) {
        StuffManager::EquipItem(weapon, false);  // off again
        EXPECT_EQ(clicks, 1);
    }
}

// A tap on a running power-up's row shows its description with the time left beside it.
TEST_F(ShopHooksScenario, TappedPowerUpRowShowsItsDescription) {
    GameItemPowerUp* powerUp = nullptr;
    for (int32_t id : ItemsManager::Instance().Order())
        if ((powerUp = ItemsManager::Instance().GetItemAs<GameItemPowerUp>(id)) && powerUp->Duration > 0) break;
    ASSERT_NE(powerUp, nullptr);
    ShopManager::Instance()->Give(powerUp, false);
    powerUp->Activate();
    auto* panel = engine::FindObjectOfType<PowerUpTimeStatusPanel>();
    ASSERT_NE(panel, nullptr);
    panel->Check();
    ASSERT_EQ(panel->trackedPowerUps.size(), 1u);
    PowerUpTimeStatusItem* row = panel->powerUpToStatus.begin()->second.Get();
    ASSERT_NE(row, nullptr);
    UIDescriptor* tooltip = UIDescriptor::Instance();
    ASSERT_NE(tooltip, nullptr);
    engine::PointerEventData tap;
    row->OnPointerClick(tap);
    EXPECT_TRUE(tooltip->Container->ActiveSelf());
    EXPECT_EQ(tooltip->DescriptionText->GetText(), PowerUpTimeStatusItem::DescriptionFor(*powerUp, row->remainingTime));
    Seconds(3.5f);
    EXPECT_FALSE(tooltip->Container->ActiveSelf());
}

// A collect task's kill of its faction drops a quest pickup of its kind that the search finds;
// taking it counts for the task.
TEST_F(ShopHooksScenario, CollectTaskKillsDropPickupsItCounts) {
    GameEventManager& hub = GameEventManager::Instance();
    ASSERT_NE(hub.FindByName("LostPhones"), nullptr) << "the document has a collect quest";
    auto task = std::make_shared<CollectItemsTask>();
    task->InitialCountToCollect = 2;
    task->PickupType = QwestPickupType::Phone;
    task->TargetFaction = Faction::Civilian;
    auto quest = std::make_shared<Qwest>();
    quest->Name = quest->QwestTitle = "Phones";
    quest->TasksList = {task};
    hub.allQwests.push_back(quest);
    hub.PlaceQuestOnMap(quest);
    hub.StartQwest(quest);
    hub.Event->NpcKilledEvent({20, 0.2f, 20}, Faction::Police, nullptr, nullptr);  // another faction drops nothing
    std::array<engine::Transform*, 8> found{};
    IQuestPickups* pickups = Services::Current().questPickups.Get();
    ASSERT_NE(pickups, nullptr);
    EXPECT_EQ(pickups->QuestPickupsInWorld(found, QwestPickupType::Phone), 0);
    hub.Event->NpcKilledEvent({20, 0.2f, 20}, Faction::Civilian, nullptr, nullptr);
    hub.Event->NpcKilledEvent({24, 0.2f, 20}, Faction::Civilian, nullptr, nullptr);
    ASSERT_EQ(pickups->QuestPickupsInWorld(found, QwestPickupType::Phone), 2);
    EXPECT_EQ(pickups->QuestPickupsInWorld(found, QwestPickupType::Case), 0);
    pickups->QuestPickupsInWorld(found, QwestPickupType::Phone);
    auto* first = found[0]->gameObject().GetComponent<QuestPickUp>();
    auto* second = found[1]->gameObject().GetComponent<QuestPickUp>();
    EXPECT_EQ(first->RelatedTask.lock(), task);
    first->TakePickUp();
    EXPECT_EQ(task->TaskStatus(), task->TaskText + "\nItem collected 1/2");
    second->TakePickUp();
    EXPECT_EQ(QwestProfile::QwestStatus().count("Phones"), 1u);
}

}  // namespace
