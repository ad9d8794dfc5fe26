#pragma once
#include <string_view>

#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace camera {

// Object helpers of the camera rig that tolerate a missing object, and its log shortcuts.
class Debug {
public:
    // Sets the object's active flag; nothing when there is no object.
    static void SetActive(engine::GameObject* obj, bool status);
    // The object's own active flag; false when there is no object.
    static bool IsActive(const engine::GameObject* obj);
    // The active flag of the object and of every object below it.
    static void SetActiveRecursively(engine::GameObject* obj, bool status);
    // Switches every collider on the object and below it.
    static void EnableCollider(engine::GameObject* obj, bool status);
    // Switches every mesh and skinned-mesh renderer on the object and below it (inactive objects
    // too when `includeInactive`); nothing when there is no object.
    static void SetVisible(engine::GameObject* obj, bool status, bool includeInactive = false);
    // The mean of the bounds centres of its mesh renderers (and those below it); else the bounds
    // centre of its first skinned-mesh renderer; else its position. Zero without an object.
    static engine::Vector3 GetCentroid(const engine::GameObject* obj);
    // Destroys the object (at the end of the frame).
    static void Destroy(engine::GameObject* obj, bool allowDestroyingAssets = false);

    static void Log(std::string_view text);
    // Logs "Assert! " + message as an error when the condition is false.
    static void Assert(bool condition, std::string_view message);
    static void ClearLog() {}
};

}  // namespace camera
