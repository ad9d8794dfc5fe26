/*
 * Fades the shared materials of reported objects and brings them back afterwards. UpdateObject
 * adds an entry or restarts its timer; Update ages the entries, moves each material's alpha toward
 * TransparencyMax or its original, and drops an entry once the original is reached. The originals
 * list counts the entries using each material, so a recorded alpha outlives any single entry.
 * Reports must keep coming, because an entry that is not renewed within fadeoutTimerMax starts to
 * fade back.
 */
#include "camera/TransparencyManager.h"

#include <algorithm>
#include <cmath>

#include "common/CameraInstance.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"

using engine::GameObject;
using engine::Ref;

namespace {
constexpr float kDoneDifference = 1e-4f;

float AlphaOf(const std::shared_ptr<engine::Material>& material) { return material ? material->GetColor().a : 1.0f; }

// The colour is read first so that red, green and blue stay as they are. Without a material
// nothing happens.
void SetAlphaOf(const std::shared_ptr<engine::Material>& material, float alpha) {
    if (!material) return;
    engine::Color c = material->GetColor();
    c.a = alpha;
    material->SetColor(c);
}
}  // namespace

TransparencyManager* TransparencyManager::LocateInstance() {
    TransparencyManager* m = CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager");
    // One found switched off has not run its Awake: it is the instance all the same.
    if (!IsInitialized()) m->RegisterInstance();
    return m;
}

std::shared_ptr<engine::Material> TransparencyManager::SharedMaterialOf(const GameObject& obj) {
    const engine::MeshRenderer* renderer = obj.GetComponent<engine::MeshRenderer>();
    // The collider's object often carries no renderer of its own: its visual is a child.
    if (!renderer) renderer = obj.GetComponentInChildren<engine::MeshRenderer>(true);
    return renderer ? renderer->SharedMaterial() : nullptr;
}

float TransparencyManager::GetAlpha(const GameObject& obj) { return AlphaOf(SharedMaterialOf(obj)); }

void TransparencyManager::SetAlpha(const GameObject& obj, float alpha) { SetAlphaOf(SharedMaterialOf(obj), alpha); }

void TransparencyManager::Awake() { RegisterInstance(); }

void TransparencyManager::OnDestroy() { UnregisterInstance(); }

bool TransparencyManager::IsTracked(const GameObject& obj) const {
    return std::any_of(objects.begin(), objects.end(), [&](const TransObject& o) { return o.obj.Get() == &obj; });
}

std::vector<GameObject*> TransparencyManager::TrackedObjects() const {
    std::vector<GameObject*> out;
    for (const TransObject& o : objects)
        if (o.obj) out.push_back(o.obj.Get());
    return out;
}

void TransparencyManager::UpdateObject(GameObject& obj) {
    for (TransObject& o : objects)
        if (o.obj.Get() == &obj) {
            // A renewed report also turns around a fade-out already under way; the alpha carries
            // on from its current value.
            o.fadeIn = true;
            o.fadeoutTimer = 0;
            return;
        }
    TransObject o;
    o.obj = &obj;
    o.material = SharedMaterialOf(obj);
    o.ownAlpha = AlphaOf(o.material);
    if (o.material) {
        // A material already on record keeps its first alpha. If one occluder has faded it from 1
        // to 0.6 when a second is reported, the second's ownAlpha is 0.6, but the record still
        // says 1 and its users go to 2.
        auto it = std::find_if(originals.begin(), originals.end(),
                               [&](const Original& r) { return r.material == o.material; });
        if (it == originals.end()) it = originals.insert(originals.end(), Original{o.material, o.ownAlpha, 0});
        ++it->users;
    }
    objects.push_back(std::move(o));
}

float TransparencyManager::OriginalOf(const TransObject& o) const {
    for (const Original& r : originals)
        if (r.material == o.material) return r.originalAlpha;
    return o.ownAlpha;
}

void TransparencyManager::Untrack(size_t index) {
    // The handle is copied because the erase below destroys the entry it comes from.
    const Handle material = objects[index].material;
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
    if (!material) return;
    auto it = std::find_if(originals.begin(), originals.end(), [&](const Original& r) { return r.material == material; });
    // The record goes with its last user, so the next report of this material reads its alpha
    // afresh.
    if (it != originals.end() && --it->users <= 0) originals.erase(it);
}

void TransparencyManager::Update() {
    const float dt = engine::Time::DeltaTime();
    for (size_t i = 0; i < objects.size(); ++i) {
        TransObject& o = objects[i];
        o.fadeoutTimer += dt;
        // A destroyed occluder is no longer in the way: its material fades back like any other.
        if (o.fadeoutTimer > fadeoutTimerMax || !o.obj) o.fadeIn = false;
        float a = AlphaOf(o.material);
        if (o.fadeIn) {
            a = engine::Mathf::SmoothDamp(a, TransparencyMax, fadeVelocity, TransparencyFadeIn, engine::Mathf::Infinity, dt);
        } else {
            const float original = OriginalOf(o);
            a = engine::Mathf::SmoothDamp(a, original, fadeVelocity, TransparencyFadeOut, engine::Mathf::Infinity, dt);
            // The smoothing approaches the original without ever landing on it exactly in floats,
            // so "done" is a difference no colour can show.
            if (std::fabs(a - original) <= kDoneDifference) {
                // The exact original is written back before the record can go; otherwise the small
                // remainder would be taken for the original at the next report.
                SetAlphaOf(o.material, original);
                Untrack(i);
                // Untrack has erased the entry that o refers to, so it must not be touched again.
                return;  // the others continue next frame
            }
        }
        SetAlphaOf(o.material, a);
    }
}

void TransparencyManager::OnApplicationQuit() {
    // Entries still in mid-fade would otherwise leave their shared materials partly transparent.
    for (const Original& r : originals) SetAlphaOf(r.material, r.originalAlpha);
}
