/*
 * The first manager to awake holds the registration; a later one can't displace it, and destroying
 * that later one leaves the registration alone.
 */
#include "weapons/EffectManager.h"

namespace {
engine::Ref<EffectManager>& Registered() {
    static engine::Ref<EffectManager> instance;
    return instance;
}
}  // namespace

EffectManager* EffectManager::Instance() { return Registered().Get(); }

void EffectManager::Awake() {
    if (!Registered()) Registered() = engine::Ref<EffectManager>(this);
}

void EffectManager::OnDestroy() {
    if (Registered().Get() == this) Registered() = nullptr;
}

void EffectManager::PostUpdate() { ++postUpdates_; }
