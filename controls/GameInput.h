#pragma once
#include "controls/Input.h"
#include "controls/InputFilter.h"
#include "engine/core/Behaviour.h"

// Base of the input presets: a component beside the input manager that fills the records once
// per frame when it is the current preset.
class GameInput : public engine::Behaviour {
public:
    GameInput() = default;

    virtual InputPreset PresetType() const = 0;
    virtual void UpdateInput(controls::InputArray& inputs) = 0;

    // Stores the value and marks the record valid, only while the record is enabled.
    static void SetInput(controls::InputArray& inputs, InputType type, controls::InputValue value);

    // Ray from the camera rig's camera through the screen point: `position` is the nearest hit the
    // camera collision counts as solid (zero when none is); true when the ray hit anything. False
    // without a rig camera.
    static bool FindWaypointPosition(const engine::Vector2& screenPosition, engine::Vector3& position);

    // The records are cleared before every refill while this is set.
    bool ResetInputArray = true;
    InputFilter mouseFilter{10, 0.5f};
    InputFilter padFilter{10, 0.6f};
    float doubleClickTimeout = 0;

    void Awake() override;
};
