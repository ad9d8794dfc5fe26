#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// A reusable hit burst: one object serves the whole scene and moves to each hit point.
class BaseHitEffect : public engine::Behaviour {
public:
    virtual void Emit(const engine::Vector3& pos) = 0;
};
