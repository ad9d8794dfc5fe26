#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "missions/MobilePhone.h"
#include "tests/support/Matchers.h"
#include "tests/support/ServiceFakes.h"
#include "tests/vehicles/VehicleFixture.h"
#include "ui/MenuPanelManager.h"

using engine::GameObject;

namespace {

// A foot phone and a car phone on their screens, the panel manager with its phone buttons, the
// dialer's vehicles (vehicle i is a sedan, the night one a sports car) and scripted ads.
class PhoneTest : public vehicle_test::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        ads = &testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
        interstitials = &testing_support::JoinFake<testing_support::InterstitialFake>(Services::Current().interstitials);
        menu = GameObject::Create("UI")->AddComponent<MenuPanelManager>();
        menu->mobileOnBtn.Reset(GameObject::Create("On"));
        menu->mobileOffBtn.Reset(GameObject::Create("Off"));
        phone = Screen(false, menu->homeScreen);
        carPhone = Screen(true, menu->carHomeScreen);
        GameObject* at = GameObject::Create("Spot");
        at->transform().SetPosition({5, 0.5f, 5});
        phone->spawnPoint.Reset(&at->transform());
        for (int i = 0; i < 22; ++i)
            phone->vehicles.emplace_back(engine::Templates::Get(i == 21 ? content::kSportsCarTemplate : content::kSedanTemplate));
        phone->nightSkybox = [this] { ++nights; };
        flightButton = GameObject::Create("Land");
        flightButton->AddComponent<engine::Button>();
        flightButton->SetActive(false);
        carPhone->disableFlightMode.Reset(flightButton);
        Frames(1);
    }
    MobilePhone* Screen(bool car, engine::Ref<GameObject>& slot) {
        GameObject* screen = GameObject::Create(car ? "CarPhone" : "Home");
        auto* p = screen->AddComponent<MobilePhone>();
        p->isCarPhone = car;
        GameObject* invalid = GameObject::Create("Invalid", &screen->transform());
        invalid->SetActive(false);
        p->invalidCode.Reset(invalid);
        slot.Reset(screen);
        return p;
    }
    void Dial(MobilePhone& p, const std::string& code) {
        p.gameObject().SetActive(false);
        p.gameObject().SetActive(true);  // opening clears what was typed
        for (char c : code) p.EnterDigit(c - '0');
    }
    bool InvalidShown(MobilePhone& p) { return p.invalidCode->ActiveSelf(); }
    bool PhoneButtonsSwapped() { return menu->mobileOnBtn->ActiveSelf() && !menu->mobileOffBtn->ActiveSelf(); }

    testing_support::RewardedFake* ads = nullptr;
    testing_support::InterstitialFake* interstitials = nullptr;
    MenuPanelManager* menu = nullptr;
    MobilePhone* phone = nullptr;
    MobilePhone* carPhone = nullptr;
    GameObject* flightButton = nullptr;
    int nights = 0;
};

TEST(MobilePhoneCodes, EachCodeNamesItsVehicle) {
    const struct {
        const char* code;
        int vehicle;
    } cases[] = {{"2783", 0}, {"6094", 1}, {"8039", 12}, {"5831", 15}, {"6352", 15}, {"8164", 16}, {"6729", 20},
                 {"2386", 21}, {"8513", -1}, {"278", -1}, {"27830", -1}, {"", -1}, {"0000", -1}};
    for (const auto& c : cases) EXPECT_EQ(MobilePhone::VehicleForCode(c.code), c.vehicle) << c.code;
}

TEST_F(PhoneTest, TypingAndDeletingShowTheCode) {
    phone->RemoveDigit();
    EXPECT_EQ(phone->cheatCode, "") << "delete on an empty dialer";
    Dial(*phone, "278");
    phone->RemoveDigit();
    phone->EnterDigit(9);
    EXPECT_EQ(phone->cheatCode, "279");
    Dial(*phone, "");
    EXPECT_EQ(phone->cheatCode, "") << "opening the phone clears the code";
}

// A valid code costs one video; the vehicle stands at the spawn point and the phone goes away.
TEST_F(PhoneTest, AValidCodeDeliversItsVehicleAfterTheVideo) {
    Dial(*phone, "5831");
    phone->CheckCheatCode();
    Frames(30);
    ASSERT_EQ(ads->shown, std::vector<std::string>{"video Reward Cheat Code Ad"});
    EXPECT_EQ(phone->spawnIndex, 15);
    ASSERT_TRUE(phone->newVehicle);
    EXPECT_THAT(phone->newVehicle->transform().Position(), testing_support::VectorNear(engine::Vector3(5, 0.5f, 5), 0.6f));
    EXPECT_TRUE(PhoneButtonsSwapped());
    EXPECT_EQ(nights, 0);
}

TEST_F(PhoneTest, TheNightCodeDeliversVehicle21AndTheNight) {
    Dial(*phone, "2386");
    phone->CheckCheatCode();
    Frames(30);
    ASSERT_TRUE(phone->newVehicle);
    EXPECT_NE(phone->newVehicle->GetComponent<DrivableCar>(), nullptr);
    EXPECT_EQ(phone->spawnIndex, 21);
    EXPECT_EQ(nights, 1);
    EXPECT_TRUE(phone->skybox);
    Dial(*phone, "2783");
    phone->CheckCheatCode();
    Frames(5);
    EXPECT_TRUE(phone->skybox) << "the night stays";
}

// A failed video delivers nothing and puts the phone away, its button back on the HUD.
TEST_F(PhoneTest, AFailedVideoDeliversNothing) {
    ads->videoWatched = false;
    menu->mobileOnBtn->SetActive(false);
    Dial(*phone, "2783");
    phone->CheckCheatCode();
    Frames(30);
    EXPECT_FALSE(phone->newVehicle);
    EXPECT_TRUE(PhoneButtonsSwapped());
}

// A vehicle button of the phone: the video first, then that vehicle; a failed video, none.
TEST_F(PhoneTest, AVehicleButtonDeliversBehindTheVideo) {
    ads->videoWatched = false;
    phone->SpawnDriveable(3);
    EXPECT_FALSE(phone->newVehicle);
    ads->videoWatched = true;
    phone->SpawnDriveable(21);
    ASSERT_EQ(ads->shown.size(), 2u);
    ASSERT_TRUE(phone->newVehicle);
    EXPECT_NE(phone->newVehicle->GetComponent<DrivableCar>(), nullptr);
    EXPECT_EQ(nights, 0) << "only the night code turns the sky";
}

// Wrong codes: the invalid panel shows 1.5 s after a watched video, not after a failed one. The
// flight code is a wrong code on the foot phone, vehicle codes on the car phone.
TEST_F(PhoneTest, WrongCodesShowTheInvalidPanelForAWhile) {
    Dial(*phone, "8513");
    phone->CheckCheatCode();
    EXPECT_TRUE(InvalidShown(*phone));
    EXPECT_FALSE(phone->newVehicle);
    Seconds(1.3f);
    EXPECT_TRUE(InvalidShown(*phone));
    Seconds(0.4f);
    EXPECT_FALSE(InvalidShown(*phone));

    ads->videoWatched = false;
    Dial(*phone, "1111");
    phone->CheckCheatCode();
    Frames(5);
    EXPECT_FALSE(InvalidShown(*phone));

    Dial(*carPhone, "2783");
    carPhone->CarCheatCode();
    EXPECT_EQ(interstitials->shown, std::vector<std::string>{"Reward Cheat Code Ad"});
    EXPECT_FALSE(carPhone->newVehicle);
}

// The flight code lifts the last driven car after the ad, shows the land button, and the button
// (pressed twice) lands it once.
TEST_F(PhoneTest, TheCarPhoneTogglesTheLastCarsFlight) {
    DrivableCar* car = DrivenCar();
    ASSERT_NE(car, nullptr);
    car->isPlayerCar = true;  // as getting in makes it
    Dial(*carPhone, "8513");
    carPhone->CarCheatCode();
    EXPECT_FALSE(car->isFlying) << "only after the wait";
    Seconds(1);
    EXPECT_TRUE(car->isFlying);
    EXPECT_TRUE(flightButton->ActiveSelf());
    EXPECT_EQ(interstitials->shown, std::vector<std::string>{"Reward Cheat Code Ad"});
    flightButton->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(car->isFlying);
    EXPECT_FALSE(flightButton->ActiveSelf());
    carPhone->DisableFlightMode();
    EXPECT_FALSE(car->isFlying) << "a second press never lifts it again";
}

// Six pointer steps with the dial locked; the seventh call stores the end, and it never shows again.
TEST_F(PhoneTest, TheTutorialRunsOnceAndLocksTheDialMeanwhile) {
    GameObject* tutorial = GameObject::Create("Tutorial", &phone->transform());
    tutorial->SetActive(false);
    auto* tut = tutorial->AddComponent<MobileTut>();
    GameObject* call = GameObject::Create("Call");
    auto* button = call->AddComponent<engine::Button>();
    tut->cheatCode.Reset(call);
    for (int i = 0; i < 6; ++i) {
        GameObject* hand = GameObject::Create("Hand", &tutorial->transform());
        hand->SetActive(false);
        tut->hands.emplace_back(hand);
    }
    GameObject* final = GameObject::Create("Final", &tutorial->transform());
    tut->finalPanel.Reset(final);
    phone->mobileTut.Reset(tutorial);
    Dial(*phone, "");
    ASSERT_TRUE(tutorial->ActiveSelf());
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(tut->hands[0]->ActiveSelf());
    EXPECT_FALSE(final->ActiveSelf());
    for (int n = 1; n <= 5; ++n) {
        tut->SetHands(n);
        EXPECT_TRUE(tut->hands[n]->ActiveSelf()) << n;
        EXPECT_FALSE(tut->hands[n - 1]->ActiveSelf()) << n;
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MobTut"), 0);
    tut->SetHands(6);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MobTut"), 1);
    EXPECT_TRUE(final->ActiveSelf());
    EXPECT_TRUE(button->Interactable());
    tutorial->SetActive(false);
    Dial(*phone, "");
    EXPECT_FALSE(tutorial->ActiveSelf()) << "never again";
}

}  // namespace
