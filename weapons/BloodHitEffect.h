#pragma once
#include "weapons/BaseHitEffect.h"

// The scene's single blood burst, played where a damageable entity of that kind is hit.
class BloodHitEffect : public BaseHitEffect {
public:
    // The effect registered when created, or null when the scene has none.
    static BloodHitEffect* Instance();

    int countEmit = 1;

    // Moves the burst to the hit point (the particles are emitted there).
    void Emit(const engine::Vector3& pos) override;

    void Awake() override;
    void OnDestroy() override;
};
