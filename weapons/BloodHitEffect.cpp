#include "weapons/BloodHitEffect.h"

#include "engine/core/Object.h"

namespace {
engine::Ref<BloodHitEffect>& Registered() {
    static engine::Ref<BloodHitEffect> instance;
    return instance;
}
}  // namespace

BloodHitEffect* BloodHitEffect::Instance() { return Registered().Get(); }

void BloodHitEffect::Emit(const engine::Vector3& pos) { transform().SetPosition(pos); }

void BloodHitEffect::Awake() { Registered() = engine::Ref<BloodHitEffect>(this); }

void BloodHitEffect::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}
