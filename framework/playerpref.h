#pragma once
#include "engine/core/Behaviour.h"

// A developer tool: when it first runs it deletes every key of the preference store.
class playerpref : public engine::Behaviour {
public:
    void Start() override;
};
