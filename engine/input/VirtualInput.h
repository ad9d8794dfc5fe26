#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/InputSystem.h"

namespace engine {

// A named float written by an on-screen control (a stick writes -1..1).
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    float Value() const { return value_; }
    // A value that is not a number is logged and written as 0.
    void Update(float value);
    // Unregisters the name when this axis is the one registered under it.
    void Remove();

private:
    std::string name_;
    float value_ = 0;
};

// A named button pressed and released by an on-screen control. Went-down and went-up hold for
// exactly one frame (see InputSystem::VisibleFrame); pressing a held button or releasing a free
// one changes nothing.
class VirtualButton {
public:
    explicit VirtualButton(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    void Pressed();
    void Released();
    bool Held() const { return state_.held; }
    bool Down() const { return InputSystem::WentDown(state_); }
    bool Up() const { return InputSystem::WentUp(state_); }
    void Remove();

private:
    std::string name_;
    ButtonState state_;
};

// The virtual-input layer: named axes and buttons that controls register, write and remove at run
// time and that game code reads by name. The names live in the current World (a new World starts
// empty). Reading an unknown axis gives 0 and an unknown button reads not pressed; reads never
// register a name. Writing by name (SetAxis, SetButtonDown/Up) registers an unknown name first.
class VirtualInput {
public:
    // False (and logged) when the name is already taken or the entry is empty; the registered
    // entry is kept.
    static bool RegisterVirtualAxis(const std::shared_ptr<VirtualAxis>& axis);
    static bool RegisterVirtualButton(const std::shared_ptr<VirtualButton>& button);
    // Makes and registers an entry; null when the name is taken.
    static std::shared_ptr<VirtualAxis> RegisterAxis(std::string_view name);
    static std::shared_ptr<VirtualButton> RegisterButton(std::string_view name);
    static void UnregisterVirtualAxis(std::string_view name);
    static void UnregisterVirtualButton(std::string_view name);
    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    // The registered entry, or null.
    static std::shared_ptr<VirtualAxis> FindAxis(std::string_view name);
    static std::shared_ptr<VirtualButton> FindButton(std::string_view name);

    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static void SetAxis(std::string_view name, float value);
    static void SetAxisPositive(std::string_view name) { SetAxis(name, 1); }
    static void SetAxisNegative(std::string_view name) { SetAxis(name, -1); }
    static void SetAxisZero(std::string_view name) { SetAxis(name, 0); }
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
};

}  // namespace engine
