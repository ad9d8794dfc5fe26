/*
 * Moves the effect to the hit point and keeps it registered from Awake to OnDestroy.
 */
#include "weapons/SparksHitEffect.h"

#include "engine/core/Object.h"

void SparksHitEffect::Emit(const engine::Vector3& pos) { transform().SetPosition(pos); }

void SparksHitEffect::Awake() { RegisterInstance(); }

void SparksHitEffect::OnDestroy() { UnregisterInstance(); }
