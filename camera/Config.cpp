/*
 * Keeps a camera's tuning values per sub-mode and blends them when the sub-mode changes. Loading
 * fills Params, applies overrides, gives incomplete tables the first table's keys and seeds
 * currParams and oldParams. SetCameraMode freezes the values in use into oldParams and restarts
 * transitionTime; each Advance then moves currParams from there towards the current sub-mode's
 * table. Getters with a mode argument read Params, while the GetFloat, GetVector3 and GetVector2
 * forms without one read currParams, so the two can differ during a blend.
 */
#include "camera/Config.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace camera {

// The lookup behind the accessors that name a sub-mode. A missing sub-mode, a missing key and a
// key of another kind all give null, which getters turn into their default and setters into no
// change. Getters pass a null setter, so a wrong kind stays silent for them; a missing entry is
// silent for both.
template <class P>
P* Config::Typed(std::string_view mode, std::string_view key, const char* setter) const {
    const ParamTable* table = Params.Find(mode);
    Param* p = table ? table->Find(key) : nullptr;
    if (!p) return nullptr;
    auto* typed = dynamic_cast<P*>(p);
    if (!typed && setter)
        engine::Log::Error(ClassName() + "." + setter + ": \"" + std::string(mode) + "\"/\"" + std::string(key) +
                           "\" is a " + ToString(p->Type()) + "; nothing changed");
    return typed;
}

// ---- Loading

void Config::LoadTables(OrderedMap<ParamTable> tables) {
    // The tables and default times must be in place before Deserialize, which checks override
    // kinds against the tables and may replace single times.
    Params = std::move(tables);
    Transitions.Clear();
    for (const auto& entry : Params) Transitions.Put(entry.first, kDefaultTransitionTime);
    Deserialize(DefaultConfigPath());
    // Qualified to skip virtual dispatch: a subclass's LoadDefault ends in LoadTables, and calling
    // it from here would recurse without end.
    Config::LoadDefault();
}

void Config::LoadDefault() {
    if (Params.Empty()) {
        engine::Log::Error(ClassName() + ": no sub-mode tables to load");
        return;
    }
    CompleteTables();
    if (Params.Contains(kDefaultMode)) {
        currentMode = kDefaultMode;
    } else {
        currentMode = Params.At(0).first;
        engine::Log::Error(ClassName() + ": no \"Default\" sub-mode; starting in \"" + currentMode + "\"");
    }
    // Both sets start equal, so the first Advance has nothing to ease.
    CopyParams(*Params.Find(currentMode), currParams);
    CopyParams(*Params.Find(currentMode), oldParams);
}

void Config::CompleteTables() {
    const ParamTable* keys = KeyTable();
    if (!keys) return;
    const std::string& first = Params.At(0).first;
    // Starts at 1 because table 0 supplies the keys and the fill-in values.
    for (size_t i = 1; i < Params.Size(); ++i) {
        auto& [mode, table] = Params.At(i);
        for (const auto& [key, param] : *keys) {
            if (table.Contains(key)) continue;
            engine::Log::Warning(ClassName() + ": sub-mode \"" + mode + "\" has no \"" + key + "\"; the value of \"" +
                                 first + "\" is used");
            table.Put(key, param->Copy());
        }
    }
    for (const auto& entry : Params) {
        // Covers sub-modes that only the override text introduced, since LoadTables gave times to
        // the built-in ones.
        if (Transitions.Contains(entry.first)) continue;
        engine::Log::Warning(ClassName() + ": sub-mode \"" + entry.first + "\" has no transition time; 0.25 s is used");
        Transitions.Put(entry.first, kDefaultTransitionTime);
    }
}

// ---- Typed access

bool Config::GetBool(std::string_view mode, std::string_view key) const {
    auto* p = Typed<BoolParam>(mode, key, nullptr);
    return p ? p->value : false;
}

void Config::SetBool(std::string_view mode, std::string_view key, bool value) {
    if (auto* p = Typed<BoolParam>(mode, key, "SetBool")) p->value = value;
}

float Config::GetFloat(std::string_view mode, std::string_view key) const {
    auto* p = Typed<RangeParam>(mode, key, nullptr);
    // A stored -1 cannot be told from a missing key.
    return p ? p->value : -1.0f;
}

void Config::SetFloat(std::string_view mode, std::string_view key, float value) {
    if (auto* p = Typed<RangeParam>(mode, key, "SetFloat")) p->value = value;
}

float Config::GetFloatMin(std::string_view mode, std::string_view key) const {
    auto* p = Typed<RangeParam>(mode, key, nullptr);
    return p ? p->min : -1.0f;
}

float Config::GetFloatMax(std::string_view mode, std::string_view key) const {
    auto* p = Typed<RangeParam>(mode, key, nullptr);
    return p ? p->max : -1.0f;
}

engine::Vector3 Config::GetVector3(std::string_view mode, std::string_view key) const {
    auto* p = Typed<Vector3Param>(mode, key, nullptr);
    return p ? p->value : engine::Vector3::Zero();
}

void Config::SetVector3(std::string_view mode, std::string_view key, const engine::Vector3& value) {
    if (auto* p = Typed<Vector3Param>(mode, key, "SetVector3")) p->value = value;
}

engine::Vector2 Config::GetVector2(std::string_view mode, std::string_view key) const {
    auto* p = Typed<Vector2Param>(mode, key, nullptr);
    return p ? p->value : engine::Vector2::Zero();
}

void Config::SetVector2(std::string_view mode, std::string_view key, const engine::Vector2& value) {
    if (auto* p = Typed<Vector2Param>(mode, key, "SetVector2")) p->value = value;
}

std::string Config::GetString(std::string_view mode, std::string_view key) const {
    auto* p = Typed<StringParam>(mode, key, nullptr);
    return p ? p->value : std::string();
}

void Config::SetString(std::string_view mode, std::string_view key, std::string value) {
    if (auto* p = Typed<StringParam>(mode, key, "SetString")) p->value = std::move(value);
}

std::string Config::GetSelection(std::string_view mode, std::string_view key) const {
    auto* p = Typed<SelectionParam>(mode, key, nullptr);
    return p ? p->Selected() : std::string();
}

void Config::SetSelection(std::string_view mode, std::string_view key, std::string_view option) {
    auto* p = Typed<SelectionParam>(mode, key, "SetSelection");
    if (!p) return;
    int32_t i = p->Find(option);
    if (i != -1) p->index = i;
}

void Config::SetSelection(std::string_view mode, std::string_view key, int32_t index) {
    if (auto* p = Typed<SelectionParam>(mode, key, "SetSelection")) p->index = index;
}

// ---- The current sub-mode

float Config::GetFloat(std::string_view key) const {
    auto* p = currParams.FindAs<RangeParam>(key);
    return p ? p->value : -1.0f;
}

engine::Vector3 Config::GetVector3(std::string_view key) const {
    auto* p = currParams.FindAs<Vector3Param>(key);
    return p ? p->value : engine::Vector3::Zero();
}

engine::Vector2 Config::GetVector2(std::string_view key) const {
    auto* p = currParams.FindAs<Vector2Param>(key);
    return p ? p->value : engine::Vector2::Zero();
}

bool Config::IsBool(std::string_view key) const {
    const ParamTable* table = Params.Find(currentMode);
    return table && table->Contains(key);
}

// The elapsed time counts from the last switch, so the result is meaningful for the sub-mode
// switched to. With 0.25 s configured, 0.1 s after the switch gives 0.4 and 0.3 s is capped at 1.
float Config::GetTransitionTime(std::string_view mode) const {
    const float* seconds = Transitions.Find(mode);
    const float total = seconds ? *seconds : kDefaultTransitionTime;
    // No time to blend (or a nonsensical one): the switch is complete at once.
    if (!(total > 0.0f)) return 1.0f;
    return std::min(transitionTime / total, 1.0f);
}

// ---- Sub-modes

bool Config::SetCameraMode(std::string_view mode) {
    if (!Params.Contains(mode) || mode == currentMode) return false;
    // Copied before the callback runs, because mode may view text that the callback changes.
    const std::string from = currentMode, to(mode);
    // Runs while currentMode and the blend still describe the old sub-mode.
    if (TransitionStartCallback) TransitionStartCallback(from, to);
    currentMode = to;
    transitionTime = 0;
    // The values in use right now, mid-blend or not, start the new blend.
    CopyParams(currParams, oldParams);
    return true;
}

void Config::AddMode(std::string_view name) {
    if (name.empty() || Params.Contains(name)) {
        engine::Log::Error(ClassName() + ".AddMode: " +
                           (name.empty() ? std::string("a sub-mode needs a name")
                                         : "the sub-mode \"" + std::string(name) + "\" already exists"));
        return;
    }
    const ParamTable* source = Params.Find(kDefaultMode);
    // Copied to a local first, since Put may move the table source points to. Without a "Default"
    // the new sub-mode starts empty.
    ParamTable table = source ? *source : ParamTable();
    Params.Put(name, std::move(table));
    Transitions.Put(name, kDefaultTransitionTime);
}

void Config::DeleteMode(std::string_view name) {
    Params.Erase(name);
    Transitions.Erase(name);
    ModeIndex = 0;
}

void Config::CopyParams(const ParamTable& src, ParamTable& dst) {
    for (const auto& [key, param] : src) {
        Param* existing = dst.Find(key);
        // A record of another kind is replaced, so dst ends with src's kind for each key in src.
        if (existing && existing->Type() == param->Type()) existing->Set(*param);
        else dst.Put(key, param->Clone());
    }
}

// ---- The blend

void Config::Update() {
    const long long frame = engine::Time::FrameCount();
    if (frame == lastStepFrame_) return;
    lastStepFrame_ = frame;
    Advance(engine::Time::DeltaTime());
}

void Config::Advance(float dt) {
    transitionTime += dt;
    const float t = GetTransitionTime(currentMode);
    // Reports only a blend in progress: with 0.25 s and steps of 0.1 s listeners get 0.4 and 0.8,
    // and the finished blend makes no call.
    if (t > 0.0f && t < 1.0f && TransitCallback) TransitCallback(currentMode, t);

    // Looked up after the callback, which may edit the tables.
    const ParamTable* target = Params.Find(currentMode);
    const ParamTable* keys = KeyTable();
    if (!target || !keys) return;
    // The first table's keys decide what is stepped; a key held only by another sub-mode is not
    // eased.
    for (const auto& entry : *keys) {
        const std::string& key = entry.first;
        const Param* to = target->Find(key);
        if (!to) continue;
        Param* current = currParams.Find(key);
        if (!current || current->Type() != to->Type()) {
            // With no current value of this kind there is nothing to ease from, so the target is
            // taken at once.
            currParams.Put(key, to->Clone());
            continue;
        }
        const Param* from = oldParams.Find(key);
        // Lacking a usable start value, the target serves as both ends of the blend.
        if (!from || from->Type() != to->Type()) from = to;
        current->Interpolate(*from, *to, t);
    }
}

}  // namespace camera
