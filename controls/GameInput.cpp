#include "controls/GameInput.h"

void GameInput::Awake() {
    ResetInputArray = true;
    mouseFilter = InputFilter(10, 0.5f);
    padFilter = InputFilter(10, 0.6f);
}

void GameInput::SetInput(controls::InputArray& inputs, InputType type, controls::InputValue value) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kInputTypeCount) return;
    controls::Input& record = inputs[static_cast<size_t>(index)];
    if (!record.Enabled) return;
    record.Value = std::move(value);
    record.Valid = true;
}
