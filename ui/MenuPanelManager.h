#pragma once
#include "engine/core/SceneInstance.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// Switches the full-screen panels of a canvas: every panel is an object carrying an animator, and
// exactly one is current. So far only the panel switching; the phone screens and the menu actions
// are built on top of this.
class MenuPanelManager : public engine::Behaviour,
                         public engine::SceneInstance<MenuPanelManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr const char* AnimKey = "Open";


    // The panel opened at start.
    engine::Ref<engine::Animator> FirstOpen;
    // The current panel (null before the first switch).
    engine::Ref<engine::Animator> _currentPanelAnimator;

    // Makes the panel current: the current one is closed ("Open" false, object off), the new one
    // shown (object on, "Open" true). Opening the current panel again changes nothing. An
    // animator without a controller is switched by activation alone.
    void OpenPanel(engine::Animator* panelAnimator);
    engine::Animator* GetCurrentPanel() const { return _currentPanelAnimator.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
