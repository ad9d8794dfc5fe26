/*
 * Runs the click listeners for a left pointer click or a call from code, as long as the button is
 * active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Click();
}

}  // namespace engine
