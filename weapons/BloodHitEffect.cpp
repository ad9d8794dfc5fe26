/*
 * Moves the shared blood burst to a hit point and registers it as the scene's instance while it
 * exists.
 */
#include "weapons/BloodHitEffect.h"

#include "engine/core/Object.h"

void BloodHitEffect::Emit(const engine::Vector3& pos) { transform().SetPosition(pos); }

void BloodHitEffect::Awake() { RegisterInstance(); }

void BloodHitEffect::OnDestroy() { UnregisterInstance(); }
