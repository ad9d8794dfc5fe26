#pragma once
#include "engine/core/SceneInstance.h"
#include "character/BaseHitEffect.h"

// The scene's single blood burst, played where a damageable entity of that kind is hit.
class BloodHitEffect : public BaseHitEffect,
                       public engine::SceneInstance<BloodHitEffect, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    void Awake() override;
    void OnDestroy() override;
};
