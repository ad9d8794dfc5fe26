/*
 * Answers polls about keys, mouse, touches and named axes from the InputSystem module, and passes
 * injected events into it. State reads go through Find and fall back to a default when there is no
 * module, while writes go through Current, which makes it. Named axes and buttons are tables of
 * keys, so they end in the same ButtonState records as GetKey and GetMouseButton. Held flags and
 * the mouse position change as soon as they are written; down and up edges are matched by frame
 * number, and deltas wait for the next roll.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

const InputSystem* Reader() { return InputSystem::Find(); }

// None is 0 and Count is the size of the key array, so both ends are excluded and a key that
// passes can index the array directly.
bool ValidKey(KeyCode key) {
    int k = static_cast<int>(key);
    if (k > 0 && k < static_cast<int>(KeyCode::Count)) return true;
    Log::Error("Unknown key code " + std::to_string(k));
    return false;
}

bool ValidMouseButton(int button) {
    if (button >= 0 && button < InputSystem::kMouseButtons) return true;
    Log::Error("Invalid mouse button index " + std::to_string(button) + " (0 to 2)");
    return false;
}

const ButtonState* KeyState(KeyCode key) {
    const InputSystem* in = Reader();
    // The module is tested first, so a bad key or button is logged only when there is state to
    // read.
    if (!in || !ValidKey(key)) return nullptr;
    int k = static_cast<int>(key);
    // The mouse keys have no state of their own in keys; they share mouseButtons with
    // GetMouseButton. Mouse1 gives m = 1 and reads mouseButtons[1], KeypadMinus gives m = 3 and
    // falls through to keys, and the keys before Mouse0 give a negative m.
    int m = k - static_cast<int>(KeyCode::Mouse0);
    if (m >= 0 && m < InputSystem::kMouseButtons) return &in->mouseButtons[m];
    return &in->keys[k];
}

const ButtonState* MouseState(int button) {
    const InputSystem* in = Reader();
    if (!in || !ValidMouseButton(button)) return nullptr;
    return &in->mouseButtons[button];
}

struct KeyAxis {
    const char* name;
    std::initializer_list<KeyCode> negative, positive;
};
const KeyAxis kKeyAxes[] = {
    {"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
    {"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
};
struct NamedButton {
    const char* name;
    std::initializer_list<KeyCode> keys;
};
const NamedButton kButtons[] = {
    {"Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}}, {"Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}},
    {"Fire3", {KeyCode::LeftShift, KeyCode::Mouse2}},   {"Jump", {KeyCode::Space}},
    {"Submit", {KeyCode::Return, KeyCode::Space}},      {"Cancel", {KeyCode::Escape}},
};
constexpr float kMouseSensitivity = 0.1f;

void UnknownName(const char* kind, std::string_view name) {
    // Once per name and World: readers poll every frame.
    if (!World::Exists()) return;
    // emplace reports true only on the first insertion, which limits the log to one line. The kind
    // is part of the entry, so an axis and a button with the same unknown name are each reported.
    if (InputSystem::Current().reportedNames.emplace(std::string(kind) + ":" + std::string(name)).second)
        Log::Error(std::string("Input ") + kind + " " + std::string(name) + " is not set up");
}

bool AnyOf(std::initializer_list<KeyCode> keys, bool (*test)(KeyCode)) {
    for (KeyCode k : keys)
        if (test(k)) return true;
    return false;
}

// The test runs on each key of the button separately, so edges are per key: with LeftControl
// already held, pressing Mouse0 makes GetButtonDown("Fire1") true again, and releasing one of the
// two makes GetButtonUp true while GetButton stays true.
template <class Test>
bool NamedButtonTest(std::string_view name, Test test) {
    for (const auto& b : kButtons)
        if (name == b.name) return AnyOf(b.keys, test);
    UnknownName("button", name);
    return false;
}

}  // namespace

int Input::TouchCount() {
    const InputSystem* in = Reader();
    return in ? static_cast<int>(in->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    int count = TouchCount();
    if (index < 0 || index >= count) {
        Log::Error("Index out of bounds in GetTouch: " + std::to_string(index) + " of " + std::to_string(count));
        return Touch{};
    }
    // Reader() cannot be null here: without a module the count is 0 and every index has already
    // been turned away.
    return Reader()->Touches()[static_cast<size_t>(index)];
}

std::vector<Touch> Input::Touches() {
    const InputSystem* in = Reader();
    return in ? in->Touches() : std::vector<Touch>{};
}

void Input::InjectTouch(int fingerId, TouchPhase phase, const Vector2& position) {
    InputSystem::Current().InjectTouch(fingerId, phase, position);
}

Vector3 Input::MousePosition() {
    const InputSystem* in = Reader();
    return in ? Vector3(in->mousePosition) : Vector3::Zero();
}

Vector2 Input::MouseDelta() {
    const InputSystem* in = Reader();
    return in ? in->mouseDelta : Vector2::Zero();
}

Vector2 Input::MouseScrollDelta() {
    const InputSystem* in = Reader();
    return in ? in->scrollDelta : Vector2::Zero();
}

bool Input::MousePresent() {
    const InputSystem* in = Reader();
    return in && in->mousePresent;
}

bool Input::GetMouseButton(int button) {
    const ButtonState* s = MouseState(button);
    return s && s->held;
}

bool Input::GetMouseButtonDown(int button) {
    const ButtonState* s = MouseState(button);
    return s && InputSystem::WentDown(*s);
}

bool Input::GetMouseButtonUp(int button) {
    const ButtonState* s = MouseState(button);
    return s && InputSystem::WentUp(*s);
}

void Input::SetMousePosition(const Vector2& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Error("Mouse position ignored: not a number");
        return;
    }
    InputSystem& in = InputSystem::Current();
    // The position reads back at once, but MouseDelta only takes it in at the next roll, so
    // several moves within one frame add up to a single delta.
    in.mousePosition = position;
    in.mousePresent = true;
}

void Input::SetMouseButton(int button, bool down) {
    if (!ValidMouseButton(button)) return;
    InputSystem& in = InputSystem::Current();
    in.mousePresent = true;
    if (down) in.Press(in.mouseButtons[button]);
    else in.Release(in.mouseButtons[button]);
}

void Input::InjectScroll(const Vector2& delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) {
        Log::Error("Scroll ignored: not a number");
        return;
    }
    InputSystem& in = InputSystem::Current();
    // Wheel steps accumulate until the next roll: two injections of 1 read as a scroll of 2 in one
    // frame, then 0 if nothing more arrives.
    in.pendingScroll += delta;
    in.mousePresent = true;
}

bool Input::GetKey(KeyCode key) {
    const ButtonState* s = KeyState(key);
    return s && s->held;
}

bool Input::GetKeyDown(KeyCode key) {
    const ButtonState* s = KeyState(key);
    return s && InputSystem::WentDown(*s);
}

bool Input::GetKeyUp(KeyCode key) {
    const ButtonState* s = KeyState(key);
    return s && InputSystem::WentUp(*s);
}

bool Input::AnyKey() {
    const InputSystem* in = Reader();
    if (!in) return false;
    for (const auto& k : in->keys)
        if (k.held) return true;
    // Mouse buttons need their own pass because their presses are not recorded in keys.
    for (const auto& b : in->mouseButtons)
        if (b.held) return true;
    return false;
}

bool Input::AnyKeyDown() {
    const InputSystem* in = Reader();
    if (!in) return false;
    for (const auto& k : in->keys)
        if (InputSystem::WentDown(k)) return true;
    for (const auto& b : in->mouseButtons)
        if (InputSystem::WentDown(b)) return true;
    return false;
}

void Input::SetKey(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    // Mouse keys go to SetMouseButton so that both ways of feeding a button change the same
    // record, and so that the mouse counts as present.
    int m = static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
    if (m >= 0 && m < InputSystem::kMouseButtons) {
        SetMouseButton(m, down);
        return;
    }
    InputSystem& in = InputSystem::Current();
    ButtonState& s = in.keys[static_cast<size_t>(key)];
    if (down) in.Press(s);
    else in.Release(s);
}

float Input::GetAxis(std::string_view name) { return GetAxisRaw(name); }

float Input::GetAxisRaw(std::string_view name) {
    for (const auto& a : kKeyAxes) {
        if (name != a.name) continue;
        float v = 0;
        // Each direction counts once however many of its keys are held: D with RightArrow gives 1,
        // and D with A gives 1 - 1 = 0.
        if (AnyOf(a.positive, &Input::GetKey)) v += 1;
        if (AnyOf(a.negative, &Input::GetKey)) v -= 1;
        return v;
    }
    // These axes are not clamped to -1..1: a mouse delta of 20 reads as 2.
    if (name == "Mouse X") return MouseDelta().x * kMouseSensitivity;
    if (name == "Mouse Y") return MouseDelta().y * kMouseSensitivity;
    if (name == "Mouse ScrollWheel") return MouseScrollDelta().y * kMouseSensitivity;
    UnknownName("axis", name);
    return 0;
}

bool Input::GetButton(std::string_view name) { return NamedButtonTest(name, &Input::GetKey); }
bool Input::GetButtonDown(std::string_view name) { return NamedButtonTest(name, &Input::GetKeyDown); }
bool Input::GetButtonUp(std::string_view name) { return NamedButtonTest(name, &Input::GetKeyUp); }

}  // namespace engine
