#pragma once
#include "city/Autopilot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// On a robot's car form in the traffic: the robot NPC the car turns into.
class CarTransformer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> NPCRobotPrefab;  // carries a BaseNPC, its status and a Transformer
};

// The autopilot of a robot car: it chases like a police car, but where a police crew would get
// out, the car itself stands up as its robot and fights the player. The robot holds a transformer
// slot of the traffic while it lives; the autopilot goes back to its pool at once.
class TransformerAutopilot : public Autopilot {
public:
    void DropPassangers() override;
    void ChangeDropedCopKillEvent() override;
    // The robot the car turned into; null before (or when there was none to be had).
    engine::GameObject* Robot() const { return transformer.Get(); }

private:
    engine::Ref<engine::GameObject> transformer;
};
