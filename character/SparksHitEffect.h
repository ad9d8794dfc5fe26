#pragma once
#include "engine/core/SceneInstance.h"
#include "character/BaseHitEffect.h"

// The scene's single sparks burst, played where a damageable entity of that kind is hit.
class SparksHitEffect : public BaseHitEffect,
                        public engine::SceneInstance<SparksHitEffect, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    void Awake() override;
    void OnDestroy() override;
};
