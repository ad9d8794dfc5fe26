/*
 * Caches the panel's animator, searching again while none is found.
 */
#include "controls/ControlPanel.h"

engine::Animator* ControlPanel::GetPanelAnimator() {
    if (!panelAnimator) panelAnimator.Reset(GetComponent<engine::Animator>());
    return panelAnimator.Get();
}
