/*
 * Places and turns the effect object first, so that its particles burst at the muzzle.
 */
#include "character/GunSFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

void GunSFX::Emit(const engine::Vector3& pos, const engine::Vector3& direction) {
    engine::Transform& t = transform();
    t.SetPosition(pos);
    // A zero vector gives no heading; the last rotation stays.
    if (direction.SqrMagnitude() > 0) t.SetForward(direction);
    for (engine::ParticleSystem* particles : GetComponentsInChildren<engine::ParticleSystem>()) particles->Emit(FlashParticles);
}
