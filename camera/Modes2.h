#pragma once
#include <string>

// The kinds of camera view; each camera mode reports one and the camera manager's registry is keyed
// by it. The values are stored in scenes and templates: never renumber.
namespace Modes2 {
enum class Type : int {
    ThirdPerson = 0,
    ThirdPersonVehicle = 1,
    RTS = 2,
    RPG = 3,
    LookAt = 4,
    Orbit = 5,
    Dead = 6,
    FPS = 7,
    Debug = 8,
    None = 9,
    Shop = 10,
    Fly = 11,
    ThirdPersonBig = 12,
};

inline constexpr int kTypeCount = 13;

// The enumeration name ("ThirdPerson", ...); the number as text for a value outside the table.
std::string TypeName(Type type);
}  // namespace Modes2
