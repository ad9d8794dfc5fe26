#pragma once
#include "controls/ControlPanel.h"

namespace Game {

// The on-foot sub-panel of the character controls: moving and turning the camera, no aiming.
class SubCharacterPanel : public SubPanel {
public:
    engine::Ref<engine::Behaviour> AimJoystick;  // the aim pad
    engine::Ref<engine::Behaviour> RotatePad;    // the camera's touch pad
    engine::Ref<engine::Behaviour> MoveJoystick;

    // The aim pad off, the rotate pad and the move stick on.
    void OnOpen() override;
    // All three off.
    void OnClose() override;
};

}  // namespace Game
