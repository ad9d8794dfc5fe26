#pragma once
#include "controls/ControlPanel.h"
#include "engine/core/Transform.h"

namespace content {

// The on-screen controls of the HUD's control panels, laid out on the 1920 x 1080 HUD canvas. A
// touch device (or the mouse, as touch 0) plays with them alone; the keyboard writes the same names.
//
// "Character" (a sub-panel controller) holds "OnGroundControls" (sub-panel 0) and "FlyControls"
// (sub-panel 1). Each has the move stick "MoveJoystick" (bottom left, floating, "Horizontal" /
// "Vertical"), the look pad "LookPad" (the right part of the screen, "Horizontal_R" /
// "Vertical_R") and the look/aim button "LookAimButton" (held: aim and fire, the same finger aims);
// on foot also the "JumpButton". The keys' "Hint" line is on each.
ControlPanel* BuildCharacterPanel(engine::Transform& controls, const char* name);

// "Car": the steering wheel "SteeringWheel" ("Horizontal") at the bottom left and the pedals
// "GasPedal" and "BrakePedal" ("Vertical" 1 and -1 while held) at the right.
// Its "BikeButtons", shown for the motorbike in place of both: the move stick "MoveJoystick"
// ("Horizontal" / "Vertical") and the lean pedals "LeanPedals/LeanBack" and "LeanForward" ("Lean"
// -1 and 1 while held).
ControlPanel* BuildCarPanel(engine::Transform& controls, const char* name);

// "Bike", the bicycle's: the move stick (pedal, brake, steer), the lean pedals and the "JumpButton".
ControlPanel* BuildBikePanel(engine::Transform& controls, const char* name);

}  // namespace content
