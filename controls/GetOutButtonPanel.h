#pragma once
#include "controls/ControlPanel.h"
#include "engine/core/GameObject.h"

// A vehicle panel whose get-out button shows only once the get-in animation has played.
class GetOutButtonPanel : public ControlPanel {
public:
    // Shows the get-out button (called by name after the delay).
    void DefferedGetOutButtonActivate();

    const engine::MessageTable* Messages() const override;

    engine::Ref<engine::GameObject> GetOutButton;
    float GetInAnimationLength = 0;

protected:
    void ScheduleGetOutButton();
    // Hides the button and drops a pending show, so it cannot appear on a closed panel.
    void HideGetOutButton();
};
