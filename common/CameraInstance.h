#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// The root object under which the camera rig's on-demand singletons live (input manager,
// see-through manager, touch-layout controls...).
class CameraInstance {
public:
    static constexpr const char* RootName = "GameCamera";

    // The cached root; else the scene object named "GameCamera"; else a new empty object of that
    // name. Never null.
    static engine::GameObject* GetCameraRoot();

    // The first T on the root or below it (inactive ones included, so a switched-off singleton is
    // not duplicated); else a new child object `name` under the root with a new T.
    template <class T>
    static T* CreateInstance(const std::string& name) {
        engine::GameObject* root = GetCameraRoot();
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
        engine::GameObject* child = engine::GameObject::Create(name, &root->transform());
        return child->AddComponent<T>();
    }

private:
    static engine::Ref<engine::GameObject>& cameraRoot();
};
