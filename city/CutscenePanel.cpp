#include "city/CutscenePanel.h"

#include "controls/ControlPanel.h"
#include "controls/ControlsPanelManager.h"
#include "ui/MenuPanelManager.h"

void CutscenePanel::Open() {
    MenuPanelManager* menu = MenuManager.Get();
    if (menu && CutsceneAnimator) menu->OpenPanel(CutsceneAnimator.Get());
}

void CutscenePanel::Close() {
    MenuPanelManager* menu = MenuManager.Get();
    if (!menu) return;
    // Back to the controls the player has now: the car's while he drives, not the on-foot ones.
    ControlsPanelManager* controls = ControlsPanelManager::Instance();
    ControlPanel* active = controls ? controls->ActivePanel() : nullptr;
    engine::Animator* back = active ? active->GetPanelAnimator() : nullptr;
    if (!back) back = mainAnimator.Get();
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
