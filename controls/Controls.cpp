/*
 * A stateless front for game code. Axis and button reads go straight to the virtual input layer,
 * while panel changes go to the scene's panel manager. A vehicle type is first mapped to a panel
 * type, and cars and motorbikes also choose which vehicle button groups show.
 */
#include "controls/Controls.h"

#include "common/Services.h"
#include "controls/ControlsPanelManager.h"
#include "engine/core/Log.h"
#include "engine/input/VirtualInput.h"

namespace {
// Logs and returns null when the scene has no manager, so the callers skip the switch.
ControlsPanelManager* PanelManager() {
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    if (!manager) engine::Log::Error("Controls: no ControlsPanelManager in the scene");
    return manager;
}

void SetCarGroups(bool carButtons, bool carMobile, bool bikeButtons) {
    if (IVehicleButtons* buttons = Services::Current().vehicleButtons.Get()) buttons->ShowVehicleButtons(carButtons, carMobile, bikeButtons);
}
}  // namespace

float Controls::GetAxis(std::string_view axeName) { return engine::VirtualInput::GetAxis(axeName); }
bool Controls::GetButton(std::string_view btnName) { return engine::VirtualInput::GetButton(btnName); }
bool Controls::GetButtonDown(std::string_view btnName) { return engine::VirtualInput::GetButtonDown(btnName); }
bool Controls::GetButtonUp(std::string_view btnName) { return engine::VirtualInput::GetButtonUp(btnName); }

// Cars and motorbikes share the Car panel and differ only in their groups: a motorbike switches to
// Car, then passes false, false, true. The other types leave the groups as they were, and a type
// without a case keeps the current panel too.
void Controls::SetControlsByVehicle(VehicleType vehicleType) {
    switch (vehicleType) {
        case VehicleType::Car:
            SetControlsByType(ControlsType::Car);
            SetCarGroups(true, true, false);
            break;
        case VehicleType::Motorbike:
            SetControlsByType(ControlsType::Car);
            SetCarGroups(false, false, true);
            break;
        case VehicleType::Bicycle: SetControlsByType(ControlsType::Bike); break;
        case VehicleType::Tank: SetControlsByType(ControlsType::Tank); break;
        case VehicleType::Copter: SetControlsByType(ControlsType::Copter); break;
        case VehicleType::Mech: SetControlsByType(ControlsType::Mech); break;
        default: break;  // no panel of their own
    }
}

void Controls::SetControlsByType(ControlsType controlsType) {
    if (ControlsPanelManager* manager = PanelManager()) manager->SwitchPanel(controlsType);
}

void Controls::SetControlsSubPanel(ControlsType controlsType, int index) {
    if (ControlsPanelManager* manager = PanelManager()) manager->SwitchSubPanel(controlsType, index);
}
