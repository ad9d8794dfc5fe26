#include "city/CutscenePanel.h"

#include "controls/ControlPanel.h"
#include "controls/ControlsPanelManager.h"
#include "ui/MenuPanelManager.h"

void CutscenePanel::Open() {
    MenuPanelManager* menu = MenuManager.Get();
    if (menu && CutsceneAnimator) menu->OpenPanel(CutsceneAnimator.Get());
}

// Always the game's panel would leave a driver with the controls of a walker after a cutscene,
// and the control panels' manager, which still thinks the car's are up, would not put them back.
void CutscenePanel::Close() {
    MenuPanelManager* menu = MenuManager.Get();
    if (!menu || !IsOpen()) return;
    ControlsPanelManager* controls = ControlsPanelManager::Instance();
    ControlPanel* shown = controls ? controls->ActivePanel() : nullptr;
    engine::Animator* back = shown && shown->GetPanelAnimator() ? shown->GetPanelAnimator() : mainAnimator.Get();
    if (back) menu->OpenPanel(back);
}

bool CutscenePanel::IsOpen() const {
    MenuPanelManager* menu = MenuManager.Get();
    return menu && CutsceneAnimator && menu->GetCurrentPanel() == CutsceneAnimator.Get();
}

engine::Image* CutscenePanel::Screen() const {
    engine::Animator* panel = CutsceneAnimator.Get();
    return panel ? panel->gameObject().GetComponent<engine::Image>() : nullptr;
}
