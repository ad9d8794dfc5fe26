/*
 * Holds one record per input type and has the current preset refill them on each GameUpdate. Awake
 * numbers and enables the records and picks the preset named by InputPreset, and Start switches to
 * touch input on Android and iOS. GameUpdate publishes the touch flag, clears the records if the
 * preset asks for it, brings the current preset in line with InputPreset and lets it write.
 */
#include "controls/InputManager.h"

#include "common/CameraInstance.h"
#include "controls/InputWrapper.h"
#include "controls/MobileControls.h"
#include "engine/core/Application.h"

namespace {
bool OnDevice() {
    const std::string& platform = engine::Application::Platform();
    return platform == "Android" || platform == "iOS";
}

// The groups are inclusive ranges over the enum's order, so moving or inserting an InputType can
// change its group. Aim (5) ends CameraMove and Fire (6) starts Character; InputLast (18) belongs
// to All alone.
bool InGroup(int index, InputGroup group) {
    switch (group) {
        case InputGroup::CameraMove: return index >= static_cast<int>(InputType::Pan) && index <= static_cast<int>(InputType::Aim);
        case InputGroup::Character: return index >= static_cast<int>(InputType::Fire) && index <= static_cast<int>(InputType::Action);
        case InputGroup::All: return true;
        default: return false;
    }
}
}  // namespace

InputManager* InputManager::LocateInstance() { return CameraInstance::CreateInstance<InputManager>("CameraInput"); }

void InputManager::Awake() {
    RegisterInstance();
    for (int i = 0; i < kInputTypeCount; ++i) {
        inputs[static_cast<size_t>(i)] = controls::Input{};
        inputs[static_cast<size_t>(i)].Type = static_cast<InputType>(i);
    }
    CollectGameInputs();
    // Searches the list collected just above, so the order of these two calls matters.
    SetInputPreset(InputPreset);
    // Fresh records start disabled, and GameInput::SetInput would drop its writes to them without
    // this.
    EnableInputGroup(InputGroup::All, true);
}

void InputManager::Start() {
    if (!OnDevice()) return;
    MobileInput = true;
    // The touch-layout layer runs on a device; only the alternative presets read it.
    MobileControls* layer = MobileControls::Instance();
    layer->gameObject().SetActive(true);
    layer->SetEnabled(true);
}

void InputManager::OnDestroy() { UnregisterInstance(); }

void InputManager::CollectGameInputs() {
    GameInputs.clear();
    for (GameInput* preset : GetComponents<GameInput>()) GameInputs.emplace_back(preset);
}

controls::Input& InputManager::GetInput(InputType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kInputTypeCount) {
        engine::Log::Error("InputManager: no input record " + std::to_string(index));
        static controls::Input none;
        none = controls::Input{};
        return none;
    }
    return inputs[static_cast<size_t>(index)];
}

void InputManager::SetInputPreset(::InputPreset preset) {
    for (auto& candidate : GameInputs) {
        if (candidate && candidate->PresetType() == preset) {
            currInput = candidate;
            InputPreset = preset;
            return;
        }
    }
}

void InputManager::EnableInputGroup(InputGroup group, bool status) {
    for (int i = 0; i < kInputTypeCount; ++i)
        if (InGroup(i, group)) inputs[static_cast<size_t>(i)].Enabled = status;
}

void InputManager::ResetInputArray() {
    // Only the Valid flag drops; the stored value and Enabled stay.
    for (auto& record : inputs) record.Valid = false;
}

void InputManager::GameUpdate() {
    // Set before UpdateInput, so a preset reading through InputWrapper sees the current mode.
    InputWrapper::Mobile = MobileInput;
    IsValid = true;
    if (GameInput* preset = currInput.Get(); preset && preset->ResetInputArray) ResetInputArray();
    if (!currInput || currInput->PresetType() != InputPreset) {
        // A preset added after the manager woke (or a destroyed one) is picked up here.
        if (!currInput) CollectGameInputs();
        // InputPreset is a public field, and a direct change to it takes effect here. When no
        // preset matches, the current one stays and the search repeats on the next update.
        SetInputPreset(InputPreset);
    }
    if (GameInput* preset = currInput.Get()) preset->UpdateInput(inputs);
}
