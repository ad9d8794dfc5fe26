#include "city/CutscenePanel.h"

#include "ui/MenuPanelManager.h"

void CutscenePanel::Open() {
    MenuPanelManager* menu = MenuManager.Get();
    if (menu && CutsceneAnimator) menu->OpenPanel(CutsceneAnimator.Get());
}

void CutscenePanel::Close() {
    MenuPanelManager* menu = MenuManager.Get();
    if (menu && mainAnimator) menu->OpenPanel(mainAnimator.Get());
}

bool CutscenePanel::IsOpen() const {
    MenuPanelManager* menu = MenuManager.Get();
    return menu && CutsceneAnimator && menu->GetCurrentPanel() == CutsceneAnimator.Get();
}

engine::Image* CutscenePanel::Screen() const {
    engine::Animator* panel = CutsceneAnimator.Get();
    return panel ? panel->gameObject().GetComponent<engine::Image>() : nullptr;
}
