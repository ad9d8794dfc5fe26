#pragma once
#include "controls/ControlPanel.h"

// The car and motorbike panel: its sticks and pads write only while it is shown.
class CarControlPanel : public ControlPanel {
public:
    void OnOpen() override;
    void OnClose() override;
};
