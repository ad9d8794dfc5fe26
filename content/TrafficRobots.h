#pragma once
#include "engine/math/Vector3.h"

class TrafficManager;

namespace content {

// Robot cars in the traffic: a sports car painted in the robot's orange ("TransformerCar") under
// a TransformerAutopilot chases the player and, once he stands still near it, stands up as an NPC
// robot ("NpcRobot", faction Transformer) that fights him.
inline constexpr const char* kNpcRobotTemplate = "NpcRobot";
inline constexpr const char* kTransformerCarTemplate = "TransformerCar";
inline constexpr const char* kTransformerAutopilotTemplate = "TransformerAutopilot";
// The robot cars' cool-down in the open world (a spell of up to three, then this long).
inline constexpr float kTransformerSpawnCooldown = 300;
// Where the robot cars come one after another: a stretch of the sidewalk west of the start.
inline const engine::Vector3 kFastSpawnAreaCentre{-50, 1.5f, -8.5f};
inline const engine::Vector3 kFastSpawnAreaSize{24, 3, 5};

void RegisterTrafficRobotTemplates();
// The templates on the traffic manager and the fast-spawn area in the city.
void BuildTrafficRobots(TrafficManager& traffic);

}  // namespace content
