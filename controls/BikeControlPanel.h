#pragma once
#include <vector>

#include "controls/ControlButtonManager.h"
#include "controls/GetOutButtonPanel.h"
#include "controls/Joystick.h"

// The bicycle panel: its sticks and the pedal axis write only while it is shown.
class BikeControlPanel : public GetOutButtonPanel {
public:
    void OnOpen() override;
    void OnClose() override;

    std::vector<engine::Ref<Joystick>> Joysticks;
    engine::Ref<ControlButtonManager> ButtonManager;
};
