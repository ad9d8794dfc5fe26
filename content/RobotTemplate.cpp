#include "content/RobotTemplate.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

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

}  // namespace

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

namespace {
// The robot's own model, drawn in place of the human's capsule: a broad blue chest with orange
// shoulder plates, grey limbs and a head with a yellow visor, about 2 units tall. The transformer
// hides it while it folds into the car and shows it again when it stands up.
struct RobotPart {
    const char* name;
    Vector3 centre, size;
    engine::Color color;
};
const engine::Color kRobotSteel{0.22f, 0.36f, 0.72f, 1};
const engine::Color kRobotLimb{0.28f, 0.30f, 0.36f, 1};
const engine::Color kRobotPlate{0.95f, 0.55f, 0.10f, 1};
const RobotPart kRobotParts[] = {
    {"LegL", {-0.15f, 0.45f, 0}, {0.28f, 0.9f, 0.3f}, kRobotLimb},
    {"LegR", {0.15f, 0.45f, 0}, {0.28f, 0.9f, 0.3f}, kRobotLimb},
    {"Chest", {0, 1.25f, 0}, {0.7f, 0.75f, 0.42f}, kRobotSteel},
    {"ArmL", {-0.45f, 1.12f, 0}, {0.18f, 0.7f, 0.2f}, kRobotLimb},
    {"ArmR", {0.45f, 1.12f, 0}, {0.18f, 0.7f, 0.2f}, kRobotLimb},
    {"ShoulderL", {-0.45f, 1.55f, 0}, {0.26f, 0.2f, 0.46f}, kRobotPlate},
    {"ShoulderR", {0.45f, 1.55f, 0}, {0.26f, 0.2f, 0.46f}, kRobotPlate},
    {"Head", {0, 1.8f, 0}, {0.32f, 0.3f, 0.32f}, {0.75f, 0.77f, 0.8f, 1}},
    {"Visor", {0, 1.83f, 0.165f}, {0.26f, 0.08f, 0.02f}, {1.0f, 0.85f, 0.1f, 1}},
};

}  // namespace

GameObject* AddRobotModel(GameObject& root) {
    GameObject* model = Child(root, "Model_0");
    std::map<std::tuple<float, float, float>, std::shared_ptr<engine::Material>> paints;
    for (const RobotPart& p : kRobotParts) {
        GameObject* part = Child(*model, p.name);
        part->transform().SetLocalPosition(p.centre);
        part->transform().SetLocalScale(p.size);
        part->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
        auto& paint = paints[std::make_tuple(p.color.r, p.color.g, p.color.b)];
        if (!paint) {
            paint = engine::Material::Create("Standard", "Robot");
            paint->SetColor(p.color);
        }
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    }
    return model;
}

void BuildRobotBody(GameObject& root) {
    BuildPlayerBody(root);
    auto* player = root.GetComponent<Player>();
    player->IsTransformer = true;
    auto* robot = root.AddComponent<Transformer>();
    robot->isPlayer = true;
    robot->robotModel = AddRobotModel(root);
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
