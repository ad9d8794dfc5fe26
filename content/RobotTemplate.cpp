#include "content/RobotTemplate.h"

#include <stdexcept>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/Transformer.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "controls/Controls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/VehicleStatus.h"

namespace content {
using engine::GameObject;
using engine::LayerMask;
using engine::Vector3;

namespace {
// The car form's shape: the sports car's body box with its wheels under it.
const Vector3 kCarShape{1.9f, 1.4f, 4.3f};
const Vector3 kCarShapeCentre{0, 0.8f, 0};

GameObject* Child(GameObject& parent, const char* name) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->SetLayer(parent.Layer());
    return go;
}

// A grey block standing in for the model that folds the robot into a car.
void AddTransformationModel(GameObject& root, Transformer& robot) {
    GameObject* model = Child(root, "TransformationModel");
    model->AddComponent<engine::Animator>(engine::AnimatorController::Load(kTransformationAnimator));
    GameObject* block = Child(*model, "Block");
    block->transform().SetLocalPosition(kCarShapeCentre);
    block->transform().SetLocalScale({1.2f, 1.6f, 2.4f});
    block->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto material = engine::Material::Create("Standard", "Robot");
    material->SetColor({0.55f, 0.57f, 0.6f, 1});
    block->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    model->SetActive(false);
    robot.transformationModel = model;
}
}  // namespace

void BuildRobotBody(GameObject& root) {
    BuildPlayerBody(root);
    auto* player = root.GetComponent<Player>();
    player->IsTransformer = true;
    auto* robot = root.AddComponent<Transformer>();
    robot->isPlayer = true;
    robot->robotModel = root.transform().Find("Model_0") ? &root.transform().Find("Model_0")->gameObject() : nullptr;
    AddTransformationModel(root, *robot);
    GameObject* shape = Child(root, "TransformationCollider");
    robot->transformationCollider = shape->AddComponent<engine::BoxCollider>(kCarShape, kCarShapeCentre);
    shape->SetActive(false);
    robot->carPrefab = engine::Templates::Get(kRobotCarTemplate);
    robot->carOffset = Vector3(0, 0.1f, 0);
    // Terrain only counts for the way back (a bridge above); ground under the car never refuses it.
    // The cars are left out: the car form would otherwise find itself above the robot.
    robot->SpaceCheckMask = LayerMask::GetMask({"Default", "Terrain", "SimpleStaticObject", "ComplexStaticObject"});
    auto* helper = root.GetComponent<PlayerSetuperHelper>();
    helper->TransformationControlsPanels = {ControlsType::Car};
    helper->CollisionConfigName = "Transformer";
    if (!robot->carPrefab) throw std::runtime_error("the robot's car template is missing");
}

void BuildRobotCar(GameObject& root) {
    BuildCarOfKind(root, kSportsCarTemplate);
    auto* car = root.GetComponent<DrivableCar>();
    car->HasEnterAnim = false;
    car->HasExitAnim = false;
}

void RegisterRobotTemplates() {
    RegisterGuardedTemplate(kRobotCarTemplate, BuildRobotCar);
    RegisterGuardedTemplate(kRobotTemplate, BuildRobotBody);
}

void RobotBodySwitch::Update() {
    if (Controls::GetButtonDown(kRobotBodyButton)) Toggle();
}

void RobotBodySwitch::Toggle() {
    PlayerManager* players = PlayerManager::Instance();
    if (!players || !players->Player) return;
    if (!players->IsOriginalPlayer()) {
        players->ResetPlayer();
        return;
    }
    if (GameObject* robot = engine::Templates::Get(kRobotTemplate)) players->SwitchPlayer(robot);
}

}  // namespace content
