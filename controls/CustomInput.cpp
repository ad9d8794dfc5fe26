#include "controls/CustomInput.h"

#include "controls/InputManager.h"

void CustomInput::Awake() {
    GameInput::Awake();
    ResetInputArray = false;
}

void CustomInput::Write(InputType type, controls::InputValue value) {
    InputManager* manager = GetComponent<InputManager>();
    if (!manager) manager = InputManager::Instance();
    controls::Input& record = manager->GetInput(type);
    record.Value = std::move(value);
    record.Valid = true;
}
