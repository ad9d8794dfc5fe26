#include "common/Debug.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace camera {

void Debug::SetActive(engine::GameObject* obj, bool status) {
    if (obj) obj->SetActive(status);
}

bool Debug::IsActive(const engine::GameObject* obj) { return obj && obj->ActiveSelf(); }

void Debug::SetActiveRecursively(engine::GameObject* obj, bool status) {
    if (!obj) return;
    engine::Transform& t = obj->transform();
    for (int i = 0; i < t.ChildCount(); ++i) SetActiveRecursively(&t.GetChild(i)->gameObject(), status);
    obj->SetActive(status);
}

void Debug::EnableCollider(engine::GameObject* obj, bool status) {
    if (!obj) return;
    for (engine::Collider* c : obj->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(status);
}

void Debug::Destroy(engine::GameObject* obj, bool /*allowDestroyingAssets*/) {
    // Templates live in the asset space and are never destroyed from game code.
    if (obj && !obj->IsAsset()) engine::Destroy(obj);
}

void Debug::Log(std::string_view text) { engine::Log::Info(text); }

void Debug::Assert(bool condition, std::string_view message) {
    if (!condition) engine::Log::Error("Assert! " + std::string(message));
}

}  // namespace camera
