#pragma once
#include "city/SmartHumanoidController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

// One of a fighter's three obstacle volumes (ahead, right, left; triggers on its controller):
// while anything solid but the NPC itself stays inside, the controller hears that its side is
// blocked, and its move turns away.
class SmartHumanoidCollisionTrigger : public engine::Behaviour {
public:
    HumanoidSensorType SensorType = HumanoidSensorType::Front;
    engine::Ref<SmartHumanoidController> HumanoidController;  // found among the parents when not set

    void Awake() override;
    void OnTriggerStay(engine::Collider& other) override;
};
