/*
 * Turns pointer events into the pressed and hovered flags; a left press counts only while the
 * control and its canvas groups allow it, and it also makes the object the event system's
 * selection.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Selectable::Selectable(const Selectable& other)
    : Behaviour(other), interactable_(other.interactable_), targetGraphic_(other.targetGraphic_) {}

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // Ends a press in progress, while hovering stays tracked even when the control cannot be used.
    if (!value) pressed_ = false;
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject()); }

void Selectable::Awake() {
    RectTransform::Require(gameObject());
    if (!targetGraphic_) targetGraphic_.Reset(GetComponent<Graphic>());
}

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    pressed_ = true;
    if (EventSystem* es = EventSystem::Find()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Not gated by IsInteractable, so a press still ends if a canvas group blocks the control
    // before the release.
    if (eventData.button == PointerButton::Left) pressed_ = false;
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData& /*eventData*/) { hovered_ = false; }

}  // namespace engine
