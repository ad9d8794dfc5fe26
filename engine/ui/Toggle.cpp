/*
 * Stores the on state and, while both the toggle and its group are enabled, applies the group's
 * rule to it before the check mark is updated and the listeners are called.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Set(bool value, bool notify) {
    bool before = isOn_;
    // Stored before the group is asked: AnyTogglesOn then sees the new state, and the members
    // being turned off find this one on.
    isOn_ = value;
    ToggleGroup* group = group_.Get();
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        if (isOn_ || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
            isOn_ = true;
            Ref<Toggle> self(this);  // the other members' listeners may destroy this one
            group->NotifyToggleOn(*this, notify);
            if (!self) return;
        }
    }
    ShowCheck();
    if (notify && isOn_ != before) onValueChanged_.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Must run before the Reset, while group_ still refers to the old group.
    LeaveGroup();
    group_.Reset(group);
    if (IsActiveAndEnabled()) JoinGroup(group);
}

void Toggle::JoinGroup(ToggleGroup* group) {
    if (!group) return;
    // Registered first, since NotifyToggleOn refuses a non-member. A toggle that joins while on
    // turns the others off.
    group->RegisterToggle(*this);
    if (isOn_) group->NotifyToggleOn(*this);
}

void Toggle::LeaveGroup() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    graphic_.Reset(graphic);
    ShowCheck();
}

void Toggle::ShowCheck() {
    if (Graphic* g = graphic_.Get()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnEnable() {
    JoinGroup(group_.Get());
    ShowCheck();
}

void Toggle::OnDisable() {
    // Keeps group_ itself, so OnEnable can join again.
    LeaveGroup();
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine
