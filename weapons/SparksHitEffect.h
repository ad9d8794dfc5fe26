#pragma once
#include "engine/core/SceneInstance.h"
#include "weapons/BaseHitEffect.h"

// The scene's single sparks burst, played where a damageable entity of that kind is hit.
class SparksHitEffect : public BaseHitEffect,
                        public engine::SceneInstance<SparksHitEffect, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:

    int countEmit = 1;

    // Moves the burst to the hit point (the particles are emitted there).
    void Emit(const engine::Vector3& pos) override;

    void Awake() override;
    void OnDestroy() override;
};
