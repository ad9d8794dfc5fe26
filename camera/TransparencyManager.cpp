#include "camera/TransparencyManager.h"

#include <algorithm>
#include <cmath>

#include "common/CameraInstance.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using engine::GameObject;
using engine::Ref;

namespace {
std::unique_ptr<camera::ISeeThroughMaterials>& MaterialModel() {
    static std::unique_ptr<camera::ISeeThroughMaterials> model = std::make_unique<camera::OwnedSeeThroughMaterials>();
    return model;
}
constexpr float kDoneDifference = 1e-4f;
}  // namespace

TransparencyManager* TransparencyManager::LocateInstance() {
    TransparencyManager* m = CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager");
    // One found switched off has not run its Awake: it is the instance all the same.
    if (!IsInitialized()) m->RegisterInstance();
    return m;
}

void TransparencyManager::SetMaterials(std::unique_ptr<camera::ISeeThroughMaterials> materials) {
    if (materials) MaterialModel() = std::move(materials);
}

const camera::ISeeThroughMaterials& TransparencyManager::Materials() { return *MaterialModel(); }

float TransparencyManager::GetAlpha(const GameObject& obj) {
    return Materials().GetAlpha(Materials().SharedMaterial(obj));
}

void TransparencyManager::SetAlpha(const GameObject& obj, float alpha) {
    Materials().SetAlpha(Materials().SharedMaterial(obj), alpha);
}

void TransparencyManager::Awake() { RegisterInstance(); }

void TransparencyManager::OnDestroy() { UnregisterInstance(); }

bool TransparencyManager::IsTracked(const GameObject& obj) const {
    return std::any_of(objects.begin(), objects.end(), [&](const TransObject& o) { return o.obj.Get() == &obj; });
}

void TransparencyManager::UpdateObject(GameObject& obj) {
    for (TransObject& o : objects)
        if (o.obj.Get() == &obj) {
            o.fadeIn = true;
            o.fadeoutTimer = 0;
            return;
        }
    TransObject o;
    o.obj = &obj;
    o.material = Materials().SharedMaterial(obj);
    o.ownAlpha = Materials().GetAlpha(o.material);
    if (o.material) {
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
    const Handle material = objects[index].material;
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
    if (!material) return;
    auto it = std::find_if(originals.begin(), originals.end(), [&](const Original& r) { return r.material == material; });
    if (it != originals.end() && --it->users <= 0) originals.erase(it);
}

void TransparencyManager::Update() {
    const float dt = engine::Time::DeltaTime();
    const auto& model = Materials();
    for (size_t i = 0; i < objects.size(); ++i) {
        TransObject& o = objects[i];
        o.fadeoutTimer += dt;
        // A destroyed occluder is no longer in the way: its material fades back like any other.
        if (o.fadeoutTimer > fadeoutTimerMax || !o.obj) o.fadeIn = false;
        float a = model.GetAlpha(o.material);
        if (o.fadeIn) {
            a = engine::Mathf::SmoothDamp(a, TransparencyMax, fadeVelocity, TransparencyFadeIn, engine::Mathf::Infinity, dt);
        } else {
            const float original = OriginalOf(o);
            a = engine::Mathf::SmoothDamp(a, original, fadeVelocity, TransparencyFadeOut, engine::Mathf::Infinity, dt);
            // The smoothing approaches the original without ever landing on it exactly in floats,
            // so "done" is a difference no colour can show.
            if (std::fabs(a - original) <= kDoneDifference) {
                model.SetAlpha(o.material, original);
                Untrack(i);
                return;  // the others continue next frame
            }
        }
        model.SetAlpha(o.material, a);
    }
}

void TransparencyManager::OnApplicationQuit() {
    for (const Original& r : originals) Materials().SetAlpha(r.material, r.originalAlpha);
}

namespace {
// The rig's own colour model: a test's model may point at that test's objects.
[[maybe_unused]] const bool kResetsMaterials = engine::ProcessState::OnReset([] { TransparencyManager::SetMaterials(std::make_unique<camera::OwnedSeeThroughMaterials>()); });
}  // namespace
