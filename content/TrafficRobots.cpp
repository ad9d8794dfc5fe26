/*
 * Defines the robot car, the robot it turns into and the autopilot that drives it as templates,
 * and hands them to the traffic manager. BuildTrafficRobots registers them, links the car to the
 * robot, fills the manager's fields and places the fast-spawn area. The robot gets its car while
 * its own template is built, but the car gets its robot only afterwards, so the two builders do
 * not call for each other.
 */
#include "content/TrafficRobots.h"

#include "character/Transformer.h"
#include "city/FastSpawnArea.h"
#include "city/HumanoidStatusNPC.h"
#include "city/TrafficManager.h"
#include "city/TransformerAutopilot.h"
#include "content/CityTraffic.h"
#include "content/NpcTemplates.h"
#include "content/RobotTemplate.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/DrivableVehicle.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {
const engine::Color kRobotOrange{0.95f, 0.55f, 0.10f, 1};

void BuildNpcRobot(GameObject& root) {
    // Comes first, as it puts on the root the HumanoidStatusNPC that is fetched and changed below.
    BuildNpc(root, Faction::Transformer, NPCControllerType::Simple, ActionType::Agressive);
    root.SetTag("Robot");
    auto* status = root.GetComponent<HumanoidStatusNPC>();
    status->IsTransformer = true;
    status->Health.Setup(300, 300);
    auto* robot = root.AddComponent<Transformer>();
    robot->isPlayer = false;
    robot->robotModel = AddRobotModel(root);
    AddTransformationModel(root, *robot);
    robot->carPrefab = engine::Ref<GameObject>(engine::Templates::Get(kTransformerCarTemplate));
}

void BuildTransformerCar(GameObject& root) {
    BuildCarOfKind(root, kSportsCarTemplate);
    auto* car = root.GetComponent<DrivableVehicle>();
    // A list of one replaces the sports car's colours, so a pick from it can only be orange.
    car->m_Colors = {kRobotOrange};
    // The robot is taken when the car stands up: looked up then, as the two templates name each other.
    root.AddComponent<CarTransformer>();
}

void BuildTransformerAutopilot(GameObject& root) {
    GameObject* nav = GameObject::Create("Navigator", &root.transform());
    auto* agent = nav->AddComponent<engine::NavMeshAgent>();
    // With both updates off the agent plans the way without moving or turning its object; the
    // driving is left to the autopilot.
    agent->updatePosition = false;
    agent->updateRotation = false;
    auto* pilot = root.AddComponent<TransformerAutopilot>();
    pilot->NavMeshAgent = engine::Ref<engine::NavMeshAgent>(agent);
    pilot->DropPassengersBlockingLayer = engine::LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
}
}  // namespace

void RegisterTrafficRobotTemplates() {
    // The autopilot is registered last, so finding it means the other two are there as well and a
    // second call does nothing.
    if (engine::Templates::IsRegistered(kTransformerAutopilotTemplate)) return;
    RegisterGuardedTemplate(kTransformerCarTemplate, BuildTransformerCar);
    RegisterGuardedTemplate(kNpcRobotTemplate, BuildNpcRobot);
    RegisterGuardedTemplate(kTransformerAutopilotTemplate, BuildTransformerAutopilot);
}

void BuildTrafficRobots(TrafficManager& traffic) {
    RegisterTrafficRobotTemplates();
    GameObject* car = engine::Templates::Get(kTransformerCarTemplate);
    // A missing car gives a null marker and skips the link; the autopilot, the cool-down and the
    // area are still set up.
    if (auto* marker = car ? car->GetComponent<CarTransformer>() : nullptr)
        marker->NPCRobotPrefab = engine::Ref<GameObject>(engine::Templates::Get(kNpcRobotTemplate));
    if (car && car->GetComponent<DrivableVehicle>()) traffic.TransformerVehiclesPrefab = {engine::Ref<GameObject>(car)};
    traffic.TransformerAutopilotPrefab = engine::Ref<GameObject>(engine::Templates::Get(kTransformerAutopilotTemplate));
    traffic.TransformerSpawnCooldown = kTransformerSpawnCooldown;

    GameObject* area = GameObject::Create("FastSpawnArea");
    area->transform().SetPosition(kFastSpawnAreaCentre);
    // Centred at height 1.5 and 3 high, the box reaches from 0 to 3; along x it runs from -62 to
    // -38. As a trigger it blocks nobody.
    area->AddComponent<engine::BoxCollider>(kFastSpawnAreaSize)->SetIsTrigger(true);
    area->AddComponent<FastSpawnArea>();
}

}  // namespace content
