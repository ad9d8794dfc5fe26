/*
 * Keeps one panel of a canvas current and swaps the HUD for the in-game phone and back. Panel
 * changes go through OpenPanel or SwitchPanel, which share _currentPanelAnimator: they close the
 * panel stored there, activate the next one and store it. The phone methods don't touch that
 * state; they turn fixed sets of objects on and off, so an opening method relies on its closing
 * counterpart to bring the HUD back.
 */
#include "ui/MenuPanelManager.h"

#include "common/Services.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "ui/AdsUtility.h"

namespace {

// An inactive panel's animator is not running, and one without a controller has no parameter.
void WriteOpen(engine::Animator& animator, bool open) {
    if (animator.IsActiveAndEnabled() && animator.HasController()) animator.SetBool(MenuPanelManager::AnimKey, open);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// The on-foot controls come back only on foot: a phone put away at the wheel leaves the car's.
bool OnFoot() {
    // Without an interactions service the player counts as on foot, so the controls are not left
    // hidden.
    const IPlayerInteractions* pim = Services::Current().interactions.Get();
    return !pim || !pim->InVehicle();
}

// The trigger is dropped when the object, its animator or the controller is missing; callers still
// switch their screens.
void Trigger(const engine::Ref<engine::GameObject>& object, const char* trigger) {
    engine::GameObject* o = object.Get();
    engine::Animator* animator = o ? o->GetComponent<engine::Animator>() : nullptr;
    if (animator && animator->HasController()) animator->SetTrigger(trigger);
}
}  // namespace

void MenuPanelManager::Awake() { RegisterInstance(); }

void MenuPanelManager::OnDestroy() { UnregisterInstance(); }

void MenuPanelManager::Start() {
    // A panel opened before Start runs stays current; FirstOpen is only the fallback.
    if (FirstOpen && !_currentPanelAnimator) OpenPanel(FirstOpen.Get());
}

void MenuPanelManager::PlaySwitchSound() {
    // Calling an empty std::function throws, and the sound is optional.
    if (SwitchSound) SwitchSound();
}

// The parameter is written first because WriteOpen skips an animator that is no longer active.
// _currentPanelAnimator is left alone, so the caller must store the next panel or null.
void MenuPanelManager::ClosePanel(engine::Animator& panel) {
    WriteOpen(panel, false);
    panel.gameObject().SetActive(false);
}

void MenuPanelManager::OpenPanel(engine::Animator* panelAnimator) {
    if (!panelAnimator) {
        engine::Log::Error("MenuPanelManager: no panel to open");
        return;
    }
    if (_currentPanelAnimator.Get() == panelAnimator) return;
    if (engine::Animator* current = _currentPanelAnimator.Get()) ClosePanel(*current);
    // Activation comes before the write, or WriteOpen would find the animator inactive and leave
    // "Open" as it was.
    panelAnimator->gameObject().SetActive(true);
    WriteOpen(*panelAnimator, true);
    _currentPanelAnimator.Reset(panelAnimator);
    PlaySwitchSound();
}

// With FirstOpen A and B current, passing B closes B and shows A, while passing C closes B and
// shows C. Passing A while A is current closes and shows it again, with the sound.
void MenuPanelManager::SwitchPanel(engine::Animator* p) {
    if (!p) {
        engine::Log::Error("MenuPanelManager: no panel to switch");
        return;
    }
    engine::Animator* current = _currentPanelAnimator.Get();
    if (current == p) {
        ClosePanel(*current);
        engine::Animator* first = FirstOpen.Get();
        if (!first) {
            engine::Log::Error("MenuPanelManager: no FirstOpen panel to go back to");
            // The panel is already closed here, so null is stored to keep a closed panel from
            // counting as current.
            _currentPanelAnimator.Reset(nullptr);
            return;
        }
        first->gameObject().SetActive(true);
        WriteOpen(*first, false);
        _currentPanelAnimator.Reset(first);
    } else {
        if (current) ClosePanel(*current);
        WriteOpen(*p, false);
        p->gameObject().SetActive(true);
        _currentPanelAnimator.Reset(p);
    }
    PlaySwitchSound();
}

void MenuPanelManager::ResetSaves() { BaseProfile::ClearBaseProfileWithoutSystemSettings(); }

void MenuPanelManager::ExitApplication() { engine::Application::Quit(); }

void MenuPanelManager::PlayDelayedVideoAd(float waitTime) { StartCoroutine(DelayedVideo(waitTime)); }

engine::Routine MenuPanelManager::DelayedVideo(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, "Spawn Vehicle ", [] { engine::Log::Info("Succesfully played mobile video ad"); },
                                     [] { engine::Log::Info("Failed playing mobile video ad"); });
}

void MenuPanelManager::SetPhoneModels(bool on) {
    SetActive(mobile, on);
    SetActive(mobileForVorq, on);
    SetActive(mobileForTerrin, on);
}

void MenuPanelManager::OpenMobile() {
    SetActive(homeScreen, true);
    SetActive(mainUi, false);
    SetActive(charUi, false);
    SetPhoneModels(true);
    Trigger(player, "PickPhone");
}

// The character controls and phone models are not touched here, so CloseDrivingMobile has only the
// main UI to restore.
void MenuPanelManager::OpenDrivingMobile() {
    SetActive(carHomeScreen, true);
    SetActive(mainUi, false);
}

void MenuPanelManager::CloseMobile() {
    Trigger(player, "DropPhone");
    // Screens opened from the home screen go off too, so the next OpenMobile starts with the home
    // screen alone.
    for (auto& o : objectsToTurnOff) SetActive(o, false);
    SetActive(homeScreen, false);
    SetPhoneModels(false);
    SetActive(mainUi, true);
    SetActive(charUi, OnFoot());
}

void MenuPanelManager::CloseMissionScreen() {
    Trigger(player, "DropPhone");
    SetActive(MissionCallScreen, false);
    SetPhoneModels(false);
    SetActive(mainUi, true);
    SetActive(charUi, true);
    SetActive(mobileOnBtn, true);
    SetActive(mobileOffBtn, false);
    // The ad is requested last, once the gameplay UI is back in place.
    AdsUtility::ShowInterestitial(Placeholders::GamePlay, "GamePlaye");
}

void MenuPanelManager::CloseDrivingMobile() {
    for (auto& o : carobjectsToTurnOff) SetActive(o, false);
    SetActive(carHomeScreen, false);
    SetActive(mainUi, true);
}

engine::Routine MenuPanelManager::OpenMissionCallerScreen() {
    while (true) {
        // The wait comes first, so nothing shows for the first minute. The next wait starts when
        // the screen comes up, not when it is closed.
        co_await engine::WaitForSeconds{60};
        SetActive(MissionCallScreen, true);
        SetActive(mobileOnBtn, false);
        SetActive(mainUi, false);
        SetActive(charUi, false);
        SetPhoneModels(true);
        Trigger(player, "PickPhone");
    }
}
