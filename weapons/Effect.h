#pragma once
#include "engine/core/Behaviour.h"

// The base of one-shot combat effects taken from the pool (explosions).
class Effect : public engine::Behaviour {
public:
    virtual void Init() {}
    virtual void DeInit() {}
};
