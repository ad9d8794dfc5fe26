/*
 * Registers the sparks effect on waking and withdraws it on destruction.
 */
#include "character/SparksHitEffect.h"

#include "engine/core/Object.h"

void SparksHitEffect::Awake() { RegisterInstance(); }

void SparksHitEffect::OnDestroy() { UnregisterInstance(); }
