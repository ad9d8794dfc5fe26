#pragma once
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"

// Switches the full-screen panels of a canvas: every panel is an object carrying an animator, and
// exactly one is current. Also holds the in-game phone's screens and the two application actions
// of the menu's confirmations (wipe the save, quit).
class MenuPanelManager : public engine::Behaviour,
                         public engine::SceneInstance<MenuPanelManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr const char* AnimKey = "Open";

    engine::Ref<engine::Animator> FirstOpen;
    engine::Ref<engine::Animator> _currentPanelAnimator;

    // Phone screens (any may be unassigned: then skipped).
    engine::Ref<engine::GameObject> homeScreen, mainUi, charUi, player, mobile, mobileForVorq, mobileForTerrin;
    engine::Ref<engine::GameObject> mobileOnBtn, mobileOffBtn, MissionCallScreen, carHomeScreen;
    std::vector<engine::Ref<engine::GameObject>> objectsToTurnOff, carobjectsToTurnOff;

    // The switch sound; the audio side joins it (plays the manager's own source).
    std::function<void()> SwitchSound;

    // Makes the panel current: the current one is closed ("Open" false, object off), the new one
    // shown (object on, "Open" true), then the switch sound. Opening the current panel again
    // changes nothing and plays nothing. An animator without a controller is switched by
    // activation alone.
    void OpenPanel(engine::Animator* panelAnimator);
    // Toggle of UI buttons: the current panel goes back to FirstOpen; another panel is shown with
    // "Open" written false (it relies on activation).
    void SwitchPanel(engine::Animator* switchPanel);
    engine::Animator* GetCurrentPanel() const { return _currentPanelAnimator.Get(); }

    void ResetSaves();
    void ExitApplication();
    void PlayDelayedVideoAd(float waitTime);

    void OpenMobile();
    void OpenDrivingMobile();
    void CloseMobile();
    void CloseMissionScreen();
    void CloseDrivingMobile();
    // Loops forever: every 60 s of game time the mission call screen comes up.
    engine::Routine OpenMissionCallerScreen();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ClosePanel(engine::Animator& panel);
    void PlaySwitchSound();
    void SetPhoneModels(bool on);
    engine::Routine DelayedVideo(float waitTime);
};
