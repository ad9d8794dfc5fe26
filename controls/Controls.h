#pragma once
#include <string_view>

#include "controls/ControlsType.h"
#include "common/VehicleType.h"

// The one door to the HUD's input: named virtual axes and buttons, and the switch of the control
// panels when the player changes the way he moves.
class Controls {
public:
    // An axis no control registered reads 0; such a button reads not pressed.
    static float GetAxis(std::string_view axeName);
    static bool GetButton(std::string_view btnName);      // held
    static bool GetButtonDown(std::string_view btnName);  // went down this frame
    static bool GetButtonUp(std::string_view btnName);    // went up this frame

    // Shows the panel of the vehicle kind (and the car panel's button groups for cars and
    // motorbikes); kinds without a panel change nothing.
    static void SetControlsByVehicle(VehicleType vehicleType);
    static void SetControlsByType(ControlsType controlsType);
    static void SetControlsSubPanel(ControlsType controlsType, int index);
};
