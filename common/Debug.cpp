/*
 * Null-tolerant helpers that switch objects, colliders and renderers on or off, find a centre
 * point, and pass messages to the engine log. The class keeps no state: each call works directly
 * on the object it is given, and the ones that reach below it do so through its children or a
 * component query.
 */
#include "common/Debug.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace camera {

void Debug::SetActive(engine::GameObject* obj, bool status) {
    if (obj) obj->SetActive(status);
}

// Parents are not consulted: an object under a switched-off parent can still read true here.
bool Debug::IsActive(const engine::GameObject* obj) { return obj && obj->ActiveSelf(); }

void Debug::SetActiveRecursively(engine::GameObject* obj, bool status) {
    if (!obj) return;
    engine::Transform& t = obj->transform();
    // Each descendant gets its own flag, so after switching a tree off, SetActive(true) on the
    // root alone leaves the children off.
    for (int i = 0; i < t.ChildCount(); ++i) SetActiveRecursively(&t.GetChild(i)->gameObject(), status);
    obj->SetActive(status);
}

void Debug::EnableCollider(engine::GameObject* obj, bool status) {
    if (!obj) return;
    for (engine::Collider* c : obj->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(status);
}

void Debug::SetVisible(engine::GameObject* obj, bool status, bool includeInactive) {
    if (!obj) return;
    for (engine::MeshRenderer* r : obj->GetComponentsInChildren<engine::MeshRenderer>(includeInactive)) r->SetEnabled(status);
    for (engine::SkinnedMeshRenderer* r : obj->GetComponentsInChildren<engine::SkinnedMeshRenderer>(includeInactive))
        r->SetEnabled(status);
}

engine::Vector3 Debug::GetCentroid(const engine::GameObject* obj) {
    if (!obj) return engine::Vector3::Zero();
    const auto meshes = obj->GetComponentsInChildren<engine::MeshRenderer>();
    if (!meshes.empty()) {
        engine::Vector3 sum;
        for (const engine::MeshRenderer* r : meshes) sum += r->GetBounds().center;
        // A plain average, not weighted by mesh size: two meshes centred at x = 0 and x = 4 give
        // 2, however large either is.
        return sum / static_cast<float>(meshes.size());
    }
    if (const auto* skinned = obj->GetComponentInChildren<engine::SkinnedMeshRenderer>()) return skinned->GetBounds().center;
    return obj->transform().Position();
}

void Debug::Destroy(engine::GameObject* obj, bool /*allowDestroyingAssets*/) {
    // Templates live in the asset space and are never destroyed from game code.
    if (obj && !obj->IsAsset()) engine::Destroy(obj);
}

void Debug::Log(std::string_view text) { engine::Log::Info(text); }

void Debug::Assert(bool condition, std::string_view message) {
    // Only logs; execution continues after a failed check, so callers still have to handle the bad
    // case.
    if (!condition) engine::Log::Error("Assert! " + std::string(message));
}

}  // namespace camera
