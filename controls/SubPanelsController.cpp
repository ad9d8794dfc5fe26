#include "controls/SubPanelsController.h"

void SubPanelsController::OnOpen(int index) {
    if (index == currentPanelIndex || index < 0 || index >= static_cast<int>(ControlPanels.size())) return;
    // The new sub-panel first: its widgets take their names over from the old ones, with the values
    // held on them (a key still down keeps moving the player through the switch).
    CheckControlPanel(ControlPanels[static_cast<size_t>(index)].Get(), true);
    if (currentPanelIndex >= 0 && currentPanelIndex < static_cast<int>(ControlPanels.size()))
        CheckControlPanel(ControlPanels[static_cast<size_t>(currentPanelIndex)].Get(), false);
    currentPanelIndex = index;
}

void SubPanelsController::CheckControlPanel(engine::GameObject* panelObject, bool open) {
    if (!panelObject) return;
    panelObject->SetActive(open);
    if (ControlPanel* panel = panelObject->GetComponent<ControlPanel>()) {
        if (open) panel->OnOpen();
        else panel->OnClose();
    }
}
