/*
 * Writes values straight into the input manager's records, for a preset driven by calls.
 */
#include "controls/CustomInput.h"

#include "controls/InputManager.h"
#include "engine/input/Input.h"

void CustomInput::Awake() {
    GameInput::Awake();
    // Must follow the base Awake, which sets this flag to true.
    ResetInputArray = false;
}

void CustomInput::Write(InputType type, controls::InputValue value) {
    // A manager on this same object wins over the registered instance.
    InputManager* manager = GetComponent<InputManager>();
    if (!manager) manager = InputManager::Instance();
    controls::Input& record = manager->GetInput(type);
    record.Value = std::move(value);
    record.Valid = true;
}

void CustomInput::OnWaypoint() {
    const engine::Vector3 mouse = engine::Input::MousePosition();
    engine::Vector3 position;
    if (FindWaypointPosition(engine::Vector2(mouse.x, mouse.y), position)) Write(InputType::WaypointPos, position);
}
