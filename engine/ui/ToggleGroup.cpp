/*
 * Holds the member toggles in the order they joined and keeps the number that are on within the
 * group's rule. A toggle turned on reports through NotifyToggleOn, which calls Set(false) on the
 * others; they accept it because the new one is already marked on. Loops that run listeners walk a
 * copy of the list, since a listener that enables or disables a toggle changes toggles_.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t) out.push_back(t.Get());
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

// Listeners run inside these loops and may destroy toggles or the group: members are held as
// references and checked before each call.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    Ref<ToggleGroup> self(this);
    bool allowed = allowSwitchOff_;
    // Without this, Toggle::Set would turn the last remaining one back on.
    allowSwitchOff_ = true;
    auto members = toggles_;
    for (auto& t : members)
        if (t) t->Set(false, notify);
    if (self) allowSwitchOff_ = allowed;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    auto members = toggles_;
    if (std::none_of(members.begin(), members.end(), [&](const Ref<Toggle>& t) { return t.Get() == &toggle; })) {
        Log::Error("Toggle '" + toggle.Name() + "' is not part of ToggleGroup '" + Name() + "'");
        return;
    }
    for (auto& t : members)
        if (t && t.Get() != &toggle) t->Set(false, notify);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Clears out destroyed members at the same time; a toggle already in the list keeps its place.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    for (auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff_ && !AnyTogglesOn()) {
        // An empty group has nothing to turn on and is left as it is.
        if (auto members = Toggles(); !members.empty()) members.front()->SetIsOn(true);  // turns the rest off
        return;
    }
    std::vector<Ref<Toggle>> on;
    for (Toggle* t : ActiveToggles()) on.emplace_back(t);
    // Starts at 1 to leave the first in joining order on; while it is on, the others can go off
    // even when AllowSwitchOff is false.
    for (size_t i = 1; i < on.size(); ++i)
        if (on[i]) on[i]->SetIsOn(false);
}

}  // namespace engine
