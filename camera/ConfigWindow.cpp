#include "camera/ConfigWindow.h"

#include <algorithm>
#include <sstream>

#include "camera/Config.h"

namespace camera {
namespace {
std::string Format(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// One editor per parameter kind; true when the user changed the value.
bool EditParam(ConfigGui& gui, const std::string& key, Param& p) {
    // The static casts below rely on Type() naming the record's actual class; a new kind needs its
    // own case here, or it gets no editor.
    switch (p.Type()) {
        case ConfigValue::Bool: return gui.Toggle(key, static_cast<BoolParam&>(p).value);
        case ConfigValue::Range: {
            auto& r = static_cast<RangeParam&>(p);
            return gui.SliderEdit(key, r.min, r.max, r.value);
        }
        case ConfigValue::Vector3: return gui.Vector3Field(key, static_cast<Vector3Param&>(p).value);
        case ConfigValue::Vector2: return gui.Vector2Field(key, static_cast<Vector2Param&>(p).value);
        case ConfigValue::String: return gui.TextField(key, static_cast<StringParam&>(p).value);
        case ConfigValue::Selection: {
            auto& s = static_cast<SelectionParam&>(p);
            // The options are passed as the choices and only the index can change.
            return gui.Selection(key, s.value, s.index);
        }
    }
    return false;
}
}  // namespace

void Config::GUIWindow(int /*id*/, ConfigGui& gui) {
    if (Params.Empty()) return;
    gui.BeginScrollView(scrolling);
    // "All" takes position 0, so sub-mode i sits at i + 1. With three sub-modes, index 2 shows
    // only the second, and 4 is past the end and falls back to 0.
    std::vector<std::string> shown{"All"};
    for (const auto& entry : Params) shown.push_back(entry.first);
    gui.Selection("Show modes", shown, modeIndex);
    // An index past the sub-modes (one was deleted) shows them all.
    if (modeIndex < 0 || static_cast<size_t>(modeIndex) > Params.Size()) modeIndex = 0;

    for (size_t i = 0; i < Params.Size(); ++i) {
        if (modeIndex != 0 && static_cast<size_t>(modeIndex) != i + 1) continue;
        auto& [mode, table] = Params.At(i);
        gui.Separator(mode, 23);
        // Edits go straight into the sub-mode's records; the rest of the table waits a frame.
        for (const auto& [key, param] : table)
            if (EditParam(gui, key, *param)) break;
    }

    // The transition section appears only when there are at least two sub-modes.
    if (Params.Size() > 1) {
        if (!showTransitions) gui.Separator("", 1);
        gui.Toggle("Show transitions", showTransitions);
        // Read after the toggle, so switching it on shows the sliders in the same call.
        if (showTransitions) {
            gui.Separator("Transitions", 23);
            for (const auto& entry : Params) {
                // Sub-modes with no transition entry are skipped; the slider writes straight into
                // the stored seconds.
                float* seconds = Transitions.Find(entry.first);
                if (seconds && gui.SliderEdit(entry.first, 0.0f, 2.0f, *seconds)) break;
            }
        }
    }
    // Reached after an early break too, which keeps the scroll view calls paired.
    gui.EndScrollView();
}

// ---- The headless window

template <class T>
bool ConfigWindowRecorder::Take(std::string_view label, T& value) {
    // Matches on both label and type, so an int32_t edit never reaches a slider of the same name
    // and stays queued. Of several matches the oldest goes first; the others wait for later
    // widgets.
    auto it = std::find_if(edits_.begin(), edits_.end(), [&](const auto& e) {
        return e.first == label && std::holds_alternative<T>(e.second);
    });
    if (it == edits_.end()) return false;
    // Copied out before the erase, which invalidates the iterator.
    T next = std::get<T>(it->second);
    // The edit is used up even when it turns out to equal the current value and false is returned.
    edits_.erase(it);
    if constexpr (std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Vector2>) {
        // Vectors less than 1e-5 apart count as equal, since the squared distance is compared.
        if ((next - value).SqrMagnitude() < 1e-10f) return false;
    } else {
        if (next == value) return false;
    }
    value = std::move(next);
    return true;
}

std::string ConfigWindowRecorder::Text() const {
    std::string out;
    for (const Row& r : rows_) out += r.widget + " \"" + r.label + "\" " + r.value + "\n";
    return out;
}

// Nothing scrolls here, so the caller's scroll position is left alone.
void ConfigWindowRecorder::BeginScrollView(engine::Vector2&) {}
void ConfigWindowRecorder::EndScrollView() {}

void ConfigWindowRecorder::Separator(std::string_view label, float height) {
    rows_.push_back({"Separator", std::string(label), Format(height)});
}

bool ConfigWindowRecorder::Selection(std::string_view label, const std::vector<std::string>& options, int32_t& index) {
    // The queued index is taken as given, without checking it against the options; GUIWindow
    // corrects its own mode index after the call.
    bool changed = Take(label, index);
    std::string text = std::to_string(index) + " of";
    for (const auto& o : options) text += " " + o;
    rows_.push_back({"Selection", std::string(label), text});
    return changed;
}

bool ConfigWindowRecorder::Toggle(std::string_view label, bool& value) {
    bool changed = Take(label, value);
    rows_.push_back({"Toggle", std::string(label), value ? "true" : "false"});
    return changed;
}

bool ConfigWindowRecorder::SliderEdit(std::string_view label, float min, float max, float& value) {
    // Works on a copy so that the clamped result can be compared with the original value.
    float edited = value;
    bool changed = Take(label, edited);
    if (changed) {
        // The limits are sorted first because std::clamp requires low <= high, and a record may
        // hold them reversed.
        edited = std::clamp(edited, std::min(min, max), std::max(min, max));
        // An edit of 150 on a 20 to 100 slider gives 100. If the value already was 100, that is no
        // change, although Take reported one.
        changed = edited != value;
        value = edited;
    }
    // Gives a row such as 60 [20 .. 100].
    rows_.push_back({"Slider", std::string(label), Format(value) + " [" + Format(min) + " .. " + Format(max) + "]"});
    return changed;
}

bool ConfigWindowRecorder::Vector3Field(std::string_view label, engine::Vector3& value) {
    bool changed = Take(label, value);
    rows_.push_back({"Vector3", std::string(label), value.ToString()});
    return changed;
}

bool ConfigWindowRecorder::Vector2Field(std::string_view label, engine::Vector2& value) {
    bool changed = Take(label, value);
    rows_.push_back({"Vector2", std::string(label), value.ToString()});
    return changed;
}

bool ConfigWindowRecorder::TextField(std::string_view label, std::string& value) {
    bool changed = Take(label, value);
    // Quoted so that an empty text remains visible in the dump.
    rows_.push_back({"Text", std::string(label), "\"" + value + "\""});
    return changed;
}

}  // namespace camera
