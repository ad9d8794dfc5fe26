#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "camera/ConfigParams.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace camera {

class ConfigGui;

// The tuning values of a camera mode (or of the camera collision): one table of named, typed
// parameters per sub-mode ("Default", "Aim", ...). Readers get the current sub-mode's values;
// a sub-mode switch eases every Range and vector parameter from the values in use to the new
// sub-mode's over that sub-mode's transition time, while switches, texts and selections change
// at once. The tables are built in code by a subclass and can be overridden by a JSON file in
// the data folder or the text resource "Config/" + ClassName().
//
// Ticking: the blend advances at most once per frame. The component's own Update runs it, and
// the owning camera mode may call Update() as well; the second call in a frame does nothing, so
// a transition takes its configured time whoever ticks it.
class Config : public engine::Behaviour {
public:
    using OnTransitMode = std::function<void(const std::string& mode, float t)>;
    using OnTransitionStart = std::function<void(const std::string& oldMode, const std::string& newMode)>;

    static constexpr float kDefaultTransitionTime = 0.25f;
    static constexpr const char* kDefaultMode = "Default";
    static constexpr const char* kTransitionsKey = "Transitions";

    // ---- State (field names as the camera code and tools know them)

    // Sub-mode name -> table, in insertion order; the first table's keys are the blended set.
    OrderedMap<ParamTable> Params;
    // Sub-mode name -> seconds.
    OrderedMap<float> Transitions;
    // The JSON text resource of this configuration; looked up by class name on first need.
    std::optional<std::string> ResourceAsset;
    OnTransitMode TransitCallback;
    OnTransitionStart TransitionStartCallback;
    int32_t ModeIndex = 0;
    std::string currentMode;
    float transitionTime = 0;  // seconds since the last switch
    ParamTable currParams;     // the blended values the camera reads
    ParamTable oldParams;      // the values at the last switch
    // Live editing window.
    bool enableLiveGUI = false;
    engine::Vector2 scrolling;
    engine::Vector2 WindowPos{10, 10};
    engine::Vector2 WindowSize{400, 800};
    int32_t modeIndex = 0;
    bool showTransitions = false;

    // ---- Loading

    // Names the override file and resource; every configuration class returns its own name.
    virtual std::string ClassName() const { return "Config"; }
    // Subclasses build their tables and end with LoadTables (or, having set Params and
    // Transitions and read the overrides themselves, with Config::LoadDefault). The base only
    // finishes a load: sub-mode "Default", blended and old sets from its table.
    virtual void LoadDefault();
    // The base creation hook does nothing; subclasses call it and then LoadDefault().
    void Awake() override {}

    // ---- Typed access to any sub-mode (missing sub-mode or key: the default shown, no change)

    bool GetBool(std::string_view mode, std::string_view key) const;                 // false
    void SetBool(std::string_view mode, std::string_view key, bool value);
    float GetFloat(std::string_view mode, std::string_view key) const;               // -1
    void SetFloat(std::string_view mode, std::string_view key, float value);         // min, max stay
    float GetFloatMin(std::string_view mode, std::string_view key) const;            // -1
    float GetFloatMax(std::string_view mode, std::string_view key) const;            // -1
    engine::Vector3 GetVector3(std::string_view mode, std::string_view key) const;   // zero
    void SetVector3(std::string_view mode, std::string_view key, const engine::Vector3& value);
    engine::Vector2 GetVector2(std::string_view mode, std::string_view key) const;   // zero
    void SetVector2(std::string_view mode, std::string_view key, const engine::Vector2& value);
    std::string GetString(std::string_view mode, std::string_view key) const;        // empty
    void SetString(std::string_view mode, std::string_view key, std::string value);
    std::string GetSelection(std::string_view mode, std::string_view key) const;     // empty
    // Selects the option equal to the text; a text that is not an option changes nothing.
    void SetSelection(std::string_view mode, std::string_view key, std::string_view option);
    // Any index is accepted; the options stay.
    void SetSelection(std::string_view mode, std::string_view key, int32_t index);

    // ---- The current sub-mode

    // Blended values (missing key: -1, zero vectors).
    float GetFloat(std::string_view key) const;
    engine::Vector3 GetVector3(std::string_view key) const;
    engine::Vector2 GetVector2(std::string_view key) const;
    // Target values of the current sub-mode's table.
    bool GetBool(std::string_view key) const { return GetBool(currentMode, key); }
    std::string GetString(std::string_view key) const { return GetString(currentMode, key); }
    std::string GetSelection(std::string_view key) const { return GetSelection(currentMode, key); }
    float GetFloatMin(std::string_view key) const { return GetFloatMin(currentMode, key); }
    float GetFloatMax(std::string_view key) const { return GetFloatMax(currentMode, key); }
    engine::Vector3 GetVector3Direct(std::string_view key) const { return GetVector3(currentMode, key); }
    // The current sub-mode's table holds the key (any kind).
    bool IsBool(std::string_view key) const;
    // The blended set holds the key (any kind).
    bool IsFloat(std::string_view key) const { return currParams.Contains(key); }
    bool IsVector3(std::string_view key) const { return currParams.Contains(key); }
    const std::string& GetCurrentMode() const { return currentMode; }
    // Progress of the blend into `mode`, 0..1 (1 at once for a transition time of 0).
    float GetTransitionTime(std::string_view mode) const;

    // ---- Sub-modes

    // Starts a blended switch; false, with nothing changed, for an unknown or the current sub-mode.
    bool SetCameraMode(std::string_view mode);
    // A new sub-mode with copies of the "Default" parameters and a 0.25 s transition.
    void AddMode(std::string_view name);
    void DeleteMode(std::string_view name);
    // dst[key].Set(src[key]) for keys dst holds, a clone otherwise; keys only dst holds stay.
    static void CopyParams(const ParamTable& src, ParamTable& dst);

    // ---- Files

    // The data folder + "/Prefabs/Managers/GameCamera/Resources/Config/".
    static std::string ResourceDir();
    static std::string ResourceDirRel() { return "Config/"; }
    // ResourceDir() + ClassName() + ".json"; empty (with a logged error) for a class name that
    // is not a plain file name.
    std::string DefaultConfigPath() const;
    void RefreshResourceAsset();
    // Overrides the tables from the JSON file at `path`, or from ResourceAsset when the file is
    // missing or empty. False when no text was applied (none found, or it does not parse).
    bool Deserialize(const std::string& path);
    // Applies a JSON text in the file format; `source` names it in log messages.
    bool DeserializeText(std::string_view text, const std::string& source);
    // Writes every table (and, with two or more sub-modes, the transition times) to `path`.
    bool Serialize(const std::string& path) const;
    // The JSON text Serialize writes.
    std::string SerializeText() const;

    // ---- Developer window

    void EnableLiveGUI(bool value) { enableLiveGUI = value; }
    // Draws the live editing window's contents with the given widgets (nothing without tables).
    void GUIWindow(int id, ConfigGui& gui);

    // ---- The blend

    // The per-frame step with the frame's time; runs once per frame however often it is called.
    void Update() override;
    // Advances the blend by dt seconds (tools and the per-frame step).
    void Advance(float dt);

protected:
    // The load of a configuration class: the tables in sub-mode order, 0.25 s transitions, the
    // override file or resource, then Config::LoadDefault().
    void LoadTables(OrderedMap<ParamTable> tables);

private:
    const ParamTable* KeyTable() const { return Params.Empty() ? nullptr : &Params.At(0).second; }
    // A typed record of a sub-mode table, or null. A key of another kind logs an error when
    // `setter` names the operation.
    template <class P>
    P* Typed(std::string_view mode, std::string_view key, const char* setter) const;
    // Gives sub-modes the first table's keys they lack and a transition time.
    void CompleteTables();
    bool Misnamed() const;

    long long lastStepFrame_ = -1;
};

}  // namespace camera
