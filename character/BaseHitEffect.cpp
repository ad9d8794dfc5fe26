/*
 * Moves first, then emits; references to particle systems that are gone are skipped.
 */
#include "character/BaseHitEffect.h"

#include "engine/fx/ParticleSystem.h"

void BaseHitEffect::Emit(const engine::Vector3& pos) {
    transform().SetPosition(pos);
    for (const auto& ref : m_Particles)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Emit(countEmit);
}
