#pragma once
#include "engine/core/Behaviour.h"

// A trigger in front of a quiet NPC: anything standing in it blocks the NPC's walk, and keeps
// blocking it for a second after it left.
class DummyNPCSensor : public engine::Behaviour {
public:
    static constexpr float BlockTime = 1;
    float counter = 0;

    bool CanMove() const { return counter <= 0; }
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override { OnTriggerStay(other); }
};
