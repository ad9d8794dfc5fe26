#include "content/Garage.h"

#include "content/VehicleParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/GarageManager.h"
#include "vehicles/GarageSensor.h"
#include "weapons/ObjectRespawner.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

const engine::Color kWall{0.55f, 0.52f, 0.47f, 1}, kRoof{0.3f, 0.32f, 0.36f, 1}, kFloor{0.22f, 0.23f, 0.25f, 1},
    kStripe{0.95f, 0.75f, 0.1f, 1};

// A solid box of the carport, at a place relative to the vehicle's spot.
void Part(GameObject& root, const char* name, const Vector3& at, const Vector3& size, const engine::Color& color) {
    GameObject* o = vehicle_parts::Child(root, name, at);
    o->SetLayer(engine::LayerMask::NameToLayer("SimpleStaticObject"));
    o->AddComponent<engine::BoxCollider>(size);
    vehicle_parts::Visual(*o, "Paint", Vector3::Zero(), size, color);
}

}  // namespace

Vector3 GarageVehiclePlace() { return {46, 0.25f, -8.6f}; }

void BuildGarage(const CityLayout&) {
    const Vector3 spot = GarageVehiclePlace();
    // Open to the street (north): a back wall against the building line, two short side walls,
    // two front posts and the roof; the floor is paint only.
    GameObject* carport = GameObject::Create("Garage");
    carport->transform().SetPosition({spot.x, 0.15f, spot.z});
    Part(*carport, "Back", {0, 1.3f, -1.7f}, {6.2f, 2.6f, 0.2f}, kWall);
    Part(*carport, "SideWest", {-3.0f, 1.3f, -0.95f}, {0.2f, 2.6f, 1.3f}, kWall);
    Part(*carport, "SideEast", {3.0f, 1.3f, -0.95f}, {0.2f, 2.6f, 1.3f}, kWall);
    Part(*carport, "PostWest", {-3.0f, 1.3f, 1.3f}, {0.2f, 2.6f, 0.2f}, kWall);
    Part(*carport, "PostEast", {3.0f, 1.3f, 1.3f}, {0.2f, 2.6f, 0.2f}, kWall);
    Part(*carport, "Roof", {0, 2.7f, -0.2f}, {6.4f, 0.2f, 3.3f}, kRoof);
    vehicle_parts::Visual(*carport, "Floor", {0, 0.005f, -0.2f}, {5.8f, 0.01f, 3.0f}, kFloor);
    vehicle_parts::Visual(*carport, "Sign", {0, 2.3f, -1.58f}, {2.4f, 0.4f, 0.04f}, kStripe);

    GameObject* volume = GameObject::Create("GarageSensor", &carport->transform());
    volume->SetActive(false);  // joined before it wakes
    volume->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));  // no sight or steering ray stops at it
    volume->transform().SetLocalPosition({0, 1.2f, -0.1f});
    volume->AddComponent<engine::BoxCollider>(Vector3(5.6f, 2.2f, 3.0f))->SetIsTrigger(true);
    auto* sensor = volume->AddComponent<GarageSensor>();

    // A root of its own: the respawned vehicle goes under the point's parent.
    GameObject* point = GameObject::Create("GarageVehicleSpot");
    point->transform().SetPositionAndRotation(spot, engine::Quaternion::LookRotation({1, 0, 0}));
    auto* respawner = point->AddComponent<ControlableObjectRespawner>();
    respawner->ObjectType = RespawnedObjectType::None;
    sensor->GarageRespawner.Reset(respawner);

    GameObject* managerObject = GameObject::Create("GarageManager");
    auto* manager = managerObject->AddComponent<GarageManager>();
    manager->MainRespawner.Reset(respawner);
    manager->GarageSensor.Reset(sensor);
    volume->SetActive(true);
}

}  // namespace content
