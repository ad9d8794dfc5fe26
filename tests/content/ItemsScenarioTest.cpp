// Items in the game scene played headless: the outfit on the player's rig and its ragdoll, the
// loadout's weapons reaching the player's weapon controller, the garage, the worn stat bonuses,
// the abilities switching the body, and the HUD's power-up rows.
#include <gtest/gtest.h>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "common/Services.h"
#include "content/Garage.h"
#include "content/Scenes.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ItemsManager.h"
#include "framework/PoolManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PowerUpTimeStatus.h"
#include "ui/ShopManager.h"
#include "ui/StuffManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/GarageManager.h"
#include "weapons/ObjectRespawner.h"
#include "weapons/WeaponController.h"

namespace {
using engine::GameObject;

constexpr int32_t kHoodie = 24, kShotgun = 2, kArmourShot = 41, kWallClimb = 64, kSedan = 80;

// Each test gets a freshly loaded game scene, and the item state kept in statics is cleared around
// it, because that state is not owned by the world and would outlive it.
class ItemsScenarioTest : public testing_support::WorldTest {
protected:
    // The abilities are cleared before the scene loads, so nothing equipped by an earlier test is
    // there when its components start. The scenes have to be registered before kGameScene can be
    // loaded, and the player is looked up only after two frames have run.
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::ResetProcessState();
        PlayerAbilityManager::Clear();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
        players = PlayerManager::Instance();
        ASSERT_NE(players, nullptr);
        ASSERT_NE(players->Player.Get(), nullptr);
    }
    // ItemBonuses is static: a hoodie still worn at the end of a test would otherwise add its
    // stamina to the next test's player.
    void TearDown() override {
        PlayerAbilityManager::Clear();
        StatsManager::ItemBonuses.clear();
        WorldTest::TearDown();
    }
    static GameItem* Item(int32_t id) { return ItemsManager::Instance().GetItem(id); }
    // The rig on the player's own object; the ragdoll carries a separate StuffHelper.
    StuffHelper* PlayerRig() const { return players->Player->GetComponent<StuffHelper>(); }
    PlayerManager* players = nullptr;
};

// Follows one hoodie through equip, fall and removal. The ragdoll is a second object with its own
// renderers, so the outfit has to be applied to it as well as to the standing body.
TEST_F(ItemsScenarioTest, TheOutfitIsDrawnOnThePlayerAndOnTheRagdollItFallsInto) {
    StuffManager* stuff = StuffManager::Instance();
    ASSERT_NE(stuff, nullptr);
    StuffHelper* rig = PlayerRig();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(stuff->CurrentHelper.Get(), rig);
    ASSERT_NE(rig->GetPlaceholder(SkinSlot::Hat), nullptr);
    // The hat's placeholder hangs two levels under the head, so a hat follows the head's movement.
    EXPECT_EQ(rig->GetPlaceholder(SkinSlot::Hat)->Parent()->Parent()->gameObject().Name(), "head");
    engine::SkinnedMeshRenderer* body = rig->GetRenderer(SkinSlot::Body);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->Enabled()) << "nothing worn, nothing drawn";

    // EquipItem works as a toggle: this call puts the hoodie on, and the same call further down
    // takes it off.
    StuffManager::EquipItem(Item(kHoodie), false);
    EXPECT_TRUE(body->Enabled());
    EXPECT_EQ(body->SharedMesh(), engine::Mesh::Find("Cube"));
    EXPECT_FALSE(rig->GetRenderer(SkinSlot::Arms)->Enabled()) << "drawn once, at its first slot";

    players->Player->ReplaceOnRagdoll(true, false);
    GameObject* ragdoll = players->Player->GetCurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    auto* ragdollRig = ragdoll->GetComponent<StuffHelper>();
    ASSERT_NE(ragdollRig, nullptr);
    // The manager holds the standing rig and the ragdoll's rig side by side, which lets a single
    // EquipItem change both.
    EXPECT_EQ(stuff->CurrentHelperRagdoll.Get(), ragdollRig);
    ASSERT_NE(ragdollRig->GetRenderer(SkinSlot::Body), nullptr);
    EXPECT_TRUE(ragdollRig->GetRenderer(SkinSlot::Body)->Enabled());

    // Taken off while lying: both rigs bare again.
    StuffManager::EquipItem(Item(kHoodie), false);
    EXPECT_FALSE(body->Enabled());
    EXPECT_FALSE(ragdollRig->GetRenderer(SkinSlot::Body)->Enabled());
}

// Fills the slots step by step and asks after each step where the shotgun would go: first its own
// kind of slot, then a universal one, then -1 when neither is free.
TEST_F(ItemsScenarioTest, WeaponSlotsReachThePlayersController) {
    WeaponController* wc = WeaponController::PlayerController();
    ASSERT_NE(wc, nullptr);
    const int main = wc->WeaponSet.FirstSlotOfType(WeaponSlotTypes::Main);
    ASSERT_GE(main, 0);
    auto* shotgun = ItemsManager::Instance().GetItemAs<GameItemWeapon>(kShotgun);
    ASSERT_NE(shotgun, nullptr);
    EXPECT_GT(shotgun->maxDamage, 0) << "the figures come from the weapon template";
    EXPECT_EQ(Services::Current().loadoutWeapons.Get()->EmptySlotForWeapon(*shotgun), main);

    StuffManager::EquipWeapon(shotgun, main, false);
    EXPECT_FALSE(wc->WeaponSlotIsEmpty(main));
    // A full slot of its kind sends the weapon to the first slot for any weapon, then nowhere.
    const int any = wc->WeaponSet.FirstSlotOfType(WeaponSlotTypes::Universal);
    // The universal slots start after the main one, so the loops below, which run from here to the
    // end, never touch the shotgun in its main slot.
    ASSERT_GT(any, main);
    EXPECT_EQ(Services::Current().loadoutWeapons.Get()->EmptySlotForWeapon(*shotgun), any);
    // Every slot from the first universal one on gets the prefab already sitting in the main slot;
    // only the lack of room matters here, not which weapon takes it.
    for (int i = any; i < static_cast<int>(wc->WeaponSet.Slots.size()); ++i)
        wc->EquipWeapon(WeaponItem{0, wc->WeaponSet.Slots[main].WeaponPrefab}, i, true);
    EXPECT_EQ(Services::Current().loadoutWeapons.Get()->EmptySlotForWeapon(*shotgun), -1);
    for (int i = any; i < static_cast<int>(wc->WeaponSet.Slots.size()); ++i) wc->UnEquipWeapon(i);
    StuffManager::EquipWeapon(shotgun, main, false);  // its own slot again: off
    // The slot is checked on the controller and through StuffManager, since the loadout and the
    // weapon in the player's hands must agree.
    EXPECT_TRUE(wc->WeaponSlotIsEmpty(main));
    EXPECT_TRUE(StuffManager::WeaponSlotIsEmpty(main));
}

TEST_F(ItemsScenarioTest, TheVehicleItemReadsItsTemplateAndBecomesTheMainVehicle) {
    auto* sedan = ItemsManager::Instance().GetItemAs<GameItemVehicle>(kSedan);
    ASSERT_NE(sedan, nullptr);
    GameObject* prefab = engine::Templates::Get(sedan->VehiclePrefab);
    ASSERT_NE(prefab, nullptr);
    auto* drivable = prefab->GetComponentInChildren<DrivableVehicle>(true);
    ASSERT_NE(drivable, nullptr);
    // The item's speed is compared with the template's own figure instead of a fixed number, so
    // retuning the car does not break the test.
    EXPECT_FLOAT_EQ(sedan->Speed, drivable->MaxSpeed);
    EXPECT_FALSE(StuffManager::AlredyEquiped(sedan));
    StuffManager::EquipItem(sedan, false);
    EXPECT_EQ(GarageManager::MainVehicle(), kSedan);
    EXPECT_TRUE(StuffManager::AlredyEquiped(sedan));
}

TEST_F(ItemsScenarioTest, TheEquippedVehicleStandsInTheGarageAndTheShopBringsItBackOnceLost) {
    auto* sedan = ItemsManager::Instance().GetItemAs<GameItemVehicle>(kSedan);
    ASSERT_NE(sedan, nullptr);
    GarageManager* garage = GarageManager::Instance();
    ASSERT_NE(garage, nullptr);
    EXPECT_FALSE(garage->HoldsVehicle()) << "a first start chose none";
    StuffManager::EquipItem(sedan, false);
    ASSERT_TRUE(garage->HoldsVehicle());
    // MainRespawner is held as a more general type; the cast is needed to reach the car it
    // controls.
    auto* point = dynamic_cast<ControlableObjectRespawner*>(garage->MainRespawner.Get());
    ASSERT_NE(point, nullptr);
    GameObject* car = point->GetControlledObject();
    EXPECT_LT((car->transform().Position() - content::GarageVehiclePlace()).Magnitude(), 1.0f);

    ShopManager* shop = ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    GameObject* reset = shop->Links.ResetVehicleButton.Get();
    ASSERT_NE(reset, nullptr);
    // The selection is set by hand because no shop screen is open; RefreshScreen then decides
    // whether the reset button shows for the selected vehicle.
    shop->CurrentSelectedItem = sedan;
    shop->RefreshScreen();
    EXPECT_FALSE(reset->ActiveSelf()) << "it stands in the garage";
    // Returning the car to the pool stands in for losing it: the garage no longer holds a vehicle,
    // so the button appears.
    ASSERT_TRUE(PoolManager::Instance().ReturnToPool(car));  // wrecked somewhere
    Frames(2);
    shop->RefreshScreen();
    EXPECT_TRUE(reset->ActiveSelf());
    reset->GetComponent<engine::Button>()->OnClick().Invoke();  // the shop screen is not open here
    EXPECT_TRUE(garage->HoldsVehicle());
    // No RefreshScreen is called after the click, so the button's own handler has to hide it.
    EXPECT_FALSE(reset->ActiveSelf());
}

TEST_F(ItemsScenarioTest, WornBonusesAndAbilitiesChangeTheBody) {
    ::Player* player = players->Player.Get();
    // The starting stamina is read first and the checks are relative to it: worn gives that value
    // plus 5, taken off gives exactly that value again.
    const float stamina = player->stats->GetPlayerStat(StatsList::Stamina);
    StuffManager::EquipItem(Item(kHoodie), false);  // +5 stamina
    EXPECT_FLOAT_EQ(player->stats->GetPlayerStat(StatsList::Stamina), stamina + 5);
    StuffManager::EquipItem(Item(kHoodie), false);
    EXPECT_FLOAT_EQ(player->stats->GetPlayerStat(StatsList::Stamina), stamina);

    AnimationController* controller = player->Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->EnableClimbWalls);
    StuffManager::EquipAbility(ItemsManager::Instance().GetItemAs<GameItemAbility>(kWallClimb), 0);
    EXPECT_TRUE(controller->EnableClimbWalls);
    EXPECT_EQ(StuffManager::IDInSkinSlot(SkinSlot::Body), kHoodie) << "the ability's related skin comes with it";
    // Unequipping also removes the skin that came with the ability, so the body slot reads 0,
    // meaning nothing is worn there.
    StuffManager::UnequipAbility(ItemsManager::Instance().GetItemAs<GameItemAbility>(kWallClimb), true);
    EXPECT_FALSE(controller->EnableClimbWalls);
    EXPECT_EQ(StuffManager::IDInSkinSlot(SkinSlot::Body), 0);
}

TEST_F(ItemsScenarioTest, ARunningPowerUpGetsARowOnTheHud) {
    GameObject* panelObject = GameObject::Find("PowerUpStatus");
    ASSERT_NE(panelObject, nullptr);
    auto* panel = panelObject->GetComponent<PowerUpTimeStatusPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->trackedPowerUps.empty());

    auto* shot = ItemsManager::Instance().GetItemAs<GameItemPowerUp>(kArmourShot);
    ASSERT_NE(shot, nullptr);
    // Giving the item only adds to what the player owns; the power-up starts running with the
    // EquipItem call that follows.
    ShopManager::Instance()->Give(shot, false);  // one bought: 90 s
    StuffManager::EquipItem(shot, false);
    ASSERT_TRUE(shot->isActive);
    Frames(150);  // past the panel's 2 s check
    // The panel picks up running power-ups at intervals, not at the moment of equipping, so the
    // list is read only after the wait.
    ASSERT_EQ(panel->trackedPowerUps, std::vector<int32_t>{kArmourShot});
    PowerUpTimeStatusItem* row = panel->powerUpToStatus[kArmourShot].Get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->transform().Parent(), &panelObject->transform());
    ASSERT_NE(row->TimerText.Get(), nullptr);
    // The text shows whole minutes with the rest dropped: about 88 s left is 1 minute and 28 s,
    // shown as "1m".
    EXPECT_EQ(row->TimerText->GetText(), "1m");  // 90 s bought, about 2 s gone
    EXPECT_TRUE(row->TimerText->transform().IsChildOf(row->transform())) << "the copy's own text, not the template's";

    StuffManager::EquipItem(shot, false);  // off
    // The row goes at a later check as well, so switching off needs the same wait as switching on.
    Frames(150);
    EXPECT_TRUE(panel->trackedPowerUps.empty());
}

}  // namespace
