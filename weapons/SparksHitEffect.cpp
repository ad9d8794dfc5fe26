#include "weapons/SparksHitEffect.h"

#include "engine/core/Object.h"

namespace {
engine::Ref<SparksHitEffect>& Registered() {
    static engine::Ref<SparksHitEffect> instance;
    return instance;
}
}  // namespace

SparksHitEffect* SparksHitEffect::Instance() { return Registered().Get(); }

void SparksHitEffect::Emit(const engine::Vector3& pos) { transform().SetPosition(pos); }

void SparksHitEffect::Awake() { Registered() = engine::Ref<SparksHitEffect>(this); }

void SparksHitEffect::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}
