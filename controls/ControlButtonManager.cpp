/*
 * Lets several HUD buttons share one virtual axis: the manager owns it from enable to disable, and
 * each button writes its Value on press. The last press wins.
 */
#include "controls/ControlButtonManager.h"

#include "controls/WidgetAxes.h"

const engine::MessageTable* ControlButtonManager::Messages() const {
    static const auto table =
        engine::MessageTable::Of<ControlButtonManager>({{"SetAxis", &ControlButtonManager::SetAxis}}, Behaviour::Messages());
    return &table;
}

void ControlButtonManager::OnEnable() { VirtualAxis = controls::RegisterAxis(AxisName); }

void ControlButtonManager::OnDisable() { controls::RemoveAxis(VirtualAxis); }

void ControlButtonManager::SetAxis(float value) { controls::WriteAxis(VirtualAxis, value); }

void ControlButtonPress::OnPointerDown(engine::PointerEventData&) {
    if (!Manager) return;
    pressed_ = true;
    Manager->SetAxis(Value);
}

void ControlButtonPress::OnPointerUp(engine::PointerEventData&) { Release(); }

void ControlButtonPress::OnDisable() { Release(); }

void ControlButtonPress::Release() {
    if (!pressed_) return;
    pressed_ = false;
    // With gas (1) held and brake (-1) pressed after it, lifting gas finds -1 and leaves it;
    // lifting brake then matches and writes 0.
    if (Manager && Manager->VirtualAxis && Manager->VirtualAxis->Value() == Value) Manager->SetAxis(0);
}
