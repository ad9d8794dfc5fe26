// The selected item's panels beyond weapons: what each kind adds, and a warning for an item of
// another kind.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/GameItems.h"
#include "tests/ui/UiFixture.h"
#include "ui/ShopManager.h"
#include "ui/ShopViews.h"

namespace {
using engine::GameObject;

// Puts each label on a child of its own, so a panel can hold several texts that are set and read
// separately.
engine::Text* TextOn(GameObject& o, const char* name) {
    return engine::CreateUIObject(name, &o.transform())->AddComponent<engine::Text>();
}
engine::Slider* SliderOn(GameObject& o, const char* name) {
    return engine::CreateUIObject(name, &o.transform())->AddComponent<engine::Slider>();
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ShopInfoPanels : public UiTest {};

TEST_F(ShopInfoPanels, AmmoShowsItsKindAndTheOwnedRounds) {
    GameObject* o = engine::CreateUIObject("Ammo");
    auto* panel = o->AddComponent<ShopInfoPanelAmmo>();
    panel->AmmoTypeText.Reset(TextOn(*o, "Type"));
    panel->CurrAmmoAmountText.Reset(TextOn(*o, "Amount"));
    auto ammo = MakeShopItem<GameItemAmmo>(10, ItemsTypes::PatronContainer, 150, 0, 30);
    ammo->ShopVariables.Name = "Pistol ammo";
    // The owned amount is stored in the shop under the item's ID and not in the item, so it must
    // be set before ShowInfo reads it.
    ShopManager::SetBIValue(10, 40);
    panel->ShowInfo(*ammo);
    // The name is put in capitals for display; the item keeps "Pistol ammo".
    EXPECT_EQ(panel->AmmoTypeText->GetText(), "AMMOTYPE: <color=orange>PISTOL AMMO</color>");
    EXPECT_EQ(panel->CurrAmmoAmountText->GetText(), "CURRENT AMOUNT: <color=orange>40</color>");
    EXPECT_EQ(panel->Type, ItemsTypes::PatronContainer);
}

TEST_F(ShopInfoPanels, APowerUpsBarsRunOverWhatIsOwnedAndItsCooldown) {
    GameObject* o = engine::CreateUIObject("Power");
    auto* panel = o->AddComponent<ShopInfoPanelPowerUp>();
    panel->RemainingTimeSlider.Reset(SliderOn(*o, "Time"));
    panel->RemainingCooldownSlider.Reset(SliderOn(*o, "Cooldown"));
    auto power = MakeShopItem<GameItemPowerUp>(41, ItemsTypes::PowerUp, 20, 10);
    power->Duration = 90;
    power->RemainingDuration = 30;
    power->Cooldawn = 900;
    power->RemainingCooldawn = 450;
    ShopManager::SetBIValue(41, 2);
    panel->ShowInfo(*power);
    // The bar's range covers the whole stock, 2 x 90 = 180 s, while its value is the 30 s left on
    // the running one.
    EXPECT_FLOAT_EQ(panel->RemainingTimeSlider->MaxValue(), 180) << "two owned, 90 s each";
    EXPECT_FLOAT_EQ(panel->RemainingTimeSlider->Value(), 30);
    // The cooldown bar does not scale with the number owned: its range is the item's own 900 s.
    EXPECT_FLOAT_EQ(panel->RemainingCooldownSlider->MaxValue(), 900);
    EXPECT_FLOAT_EQ(panel->RemainingCooldownSlider->Value(), 450);

    // Another kind: the bars stay as they were.
    auto jacket = MakeShopItem<GameItemSkin>(20, ItemsTypes::Clothes, 900);
    panel->ShowInfo(*jacket);
    EXPECT_FLOAT_EQ(panel->RemainingTimeSlider->MaxValue(), 180);
}

TEST_F(ShopInfoPanels, AVehiclesBarsEaseToItsSpeedAgainstTheFastest) {
    GameObject* o = engine::CreateUIObject("Vehicle");
    auto* panel = o->AddComponent<ShopInfoPanelVehicle>();
    panel->m_MaxSpeedSlider.Reset(SliderOn(*o, "Speed"));
    panel->m_AccelerationSlider.Reset(SliderOn(*o, "Acceleration"));
    // These maxima are static, shared by all vehicles, and give the bars their ranges, so they are
    // set before ShowInfo.
    GameItemVehicle::maxSpeed = 200;
    GameItemVehicle::maxAcceleration = 10;
    auto car = MakeShopItem<GameItemVehicle>(80, ItemsTypes::Vehicle, 8000);
    car->Speed = 120;
    car->Accelation = 5;
    // Sets the ranges at once, but the values move toward the car's figures over the following
    // frames, so the first reading is taken after one frame.
    panel->ShowInfo(*car);
    EXPECT_FLOAT_EQ(panel->m_MaxSpeedSlider->MaxValue(), 200);
    Frames(1);
    const float first = panel->m_MaxSpeedSlider->Value();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 120) << "eases, not jumps";
    // Long enough for the easing to settle. The tolerances allow for a value that approaches its
    // target without landing on it exactly.
    Frames(300);
    EXPECT_NEAR(panel->m_MaxSpeedSlider->Value(), 120, 0.5f);
    EXPECT_NEAR(panel->m_AccelerationSlider->Value(), 5, 0.05f);
}

}  // namespace
