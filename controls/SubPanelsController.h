#pragma once
#include <vector>

#include "controls/ControlPanel.h"
#include "engine/core/GameObject.h"

// A panel made of sub-panels, one shown at a time (the character's: 0 on foot, 1 flying). The
// shown sub-panel survives switches to other panels.
class SubPanelsController : public ControlPanel {
public:
    using ControlPanel::OnOpen;
    void OnOpen() override {}
    // Shows sub-panel `index`; nothing when it is the shown one or out of range.
    void OnOpen(int index);
    void OnOpen(::ControlsType) {}
    // Activates or deactivates the sub-panel object and opens or closes its panel, if it has one.
    void CheckControlPanel(engine::GameObject* panelObject, bool open);

    std::vector<engine::Ref<engine::GameObject>> ControlPanels;
    int IndexForFirstPanel = 0;
    int currentPanelIndex = 0;
};
