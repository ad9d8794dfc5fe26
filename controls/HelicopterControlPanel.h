#pragma once
#include "controls/GetOutButtonPanel.h"
#include "controls/JoyPad.h"
#include "controls/Joystick.h"
#include "controls/TouchPad.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"

// The helicopter's panel: the move stick and the look pad while it is open, the aim stick never;
// the rocket launcher's reload indicator; the get-out button once the boarding has played.
class HelicopterControlPanel
    : public GetOutButtonPanel,
      public engine::SceneInstance<HelicopterControlPanel, engine::Registration::LastWins, engine::WhenMissing::Throw> {
public:
    static constexpr float kGetInAnimationLength = 5;
    HelicopterControlPanel() { GetInAnimationLength = kGetInAnimationLength; }

    void OnOpen() override;
    void OnClose() override;
    void SetComponentActiveStatus(bool status);

    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;
    engine::Ref<engine::Image> ReloadIndicator;

    void Awake() override;
    void OnDestroy() override;
};
