#pragma once
#include "weapons/BaseHitEffect.h"

// The scene's single sparks burst, played where a damageable entity of that kind is hit.
class SparksHitEffect : public BaseHitEffect {
public:
    // The effect registered when created, or null when the scene has none.
    static SparksHitEffect* Instance();

    int countEmit = 1;

    // Moves the burst to the hit point (the particles are emitted there).
    void Emit(const engine::Vector3& pos) override;

    void Awake() override;
    void OnDestroy() override;
};
