/*
 * Each enable restarts the countdown and emits one batch; when time runs out the object
 * deactivates, so enabling it again replays the effect.
 */
#include "content/LevelUpBurst.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"

namespace content {

void LevelUpBurst::OnEnable() {
    left_ = Length;
    if (engine::ParticleSystem* particles = Particles.Get()) particles->Emit(Count);
}

void LevelUpBurst::Update() {
    left_ -= engine::Time::DeltaTime();
    if (left_ <= 0) gameObject().SetActive(false);
}

}  // namespace content
