#pragma once
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Toggle;

// At most one toggle on (exactly one unless AllowSwitchOff). Toggles join while they are enabled.
class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    // A copy starts with no members: the copied toggles join it when they are enabled.
    ToggleGroup(const ToggleGroup& other) : Behaviour(other), allowSwitchOff_(other.allowSwitchOff_) {}

    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    // Turns the other members off (the toggle must be a member).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    std::vector<Toggle*> Toggles() const;

    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }
    // Without AllowSwitchOff and none on, the first member is turned on; with several on, only
    // the first stays on.
    void EnsureValidState();

private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
