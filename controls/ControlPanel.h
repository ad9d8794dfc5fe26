#pragma once
#include "controls/ControlsType.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// One HUD panel of controls. The panel manager shows it through its animator and calls OnOpen
// and OnClose so the panel switches its own widgets.
class ControlPanel : public engine::Behaviour {
public:
    virtual void OnOpen() {}
    virtual void OnClose() {}

    ::ControlsType GetPanelType() const { return ControlsType; }
    // The animator on the panel's object, looked up on first use.
    engine::Animator* GetPanelAnimator();

    ::ControlsType ControlsType = ::ControlsType::None;
    engine::Ref<engine::Animator> panelAnimator;
};

// A panel inside a sub-panel controller; never registered with the panel manager itself.
class SubPanel : public ControlPanel {};
