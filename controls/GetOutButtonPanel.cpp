/*
 * Shows the get-out button through a delayed call by name, which the message table maps to the
 * method.
 */
#include "controls/GetOutButtonPanel.h"

#include "common/Debug.h"

namespace {
constexpr const char* kDeferredShow = "DefferedGetOutButtonActivate";
}

const engine::MessageTable* GetOutButtonPanel::Messages() const {
    static const auto table = engine::MessageTable::Of<GetOutButtonPanel>(
        {{kDeferredShow, &GetOutButtonPanel::DefferedGetOutButtonActivate}}, ControlPanel::Messages());
    return &table;
}

void GetOutButtonPanel::DefferedGetOutButtonActivate() { camera::Debug::SetActive(GetOutButton.Get(), true); }

void GetOutButtonPanel::ScheduleGetOutButton() {
    // Cancelling first leaves a single pending show, so scheduling again restarts the full delay.
    CancelInvoke(kDeferredShow);
    Invoke(kDeferredShow, GetInAnimationLength);
}

void GetOutButtonPanel::HideGetOutButton() {
    CancelInvoke(kDeferredShow);
    camera::Debug::SetActive(GetOutButton.Get(), false);
}
