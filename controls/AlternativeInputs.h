#pragma once
#include "controls/GameInput.h"

// The toolkit presets: nothing in the game selects them (the game keeps ThirdPerson). They read
// the touch-layout layer on a device and the engine's named input elsewhere, through InputWrapper.

enum class MousePanRotDirection { Horizontal_R = 1, Horizontal_L = -1, Vertical_U = 2, Vertical_D = -2 };
enum class MoveMethod { Waypoint = 0, Stick = 1 };

// First person: look, move, aim and fire, crouch, walk, jump, sprint.
class FPSInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::FPS; }
    void UpdateInput(controls::InputArray& inputs) override;

    bool AlwaysAim = false;
};

// Orbiting a target: pan, zoom, rotate, reset, move.
class OrbitInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Orbit; }
    void UpdateInput(controls::InputArray& inputs) override;
};

// Follow camera with click-to-move: rotate, zoom, reset, jump and a move stick or waypoints.
class RPGInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::RPG; }
    void UpdateInput(controls::InputArray& inputs) override;

    MousePanRotDirection MouseRotateDirection = MousePanRotDirection::Horizontal_R;
    MoveMethod MoveOption = MoveMethod::Waypoint;

protected:
    // Everything the two strategy-style presets share.
    void UpdateCommon(controls::InputArray& inputs);
    // Sets WaypointPos from the pointer when `trigger` is true.
    void UpdateWaypoint(controls::InputArray& inputs, bool trigger);
};

// Strategy camera: as RPG plus panning; a waypoint is set when its button is released.
class RTSInput : public RPGInput {
public:
    InputPreset PresetType() const override { return InputPreset::RTS; }
    void UpdateInput(controls::InputArray& inputs) override;

    float panTimeout = 0;  // seconds the mouse pan button has been held
};
