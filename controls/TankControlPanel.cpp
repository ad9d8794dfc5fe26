#include "controls/TankControlPanel.h"

#include <stdexcept>

namespace {
engine::Ref<TankControlPanel>& Registered() {
    static engine::Ref<TankControlPanel> instance;
    return instance;
}
}  // namespace

TankControlPanel& TankControlPanel::Instance() {
    TankControlPanel* panel = Registered().Get();
    if (!panel) throw std::runtime_error("TankControlPanel is not initialized");
    return *panel;
}

void TankControlPanel::Awake() { Registered() = engine::Ref<TankControlPanel>(this); }

void TankControlPanel::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}

void TankControlPanel::OnOpen() { ScheduleGetOutButton(); }
void TankControlPanel::OnClose() { HideGetOutButton(); }
