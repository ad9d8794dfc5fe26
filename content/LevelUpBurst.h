#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace content {

// The level-up effect on the player: shown by `OnLevelUpEffectEnabler`, it bursts once and hides
// itself after `Length` seconds, ready for the next level.
class LevelUpBurst : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> Particles;
    float Length = 1.5f;
    int Count = 60;
    void OnEnable() override;
    void Update() override;

private:
    float left_ = 0;
};

}  // namespace content
