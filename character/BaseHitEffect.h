#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Vector3.h"

// A reusable hit burst: one object serves the whole scene and moves to each hit point, where each
// of its particle systems emits countEmit particles at once.
class BaseHitEffect : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> m_Particles;
    int countEmit = 1;

    virtual void Emit(const engine::Vector3& pos);
};
