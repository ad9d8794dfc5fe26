/*
 * Ties the scene-wide registration to this component's life, from Awake to destruction.
 */
#include "character/BloodHitEffect.h"

#include "engine/core/Object.h"

void BloodHitEffect::Awake() { RegisterInstance(); }

void BloodHitEffect::OnDestroy() { UnregisterInstance(); }
