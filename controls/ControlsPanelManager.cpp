/*
 * Keeps a table of the control panels below this object, keyed by panel type, and swaps which one
 * is open. Awake fills the table and opens the first panel found along the chain of menu managers.
 * SwitchPanel closes the old panel, has the menu manager open the new one and records it as
 * active; SwitchSubPanel goes through it before passing on the index.
 */
#include "controls/ControlsPanelManager.h"

#include <stdexcept>
#include <string>

#include "controls/SubPanelsController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/MenuPanelManager.h"

namespace {
}  // namespace

ControlsPanelManager* ControlsPanelManager::LocateInstance() {
    engine::GameObject* ui = engine::GameObject::Find("UI");
    engine::Transform* controls = ui ? ui->transform().Find("Canvas/Game/Controls") : nullptr;
    return controls ? controls->gameObject().GetComponent<ControlsPanelManager>() : nullptr;
}

void ControlsPanelManager::Awake() {
    RegisterInstance();
    SetUpPanels();
    activePanel.Reset(GetControlPanel(PanelManager()));
    if (activePanel) activePanel->OnOpen();
}

void ControlsPanelManager::OnDestroy() { UnregisterInstance(); }

MenuPanelManager* ControlsPanelManager::PanelManager() {
    if (!panelManager) panelManager.Reset(GetComponent<MenuPanelManager>());
    return panelManager.Get();
}

void ControlsPanelManager::SetUpPanels() {
    panels.clear();
    for (ControlPanel* panel : GetComponentsInChildren<ControlPanel>(true)) {
        // A component that is also a SubPanel stays out of the table, so it cannot take the slot
        // of its type and SwitchPanel cannot open it directly.
        if (dynamic_cast<SubPanel*>(panel)) continue;
        // Depth first, so an outer panel wins over one of the same type inside it.
        if (!panels.emplace(panel->GetPanelType(), engine::Ref<ControlPanel>(panel)).second)
            engine::Log::Warning("ControlsPanelManager: '" + panel->Name() + "' is a second panel of type " +
                                 std::to_string(static_cast<int>(panel->GetPanelType())) + "; ignored");
    }
}

ControlPanel* ControlsPanelManager::GetControlPanel(MenuPanelManager* menuPanelManager) {
    engine::GameObject* last = menuPanelManager ? &menuPanelManager->gameObject() : nullptr;
    // Each pass follows one first-open link: a ControlPanel on the target ends the walk, otherwise
    // a menu manager on that same object carries it on.
    while (menuPanelManager) {
        engine::Animator* first = menuPanelManager->FirstOpen.Get();
        if (!first) break;
        last = &first->gameObject();
        if (ControlPanel* panel = first->GetComponent<ControlPanel>()) return panel;
        menuPanelManager = first->GetComponent<MenuPanelManager>();
    }
    (void)last;  // the object the set-up must fix; the log has no per-object context
    engine::Log::Error("Check this GameObject for having 'ControlPanel' or 'MenuPanelManager' component.");
    throw std::runtime_error("Can't find ControlPanel component or MenuPanelManager");
}

engine::Transform* ControlsPanelManager::GetControlPanel(::ControlsType controlsType) {
    // Rebuilding here picks up panels added since Awake. SwitchPanel does not rebuild; it reads
    // the table as last built.
    SetUpPanels();
    auto it = panels.find(controlsType);
    return it != panels.end() && it->second ? &it->second->transform() : nullptr;
}

void ControlsPanelManager::SwitchPanel(::ControlsType controlsType) {
    auto it = panels.find(controlsType);
    if (it == panels.end() || !it->second) {
        engine::Log::Warning("ControlsPanelManager: no control panel of type " +
                             std::to_string(static_cast<int>(controlsType)));
        return;
    }
    ControlPanel* next = it->second.Get();
    if (next == activePanel.Get()) return;
    // The old panel closes before the new one opens, and activePanel changes last, so
    // ActivePanel() still gives the old panel during both callbacks.
    if (ControlPanel* current = activePanel.Get()) current->OnClose();
    if (MenuPanelManager* menu = PanelManager()) menu->OpenPanel(next->GetPanelAnimator());
    next->OnOpen();
    activePanel.Reset(next);
}

void ControlsPanelManager::SwitchSubPanel(::ControlsType controlsType, int subPanelIndex) {
    SwitchPanel(controlsType);
    // Runs even when SwitchPanel returned early because the panel was already shown, so one
    // sub-panel can replace another within the same panel.
    if (auto* controller = dynamic_cast<SubPanelsController*>(activePanel.Get())) controller->OnOpen(subPanelIndex);
}
