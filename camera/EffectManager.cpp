/*
 * Makes camera effects by kind, keeps them in one list and walks that list to stop or advance
 * them. The entries are engine references, so an effect destroyed elsewhere leaves an empty entry
 * that both loops step over.
 */
#include "camera/EffectManager.h"

#include <algorithm>

CameraEffect* EffectManager::Create(CameraEffects::Type type) {
    using T = CameraEffects::Type;
    switch (type) {
        case T::Explosion: return Create<ExplosionCFX>();
        case T::Stomp: return Create<Stomp>();
        case T::Earthquake: return Create<Earthquake>();
        case T::Yes: return Create<Yes>();
        case T::No: return Create<No>();
        case T::FireKick: return Create<FireKick>();
        case T::SprintShake: return Create<SprintShake>();
    }
    return nullptr;
}

void EffectManager::Register(CameraEffect* effect) {
    // Duplicates are not filtered: an effect registered twice would be advanced twice in each
    // pass.
    if (effect) effects.emplace_back(effect);
}

void EffectManager::Delete(CameraEffect* effect) {
    auto it = std::find_if(effects.begin(), effects.end(), [effect](const auto& e) { return e.Get() == effect; });
    // Only the first matching list entry goes; the component itself is not destroyed here.
    if (it != effects.end()) effects.erase(it);
}

void EffectManager::StopAll() {
    for (size_t i = 0; i < effects.size(); ++i)
        if (CameraEffect* e = effects[i].Get()) e->Stop();
}

void EffectManager::PostUpdate() {
    // Counts passes, including those in which no effect plays.
    ++postUpdates_;
    // The size is read again before each index: an effect may register another one.
    for (size_t i = 0; i < effects.size(); ++i) {
        CameraEffect* e = effects[i].Get();  // a destroyed effect reads as missing
        if (e && e->Playing()) e->PostUpdate();
    }
}

engine::Camera* EffectManager::TargetCamera() const {
    if (engine::Camera* c = UnityCamera.Get()) return c;
    return engine::Camera::Main();
}
