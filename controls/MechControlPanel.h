#pragma once
#include "controls/GetOutButtonPanel.h"
#include "controls/JoyPad.h"
#include "controls/Joystick.h"
#include "controls/TouchPad.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"

// The walking mech's panel: on-foot style widgets, the gun's reload indicator and, for the
// walking kind, two turn buttons.
class MechControlPanel : public GetOutButtonPanel,
                         public engine::SceneInstance<MechControlPanel, engine::Registration::LastWins, engine::WhenMissing::Throw> {
public:
    void OnOpen() override;
    void OnClose() override;
    // Shows both turn buttons (the walking mech's set-up calls it).
    void EnableToSideRotationButtons();

    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;
    engine::Ref<engine::Image> ReloadIndicator;
    engine::Ref<engine::GameObject> RotateRight;
    engine::Ref<engine::GameObject> RotateLeft;
    bool isBigFoot = false;

    void Awake() override;
    void OnDestroy() override;
};
