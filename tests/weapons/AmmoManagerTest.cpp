#include <gtest/gtest.h>

#include "tests/weapons/WeaponsFixture.h"
#include "ui/ShopManager.h"

using namespace weapons_testing;

class AmmoManagerTest : public WeaponsTest {};

TEST_F(AmmoManagerTest, StacksAreUncappedAndNoneChangesNothing) {
    JointAmmoContainer* box = Container(501, AmmoTypes::mm9, 50);
    box->SetAmmoCount(900);
    ammo->AddAmmo(AmmoTypes::mm9);
    EXPECT_EQ(box->AmmoCount(), 950);
    ammo->AddAmmo(AmmoTypes::None);
    ammo->AddAmmo(AmmoTypes::cal12);  // no container of that type
    EXPECT_EQ(box->AmmoCount(), 950);
    box->SaveAmmo();
    EXPECT_EQ(ShopManager::GetBIValue(501, false), 950);
    ammo->AddContainer(AmmoItem{501, AmmoTypes::mm9, 50});
    EXPECT_EQ(box->AmmoCount(), 1000);
}

// A container made for an item starts from the stored count, so a save before any update cannot
// overwrite the player's reserve; without a stored count it starts with one stack.
TEST_F(AmmoManagerTest, CreatedContainerReadsTheStoredCount) {
    ShopManager::SetBIValue(502, 75);
    JointAmmoContainer* stored = Container(502, AmmoTypes::cal12, 10);
    EXPECT_EQ(stored->AmmoCount(), 75);
    stored->SaveAmmo();
    EXPECT_EQ(ShopManager::GetBIValue(502, false), 75);
    JointAmmoContainer* fresh = Container(503, AmmoTypes::NATO556mm, 30);
    EXPECT_EQ(fresh->AmmoCount(), 30);
    ammo->CreateContainer(AmmoItem{504, AmmoTypes::NATO556mm, 5});  // one of the type exists
    EXPECT_EQ(ammo->GetContainer(AmmoTypes::NATO556mm), fresh);
    fresh->UpdateAmmo();
    EXPECT_EQ(fresh->AmmoCount(), 0);  // the shop has no value for it
}

TEST_F(AmmoManagerTest, ContainersPlacedUnderTheManagerReadTheShopAtInit) {
    ShopManager::SetBIValue(601, 12);
    engine::GameObject* child = engine::GameObject::Create("mm9", &ammo->transform());
    auto* placed = child->AddComponent<JointAmmoContainer>();
    placed->GameItemAmmo = AmmoItem{601, AmmoTypes::mm9, 50};
    placed->ammoCount = 999;
    EXPECT_EQ(ammo->GetContainer(AmmoTypes::mm9), placed);
    EXPECT_EQ(placed->AmmoCount(), 12);
}
