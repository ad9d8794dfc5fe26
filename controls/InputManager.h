#pragma once
#include <string>
#include <vector>

#include "controls/GameInput.h"
#include "controls/Input.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"

// Turns the player's controls into one typed record per kind of input, refilled once per frame by
// the current preset, so the player, the camera modes and the vehicles read "Move" or "Aim"
// without knowing where it came from.
class InputManager : public engine::Behaviour,
                     public engine::SceneInstance<InputManager, engine::Registration::LastWins, engine::WhenMissing::Locate> {
public:
    static constexpr float DoubleClickTimeout = 0.25f;

    // Instance() without a registered manager: the first one under the camera root, else a new
    // object "CameraInput" under it. Never null.
    static InputManager* LocateInstance();

    // The record of that type, valid or not.
    controls::Input& GetInput(InputType type);
    // The record's value when it is valid and of kind T, else the default.
    template <class T>
    T GetInput(InputType type, T defaultValue) {
        const controls::Input& record = GetInput(type);
        if (!record.Valid) return defaultValue;
        if (const T* v = std::get_if<T>(&record.Value)) return *v;
        engine::Log::Error("InputManager: record " + std::to_string(static_cast<int>(type)) +
                           " holds another kind of value");
        return defaultValue;
    }

    // Makes the first preset on this object of that kind current; nothing changes when none is.
    void SetInputPreset(::InputPreset preset);
    controls::InputArray& GetInputArray() { return inputs; }
    GameInput* GetInputPresetCurrent() const { return currInput.Get(); }
    // Switches the records of the group; None changes nothing.
    void EnableInputGroup(InputGroup group, bool status);
    // Marks every record invalid.
    void ResetInputArray();
    // The per-frame refill; the camera manager calls it once a frame before its mode updates.
    void GameUpdate();

    bool FilterInput = true;
    ::InputPreset InputPreset = ::InputPreset::ThirdPerson;  // the preset that must be current
    bool MobileInput = false;                                // touch mode, set at start on a device
    bool IsValid = false;
    controls::InputArray inputs;
    std::vector<engine::Ref<GameInput>> GameInputs;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CollectGameInputs();

    engine::Ref<GameInput> currInput;
};
