#include "common/CameraInstance.h"

engine::Ref<engine::GameObject>& CameraInstance::cameraRoot() {
    // A Ref reads null once its object is gone, so a new scene (or World) finds or makes its own.
    static engine::Ref<engine::GameObject> root;
    return root;
}

engine::GameObject* CameraInstance::GetCameraRoot() {
    auto& root = cameraRoot();
    if (root && !root->IsDestroying()) return root.Get();
    engine::GameObject* found = engine::GameObject::Find(RootName);
    if (!found) found = engine::GameObject::Create(RootName);
    root.Reset(found);
    return found;
}
