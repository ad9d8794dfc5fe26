#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class Transformer;

namespace content {

// A playable robot: the player's body with a transformation model, a collider that grows into the
// car's shape and a pooled car form ("RobotCar", a sports car entered and left without animation).
inline constexpr const char* kRobotTemplate = "Robot";
inline constexpr const char* kRobotCarTemplate = "RobotCar";
inline constexpr const char* kTransformationAnimator = "Animators/Transformation";
// The key map's button that swaps the player between his default body and the robot.
inline constexpr const char* kRobotBodyButton = "RobotBody";

void BuildRobotBody(engine::GameObject& root);
// The robot's drawn model ("Model_0") and its folding model, shared by the NPC robots.
engine::GameObject* AddRobotModel(engine::GameObject& root);
void AddTransformationModel(engine::GameObject& root, Transformer& robot);
void BuildRobotCar(engine::GameObject& root);
// Registers both templates (the car first: the robot keeps it as its car template).
void RegisterRobotTemplates();

// On the player manager's object: the robot-body key swaps the player into the robot and back.
class RobotBodySwitch : public engine::Behaviour {
public:
    void Update() override;
    // The swap itself (the key's action): into the robot from the default body, else back.
    static void Toggle();
};

}  // namespace content
