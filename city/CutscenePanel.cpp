#include "city/CutscenePanel.h"

#include "ui/MenuPanelManager.h"

void CutscenePanel::Open() {
    MenuPanelManager* menu = MenuManager.Get();
    engine::Animator* panel = CutsceneAnimator.Get();
    if (!menu || !panel) return;
    if (menu->GetCurrentPanel() != panel) covered_.Reset(menu->GetCurrentPanel());
    menu->OpenPanel(panel);
}

void CutscenePanel::Close() {
    MenuPanelManager* menu = MenuManager.Get();
    if (!menu) return;
    engine::Animator* back = covered_ ? covered_.Get() : mainAnimator.Get();
    covered_ = {};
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
