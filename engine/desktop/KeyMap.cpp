/*
 * Turns a JSON key map into named axes and buttons and feeds them to VirtualInput. Load takes the
 * text from the resources, or the built-in map when that is missing or unusable, and Parse builds
 * the lists, logging and skipping bad entries instead of giving up. Apply then reads Input and the
 * cursor lock, and compares each axis and button with what it last sent, so that mostly changes go
 * out. That memory lives in the map itself, so Apply has to run on the same KeyMap object from
 * frame to frame.
 */
#include "engine/desktop/KeyMap.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

namespace engine {

namespace {

// In KeyCode order.
const char* const kKeyNames[] = {
    "None", "Backspace", "Tab", "Return", "Escape", "Space", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Alpha0", "Alpha1", "Alpha2", "Alpha3",
    "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "A", "B", "C", "D", "E", "F", "G", "H", "I",
    "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "F1", "F2", "F3",
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "Mouse0", "Mouse1", "Mouse2", "KeypadMinus"};
// The table is indexed by KeyCode value, and this checks only its length. A new key needs its name
// at the same position as in the enum, or the names after it shift to other keys.
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count), "a name for every key");

// The map the game ships with, used when the resource cannot be read.
constexpr const char* kDefaultMap = R"({
  "axes": [
    {"name": "Horizontal", "negative": ["A", "LeftArrow"], "positive": ["D", "RightArrow"]},
    {"name": "Vertical", "negative": ["S", "DownArrow"], "positive": ["W", "UpArrow"]},
    {"name": "Mouse X", "mouse": "x", "scale": 0.0005, "lockedOnly": true},
    {"name": "Mouse Y", "mouse": "y", "scale": 0.0005, "lockedOnly": true},
    {"name": "Radio", "negative": ["N"], "positive": ["M"]}
  ],
  "buttons": [
    {"name": "Jump", "keys": ["Space"]}, {"name": "Sprint", "keys": ["LeftShift"]},
    {"name": "Fly", "keys": ["V"]},
    {"name": "Fire", "keys": ["Mouse0"], "lockedOnly": true},
    {"name": "Aim", "keys": ["Mouse1"], "lockedOnly": true},
    {"name": "Action", "keys": ["F"]}, {"name": "Pause", "keys": ["Escape"]}
  ],
  "screenshot": "F12", "cursorLock": "Tab"
})";

// A missing field gives an empty list without an error, as an axis may have just one direction or
// only the mouse. An unknown name is logged and left out while the rest of the list still counts.
std::vector<KeyCode> KeyList(const nlohmann::json& entry, const char* field, const std::string& owner) {
    std::vector<KeyCode> keys;
    auto it = entry.find(field);
    if (it == entry.end()) return keys;
    if (!it->is_array()) {
        Log::Error("KeyMap: '" + owner + "." + field + "' is not a list of key names");
        return keys;
    }
    for (const auto& k : *it) {
        auto key = k.is_string() ? KeyMap::KeyFromName(k.get<std::string>()) : std::nullopt;
        if (key) keys.push_back(*key);
        else Log::Error("KeyMap: unknown key " + bounded_json::Excerpt(k) + " in '" + owner + "'");
    }
    return keys;
}

// The fallback serves both a missing field and an unknown key, but only the latter is logged.
KeyCode SingleKey(const nlohmann::json& root, const char* field, KeyCode fallback) {
    auto it = root.find(field);
    if (it == root.end()) return fallback;
    auto key = it->is_string() ? KeyMap::KeyFromName(it->get<std::string>()) : std::nullopt;
    if (key) return *key;
    Log::Error(std::string("KeyMap: unknown key for '") + field + "': " + bounded_json::Excerpt(*it));
    return fallback;
}

bool LockedOnly(const nlohmann::json& entry, const std::string& owner) {
    auto it = entry.find("lockedOnly");
    if (it == entry.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    Log::Error("KeyMap: '" + owner + ".lockedOnly' is not true or false");
    return false;
}

bool AnyHeld(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys)
        if (Input::GetKey(k)) return true;
    return false;
}

// Held now, or pressed since the last frame: a tap that went down and up between two frames
// still presses the button for one frame.
bool AnyPressed(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys)
        if (Input::GetKey(k) || Input::GetKeyDown(k)) return true;
    return false;
}

}  // namespace

std::optional<KeyCode> KeyMap::KeyFromName(std::string_view name) {
    // Starts at 1 so that "None" is not accepted as a key. The match is exact, including case.
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
    return std::nullopt;
}

const char* KeyMap::KeyName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

KeyMap KeyMap::Parse(std::string_view text) {
    KeyMap map;
    std::string why;
    nlohmann::json root = bounded_json::Parse(text, &why);
    // Text that does not parse and valid JSON of another kind, such as a list, both end here, with
    // a map that has no axes or buttons.
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("KeyMap: the key map is not a JSON object" + (why.empty() ? std::string() : " (" + why + ")"));
        return map;
    }
    // Returns a copy of the list, which the range-for below keeps alive for its whole loop. A
    // missing section is silently empty; one of the wrong type is logged first.
    auto section = [&](const char* name) {
        auto it = root.find(name);
        if (it != root.end() && it->is_array()) return *it;
        if (it != root.end()) Log::Error(std::string("KeyMap: '") + name + "' is not a list");
        return nlohmann::json::array();
    };
    for (const auto& a : section("axes")) {
        // The order matters: a["name"] may be read only once the entry is known to be an object
        // that contains it.
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty()) {
            Log::Error("KeyMap: an axis without a name: " + bounded_json::Excerpt(a));
            continue;
        }
        Axis axis;
        axis.name = a["name"].get<std::string>();
        axis.negative = KeyList(a, "negative", axis.name);
        axis.positive = KeyList(a, "positive", axis.name);
        if (a.contains("mouse")) {
            // A value that is not a string becomes "", which matches none of the accepted words
            // and so reaches the error below.
            std::string m = a["mouse"].is_string() ? a["mouse"].get<std::string>() : "";
            if (m == "x" || m == "y" || m == "wheel") axis.mouse = m == "wheel" ? 'w' : m[0];
            else Log::Error("KeyMap: axis '" + axis.name + "' has mouse " + bounded_json::Excerpt(a["mouse"]) + " (x, y or wheel)");
        }
        if (a.contains("scale")) {
            if (a["scale"].is_number()) axis.scale = a["scale"].get<float>();
            else Log::Error("KeyMap: axis '" + axis.name + "' has a scale that is not a number");
        }
        axis.lockedOnly = LockedOnly(a, axis.name);
        map.axes_.push_back(std::move(axis));
    }
    for (const auto& b : section("buttons")) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || b["name"].get<std::string>().empty()) {
            Log::Error("KeyMap: a button without a name: " + bounded_json::Excerpt(b));
            continue;
        }
        Button button;
        button.name = b["name"].get<std::string>();
        button.keys = KeyList(b, "keys", button.name);
        button.lockedOnly = LockedOnly(b, button.name);
        map.buttons_.push_back(std::move(button));
    }
    map.screenshotKey_ = SingleKey(root, "screenshot", KeyCode::F12);
    map.cursorLockKey_ = SingleKey(root, "cursorLock", KeyCode::None);
    return map;
}

KeyMap KeyMap::Defaults() { return Parse(kDefaultMap); }

KeyMap KeyMap::Load() {
    auto text = Resources::LoadText("Input/KeyMap");
    if (!text) {
        Log::Warning("KeyMap: no resource Input/KeyMap; using the built-in keys");
        return Defaults();
    }
    // Parse reports trouble only through the log, so the error count before and after tells
    // whether it met any. An empty map without errors, such as {}, is kept as intended, and so is
    // a map with at least one usable entry.
    int errors = Log::Count(LogLevel::Error);
    KeyMap map = Parse(*text);
    if (map.axes_.empty() && map.buttons_.empty() && Log::Count(LogLevel::Error) > errors) {
        Log::Warning("KeyMap: Input/KeyMap is unusable; using the built-in keys");
        return Defaults();
    }
    return map;
}

// Runs after the frame's input has been gathered, because it reads the current keys and deltas. A
// lockedOnly entry counts as idle while the cursor is free.
void KeyMap::Apply() {
    const bool locked = Cursor::IsLocked();
    for (Axis& a : axes_) {
        float value = 0;
        bool moving = false;
        if (a.lockedOnly && !locked) {
            // value stays 0: written once when the lock ends
        } else if (a.mouse) {
            Vector2 d = a.mouse == 'w' ? Input::MouseScrollDelta() : Input::MouseDelta();
            value = (a.mouse == 'y' ? d.y : d.x) * a.scale;
            moving = value != 0;
        } else {
            // Opposite keys cancel out: with A and D both held, Horizontal is 1 - 1 = 0.
            value = (AnyHeld(a.positive) ? 1.0f : 0.0f) - (AnyHeld(a.negative) ? 1.0f : 0.0f);
        }
        // Holding D writes 1 once and releasing it writes 0 once; in between, and while idle,
        // nothing is sent, so values set elsewhere are not overwritten. A moving mouse axis is
        // written even when two frames give the same value.
        if (value != a.lastWritten || moving) VirtualInput::SetAxis(a.name, value);
        a.lastWritten = value;
    }
    for (Button& b : buttons_) {
        // If the lock ends while Mouse0 is down, Fire becomes not held and its release is sent
        // below, so the button does not stay pressed.
        bool held = (!b.lockedOnly || locked) && AnyPressed(b.keys);
        if (held && !b.lastHeld) VirtualInput::SetButtonDown(b.name);
        else if (!held && b.lastHeld) VirtualInput::SetButtonUp(b.name);
        b.lastHeld = held;
    }
}

}  // namespace engine
