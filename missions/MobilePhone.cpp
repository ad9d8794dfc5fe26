/*
 * Turns dialed codes into delivered vehicles or a flying car, with an ad in between, and guides
 * the first use of the dialer. CheckCheatCode looks the code up and, through the ad's callback,
 * ends in Deliver, which takes the vehicle from the pool and puts the phone away. CarCheatCode
 * knows only the flight code and leads to FlightRoutine, which toggles the last driven car. Ad
 * callbacks hold a Ref to the phone and test it, because the phone may be gone when they run.
 * MobileTut advances through SetHands and keeps its completion in PlayerPrefs.
 */
#include "missions/MobilePhone.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/PoolManager.h"
#include "ui/AdsUtility.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

// vehicle is an index into MobilePhone::vehicles. The table goes up to 21, so that list needs 22
// entries for every code to deliver.
struct CodeEntry {
    const char* code;
    int vehicle;
};
// Two codes reach vehicle 15.
constexpr CodeEntry kCodes[] = {
    {"2783", 0},  {"6094", 1},  {"5520", 2},  {"7649", 3},  {"3068", 4},  {"8402", 5},  {"1935", 6},  {"6287", 7},
    {"4150", 8},  {"2631", 9},  {"7508", 10}, {"5162", 11}, {"8039", 12}, {"2475", 13}, {"6918", 14}, {"5831", 15},
    {"6352", 15}, {"8164", 16}, {"2907", 17}, {"3629", 18}, {"9041", 19}, {"6729", 20}, {MobilePhone::kNightCode, 21},
};
constexpr const char* kCodeAd = "Cheat Code Ad";

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// Null when there is no last vehicle, and also when it is not a DrivableCar; callers must test the
// result.
DrivableCar* LastCar() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    return pim ? dynamic_cast<DrivableCar*>(pim->LastDrivableVehicle.Get()) : nullptr;
}

}  // namespace

// Compares the whole string, so neither "278" nor "27830" matches the code "2783".
int MobilePhone::VehicleForCode(std::string_view code) {
    for (const CodeEntry& e : kCodes)
        if (code == e.code) return e.vehicle;
    return -1;
}

void MobilePhone::Awake() { RegisterInstance(); }

void MobilePhone::OnDestroy() { UnregisterInstance(); }

void MobilePhone::OnEnable() {
    // Each opening starts with an empty code, and the display is refreshed so that no old digits
    // remain.
    cheatCode.clear();
    ShowCode();
    if (!isCarPhone && !MobileTut::Finished()) SetActive(mobileTut, true);
}

void MobilePhone::ShowCode() {
    if (engine::Text* text = dialerTxt.Get()) text->SetText(cheatCode);
}

// Expects 0 to 9: a larger number would add several characters, of which RemoveDigit takes back
// one at a time. The length is not limited; an overlong code simply matches nothing.
void MobilePhone::EnterDigit(int digit) {
    cheatCode += std::to_string(digit);
    ShowCode();
}

void MobilePhone::RemoveDigit() {
    // pop_back on an empty string is undefined, hence the test.
    if (!cheatCode.empty()) cheatCode.pop_back();
    ShowCode();
}

void MobilePhone::CheckCheatCode() {
    const int index = VehicleForCode(cheatCode);
    // Only notes the wish; the sky changes in Deliver, after the ad. The night code is in the
    // table too, so it takes the same path as a vehicle code.
    if (cheatCode == kNightCode) skybox = true;
    if (index >= 0) {
        StartCoroutine(VideoThenDeliver(index));
        return;
    }
    engine::Ref<MobilePhone> self(this);
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, kCodeAd, [self] {
        if (self) self->ShowInvalidPanel();
    }, {});
}

// The index travels inside the callback and is stored only when that runs, so digits typed
// meanwhile do not change what is delivered.
engine::Routine MobilePhone::VideoThenDeliver(int index) {
    engine::Ref<MobilePhone> self(this);
    AdsUtility::showRewardedVideoAds(
        Placeholders::Reward, kCodeAd,
        [self, index] {
            if (!self) return;
            self->spawnIndex = index;
            self->Deliver();
        },
        // The phone-on button comes back too: otherwise the phone could not be opened again.
        [self] {
            if (self) self->PutPhoneAway();
        });
    co_await engine::WaitForSeconds{0.3f};
}

// The same ad and delivery for a vehicle number already known, with no code involved.
void MobilePhone::SpawnDriveable(int index) {
    spawnIndex = index;
    engine::Ref<MobilePhone> self(this);
    AdsUtility::showRewardedVideoAds(
        Placeholders::Reward, kCodeAd,
        [self] {
            if (self) self->Deliver();
        },
        [self] {
            if (self) self->PutPhoneAway();
        });
}

// Delivers at once, without an ad.
void MobilePhone::SpawnForCheatCode(int index) {
    spawnIndex = index;
    Deliver();
}

void MobilePhone::Deliver() {
    if (skybox) {
        if (nightSkybox) nightSkybox();
        PutPhoneAway();
    }
    engine::GameObject* templ = spawnIndex >= 0 && spawnIndex < static_cast<int>(vehicles.size()) ? vehicles[spawnIndex].Get() : nullptr;
    engine::Transform* at = spawnPoint.Get();
    if (!templ || !at) {
        engine::Log::Error("MobilePhone: no vehicle " + std::to_string(spawnIndex) + " or no spawn point to deliver it to");
    } else if (PoolManager::HasInstance()) {
        try {
            // Only the position of the spawn point is used; the vehicle arrives with the identity
            // rotation.
            engine::GameObject* vehicle = PoolManager::Instance().GetFromPool(templ, at->Position(), engine::Quaternion::Identity());
            newVehicle = engine::Ref<engine::GameObject>(vehicle);
            if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->StablizeVehicle(vehicle);
        } catch (const std::exception& e) {
            // Caught here so that the phone is still put away below when the pool throws.
            engine::Log::Error(std::string("MobilePhone: delivering a vehicle failed: ") + e.what());
        }
    }
    PutPhoneAway();
}

void MobilePhone::PutPhoneAway() {
    MenuPanelManager* menu = MenuPanelManager::Instance();
    if (!menu) return;
    if (isCarPhone) menu->CloseDrivingMobile();
    else menu->CloseMobile();
    SetActive(menu->mobileOffBtn, false);
    SetActive(menu->mobileOnBtn, true);
}

void MobilePhone::CloseMobile() { PutPhoneAway(); }

void MobilePhone::ShowInvalidPanel() {
    SetActive(invalidCode, true);
    // The timer is a coroutine of this object, so it is started only while the phone is active. On
    // a closed phone the panel is hidden again at once, since no timer would do it later.
    if (gameObject().ActiveInHierarchy()) StartCoroutine(HideInvalidPanelLater());
    else CloseInvalidPanel();
}

engine::Routine MobilePhone::HideInvalidPanelLater() {
    co_await engine::WaitForSeconds{kInvalidPanelTime};
    CloseInvalidPanel();
}

void MobilePhone::CloseInvalidPanel() { SetActive(invalidCode, false); }

// The vehicle table is not consulted, so a code that delivers on foot counts as invalid here.
void MobilePhone::CarCheatCode() {
    if (cheatCode == kFlightCode) {
        StartCoroutine(FlightRoutine());
        return;
    }
    engine::Ref<MobilePhone> self(this);
    AdsUtility::ShowInterestitial(Placeholders::Reward, kCodeAd, [self] {
        if (self) self->ShowInvalidPanel();
    });
}

void MobilePhone::SetFlyingCarMode() { StartCoroutine(FlightRoutine()); }

// The ad has no callback: the flight starts after 0.8 s whatever becomes of it. With no last car,
// the button still appears and the phone still closes.
engine::Routine MobilePhone::FlightRoutine() {
    AdsUtility::ShowInterestitial(Placeholders::Reward, kCodeAd);
    co_await engine::WaitForSeconds{0.8f};
    if (DrivableCar* car = LastCar()) car->ToggleFlightMode();
    if (engine::GameObject* button = disableFlightMode.Get()) {
        button->SetActive(true);
        if (auto* b = button->GetComponent<engine::Button>()) {
            // This runs at every flight, so the earlier listener must go first; otherwise
            // listeners would pile up and one press would call DisableFlightMode several times.
            b->OnClick().RemoveAllListeners();
            engine::Ref<MobilePhone> self(this);
            b->OnClick().AddListener(*this, [self] {
                if (self) self->DisableFlightMode();
            });
        }
    }
    PutPhoneAway();
}

void MobilePhone::DisableFlightMode() {
    // Only a flying car lands: a second press never lifts it again.
    if (DrivableCar* car = LastCar(); car && car->isFlying) car->ToggleFlightMode();
    // The button disappears even when there was no car to land.
    SetActive(disableFlightMode, false);
}

// ---------------------------------------------------------------- the tutorial

bool MobileTut::Finished() { return engine::PlayerPrefs::GetInt(kKey, 0) == 1; }

// The button stays visible and only stops reacting. A missing object or Button component is
// skipped.
void MobileTut::LockButton(bool locked) {
    engine::GameObject* o = cheatCode.Get();
    if (auto* button = o ? o->GetComponent<engine::Button>() : nullptr) button->SetInteractable(!locked);
}

// Only the end of the tutorial is stored, so closing the phone halfway starts it again at the
// first pointer. All pointers are hidden before SetHands(0) shows that one.
void MobileTut::OnEnable() {
    if (Finished()) {
        gameObject().SetActive(false);
        return;
    }
    LockButton(true);
    for (auto& hand : hands) SetActive(hand, false);
    SetActive(finalPanel, false);
    step_ = -1;
    SetHands(0);
}

// Shows the pointer of this step and hides only the one before it, so steps must come in order:
// going from 1 to 3 would leave hands[1] visible. With six pointers, step 6 has none to show; it
// hides hands[5] and opens the final panel.
void MobileTut::SetHands(int number) {
    if (Finished()) return;
    if (number >= 0 && number < static_cast<int>(hands.size())) SetActive(hands[number], true);
    if (number >= 1 && number - 1 < static_cast<int>(hands.size())) SetActive(hands[number - 1], false);
    step_ = number;
    if (number == kFinalStep) {
        // From here on Finished() is true, so later calls return at the top and the next OnEnable
        // switches the tutorial off.
        engine::PlayerPrefs::SetInt(kKey, 1);
        SetActive(finalPanel, true);
        LockButton(false);
    }
}
