#include "ui/MenuPanelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// An inactive panel's animator is not running, and one without a controller has no parameter.
void WriteOpen(engine::Animator& animator, bool open) {
    if (animator.IsActiveAndEnabled() && animator.HasController()) animator.SetBool(MenuPanelManager::AnimKey, open);
}
}  // namespace

void MenuPanelManager::Awake() { RegisterInstance(); }

void MenuPanelManager::OnDestroy() { UnregisterInstance(); }

void MenuPanelManager::Start() {
    if (FirstOpen && !_currentPanelAnimator) OpenPanel(FirstOpen.Get());
}

void MenuPanelManager::OpenPanel(engine::Animator* panelAnimator) {
    if (!panelAnimator) {
        engine::Log::Error("MenuPanelManager: no panel to open");
        return;
    }
    if (_currentPanelAnimator.Get() == panelAnimator) return;
    if (engine::Animator* current = _currentPanelAnimator.Get()) {
        WriteOpen(*current, false);
        current->gameObject().SetActive(false);
    }
    panelAnimator->gameObject().SetActive(true);
    WriteOpen(*panelAnimator, true);
    _currentPanelAnimator.Reset(panelAnimator);
}
