#pragma once
#include "controls/ControlPanel.h"
#include "controls/JoyPad.h"
#include "controls/Joystick.h"
#include "controls/TouchPad.h"

// The on-foot controls: the move stick and the look pad (the aim pad takes over while the
// look/aim button is held).
class CharacterControlPanel : public ControlPanel {
public:
    void OnOpen() override;
    void OnClose() override;

    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;
};

// The flying controls; the same widgets as on foot.
class CharacterFlyControlPanel : public CharacterControlPanel {};
