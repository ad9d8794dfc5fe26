/*
 * Keeps named axes and buttons that code can drive in place of real devices, in one registry per
 * World. Writes by name create a missing entry, while reads by name leave the registry as it is
 * and give 0 or false for an unknown name, without logging. Entries are shared pointers, so a
 * caller may hold an axis or button and go on using it after its name is unregistered. Buttons
 * take their press and release frames from InputSystem, which gives them the same edge timing as
 * real keys.
 */
#include "engine/input/VirtualInput.h"

#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The names of one World.
class VirtualInputRegistry : public WorldModule {
public:
    // The transparent comparator lets find take a string_view without building a string for each
    // poll.
    std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> axes;
    std::map<std::string, std::shared_ptr<VirtualButton>, std::less<>> buttons;
};

VirtualInputRegistry& Registry() { return World::Current().Module<VirtualInputRegistry>(); }
const VirtualInputRegistry* FindRegistry() {
    return World::Exists() ? World::Current().FindModule<VirtualInputRegistry>() : nullptr;
}

// Returns a copy of the shared pointer, so the entry stays alive for the caller even if its name
// is erased meanwhile. A missing name gives null.
template <class Map>
auto Lookup(const Map& map, std::string_view name) -> typename Map::mapped_type {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

template <class Map, class Entry>
bool Register(Map& map, const std::shared_ptr<Entry>& entry, const char* kind) {
    if (!entry || entry->Name().empty()) {
        Log::Error(std::string("A virtual ") + kind + " needs a name to be registered");
        return false;
    }
    // The first holder of a name keeps it. That includes entries made by a write: after
    // SetAxis("X", 1), RegisterAxis("X") is refused and returns null.
    if (map.count(entry->Name())) {
        Log::Error(std::string("There is already a virtual ") + kind + " named " + entry->Name() + " registered.");
        return false;
    }
    map.emplace(entry->Name(), entry);
    return true;
}

template <class Map, class Entry>
void RemoveIfRegistered(Map& map, const Entry* self) {
    auto it = map.find(self->Name());
    // The pointer is compared as well as the name: if this entry was unregistered and another took
    // its name, Remove leaves the newcomer in place. Erasing can release the last reference and
    // destroy self, so it must not be used afterwards.
    if (it != map.end() && it->second.get() == self) map.erase(it);
}

bool NamedForWrite(std::string_view name) {
    if (!name.empty()) return true;
    Log::Error("Virtual input written without a name; ignored");
    return false;
}

// Creates the button on first use, so a control can write before anything has registered the name.
std::shared_ptr<VirtualButton> ButtonForWrite(std::string_view name) {
    auto& buttons = Registry().buttons;
    if (auto b = Lookup(buttons, name)) return b;
    auto b = std::make_shared<VirtualButton>(std::string(name));
    buttons.emplace(b->Name(), b);
    return b;
}

}  // namespace

void VirtualAxis::Update(float value) {
    if (!std::isfinite(value)) {
        Log::Error("Virtual axis " + name_ + " was given a value that is not a number; 0 written");
        // Writing 0 rather than keeping the old value means a bad input cannot leave the axis
        // stuck at its last deflection.
        value = 0;
    }
    value_ = value;
}

void VirtualAxis::Remove() {
    // The axis may be held longer than its World, and then there is no registry to remove it from.
    if (World::Exists()) RemoveIfRegistered(Registry().axes, this);
}

// The held flag and frame stamps live in the button itself; InputSystem only supplies the rules,
// so pressing a held button again does not give a second down edge.
void VirtualButton::Pressed() { InputSystem::Current().Press(state_); }
void VirtualButton::Released() { InputSystem::Current().Release(state_); }

void VirtualButton::Remove() {
    if (World::Exists()) RemoveIfRegistered(Registry().buttons, this);
}

bool VirtualInput::RegisterVirtualAxis(const std::shared_ptr<VirtualAxis>& axis) {
    return Register(Registry().axes, axis, "axis");
}

bool VirtualInput::RegisterVirtualButton(const std::shared_ptr<VirtualButton>& button) {
    return Register(Registry().buttons, button, "button");
}

std::shared_ptr<VirtualAxis> VirtualInput::RegisterAxis(std::string_view name) {
    auto axis = std::make_shared<VirtualAxis>(std::string(name));
    return RegisterVirtualAxis(axis) ? axis : nullptr;
}

std::shared_ptr<VirtualButton> VirtualInput::RegisterButton(std::string_view name) {
    auto button = std::make_shared<VirtualButton>(std::string(name));
    return RegisterVirtualButton(button) ? button : nullptr;
}

void VirtualInput::UnregisterVirtualAxis(std::string_view name) {
    auto& axes = Registry().axes;
    // Only the registry's reference is dropped, and an unknown name is ignored.
    if (auto it = axes.find(name); it != axes.end()) axes.erase(it);
}

void VirtualInput::UnregisterVirtualButton(std::string_view name) {
    auto& buttons = Registry().buttons;
    if (auto it = buttons.find(name); it != buttons.end()) buttons.erase(it);
}

bool VirtualInput::AxisExists(std::string_view name) { return FindAxis(name) != nullptr; }
bool VirtualInput::ButtonExists(std::string_view name) { return FindButton(name) != nullptr; }

std::shared_ptr<VirtualAxis> VirtualInput::FindAxis(std::string_view name) {
    // Goes through FindRegistry so that polling does not create a registry and also works without
    // a World.
    const VirtualInputRegistry* r = FindRegistry();
    return r ? Lookup(r->axes, name) : nullptr;
}

std::shared_ptr<VirtualButton> VirtualInput::FindButton(std::string_view name) {
    const VirtualInputRegistry* r = FindRegistry();
    return r ? Lookup(r->buttons, name) : nullptr;
}

float VirtualInput::GetAxis(std::string_view name) {
    auto axis = FindAxis(name);
    return axis ? axis->Value() : 0.0f;
}

bool VirtualInput::GetButton(std::string_view name) {
    auto b = FindButton(name);
    return b && b->Held();
}

bool VirtualInput::GetButtonDown(std::string_view name) {
    auto b = FindButton(name);
    return b && b->Down();
}

bool VirtualInput::GetButtonUp(std::string_view name) {
    auto b = FindButton(name);
    return b && b->Up();
}

void VirtualInput::SetAxis(std::string_view name, float value) {
    if (!NamedForWrite(name)) return;
    auto& axes = Registry().axes;
    auto axis = Lookup(axes, name);
    if (!axis) {
        axis = std::make_shared<VirtualAxis>(std::string(name));
        axes.emplace(axis->Name(), axis);
    }
    // Runs for new and existing axes alike, so the check for non-finite values covers writes by
    // name too.
    axis->Update(value);
}

void VirtualInput::SetButtonDown(std::string_view name) {
    if (NamedForWrite(name)) ButtonForWrite(name)->Pressed();
}

// A release for an unknown name also creates the button, after which ButtonExists is true for it.
void VirtualInput::SetButtonUp(std::string_view name) {
    if (NamedForWrite(name)) ButtonForWrite(name)->Released();
}

}  // namespace engine
