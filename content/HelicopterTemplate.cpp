/*
 * Registers four templates that together make the helicopter: the vehicle, its controller, its
 * specific data and its guns. The vehicle's builder assembles hull, colliders, rotors, gun points
 * and boarding points, then fetches the other three by name, so they have to be registered by the
 * time it runs. Most places are worked out from the cabin's size and bottom height, so a change of
 * those two moves the hull, rotors and points together.
 */
#include <string>

#include "content/HeavyVehicleTemplates.h"
#include "content/Templates.h"
#include "content/VehicleParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/HelicopterController.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/HelicopterGunController.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using vehicle_parts::Child;
using vehicle_parts::Visual;

namespace {

const Color kHull{0.25f, 0.32f, 0.22f, 1};
const Color kDark{0.08f, 0.08f, 0.09f, 1};
const Vector3 kCabin{2.4f, 2.0f, 5.0f};
constexpr float kCabinBottom = 0.6f;

void BuildHelicopter(GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("BigDynamic"));
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(2500);
    auto* heli = root.AddComponent<DrivableHelicopter>();
    heli->m_vType = VehicleType::Copter;
    heli->MaxSpeed = 200;
    heli->DamagingFromCollision = true;
    heli->ExitLeftMinDistance = heli->ExitRightMinDistance = 2.5f;
    const Vector3 centre{0, kCabinBottom + kCabin.y / 2, 0};
    VehicleStatus* vs = vehicle_parts::StatusBox(root, centre, kCabin, 1500, kHull);
    vs->Explosion = engine::Templates::Get("CarExplosion");
    // The nose glass and the tail boom with its fin, drawn on the body.
    GameObject& body = vs->gameObject();
    Visual(body, "Glass", {0, 0.2f, kCabin.z / 2}, {2.0f, 1.3f, 0.3f}, {0.3f, 0.5f, 0.6f, 1});
    // The boom's centre lies half its length behind the cabin: -2.5 - 2.4 = -4.9, so it runs from
    // the rear wall at -2.5 back to -7.3.
    Visual(body, "TailBoom", {0, 0.4f, -kCabin.z / 2 - 2.4f}, {0.45f, 0.45f, 4.8f}, kHull);
    Visual(body, "Fin", {0, 1.0f, -kCabin.z / 2 - 4.6f}, {0.1f, 1.2f, 0.7f}, kHull);
    vehicle_parts::SourceTrigger(root, centre, kCabin);
    // Skids: what it stands on, always there.
    GameObject* skids = Child(root, "Skids", {0, 0.15f, 0});
    // The box is 0.3 high and centred at 0.15, so its underside is at the root's height: the
    // root's origin is the ground the helicopter stands on.
    skids->AddComponent<engine::BoxCollider>(Vector3(2.6f, 0.3f, 4.0f));
    for (float x : {-1.2f, 1.2f}) Visual(*skids, x < 0 ? "SkidL" : "SkidR", {x, 0, 0}, {0.15f, 0.3f, 4.0f}, kDark);
    // Rotors: the main one spins about its up axis, the tail one about its right axis.
    GameObject* big = Child(root, "BigBlade", {0, kCabinBottom + kCabin.y + 0.35f, 0});
    Visual(*big, "Mast", {0, -0.2f, 0}, {0.25f, 0.4f, 0.25f}, kDark);
    Visual(*big, "BladeA", Vector3::Zero(), {10.0f, 0.06f, 0.35f}, kDark);
    Visual(*big, "BladeB", Vector3::Zero(), {0.35f, 0.06f, 10.0f}, kDark);
    heli->BigBlade = big->transform();
    // The same distance back as the fin, -2.5 - 4.6 = -7.1, and 0.3 to its side so that the blades
    // turn clear of it.
    GameObject* small = Child(root, "SmallBlade", {0.3f, centre.y + 0.6f, -kCabin.z / 2 - 4.6f});
    Visual(*small, "BladeA", Vector3::Zero(), {0.05f, 1.8f, 0.2f}, kDark);
    Visual(*small, "BladeB", Vector3::Zero(), {0.05f, 0.2f, 1.8f}, kDark);
    heli->SmallBlade = small->transform();
    // Guns under the nose and rocket pods on either side.
    GameObject* minigun = Child(root, "MinigunPoint", {0, kCabinBottom, kCabin.z / 2 + 0.2f});
    // The barrel is drawn mostly behind its point, from -0.7 to 0.1, which puts the point close to
    // the muzzle. The rocket pods are laid out the same way, from -1.1 to 0.1.
    Visual(*minigun, "Barrel", {0, 0, -0.3f}, {0.2f, 0.2f, 0.8f}, kDark);
    heli->MinigunPoint = minigun->transform();
    // A pod is 0.4 wide, so at 1.6 it begins at 1.4, clear of the cabin's side at 1.2. The left
    // point goes into the list first.
    for (float x : {-1.6f, 1.6f}) {
        GameObject* pod = Child(root, x < 0 ? "RocketsL" : "RocketsR", {x, centre.y - 0.3f, 0.8f});
        Visual(*pod, "Pod", {0, 0, -0.5f}, {0.4f, 0.4f, 1.2f}, kDark);
        heli->RocketsPoints.emplace_back(&pod->transform());
    }
    root.AddComponent<engine::AudioSource>()->SetLoop(true);  // the rotor's

    GameObject* points = Child(root, "Points");
    heli->VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", {0, centre.y - 0.3f, 0})->transform();
    heli->VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {-0.5f, kCabinBottom + 0.5f, 1.0f})->transform();
    heli->VehiclePoints.TrafficDriverPosition = heli->VehiclePoints.DriverPosition;
    // The doors' points lie 1.2 + 1.0 = 2.2 from the middle, outside the skids' half width of 1.3
    // and level with the seat at z = 1.
    heli->VehiclePoints.EnterFromPositions = {Child(*points, "EnterLeft", {-kCabin.x / 2 - 1.0f, 0, 1.0f})->transform(),
                                              Child(*points, "EnterRight", {kCabin.x / 2 + 1.0f, 0, 1.0f})->transform()};
    heli->VehiclePoints.JumpOutPosition = Child(*points, "JumpOut", {-kCabin.x / 2 - 1.5f, 0, 0})->transform();

    heli->VehicleControllerPrefab = engine::Templates::Get(kHelicopterControllerTemplate);
    // The template is tested before its component is taken; without it the field keeps its
    // default.
    if (GameObject* s = engine::Templates::Get(std::string(kHelicopterTemplate) + "_Specific"))
        heli->VehicleSpecificPrefab = s->GetComponent<HelicopterSpecific>();
    heli->GunController = engine::Templates::Get(kHelicopterGunsTemplate);
}

void BuildController(GameObject& root) {
    auto* c = root.AddComponent<HelicopterController>();
    // Scaled to the template's mass: the yaw follows the camera without overshooting it.
    c->TorqueForce = 30000;
    c->EngineAudioSource = root.AddComponent<engine::AudioSource>();
}

void BuildSpecific(GameObject& root) {
    auto* s = root.AddComponent<HelicopterSpecific>();
    s->Name = VehicleList::Helicopter;
    // Length comes to 5 + 5 = 10 and height to 0.6 + 2.0 + 0.5 = 3.1, which covers the rotor at
    // 2.95. The width is the cabin's 2.4 alone: the 10 wide rotor is not counted.
    s->MaxLength = kCabin.z + 5;
    s->MaxHeight = kCabinBottom + kCabin.y + 0.5f;
    s->MaxWidth = kCabin.x;
    s->HasRadio = false;
    s->GetOutAnimationTime = 1.5f;
    // The same place as the vehicle's DriverPosition, written out a second time: move both
    // together or the seated figure and the driver's point part.
    GameObject* seat = Child(root, "Skeleton", {-0.5f, kCabinBottom + 0.5f, 1.0f});
    Child(*Child(*seat, "metarig"), "hips", {0, 0.1f, 0});
    s->Skeleton = seat->transform();
    s->SkeletonDead = s->Skeleton;
}

void BuildGuns(GameObject& root) {
    auto* guns = root.AddComponent<HelicopterGunController>();
    guns->audioSource = root.AddComponent<engine::AudioSource>();
    guns->MinigunPrefab = engine::Templates::Get(kVehicleMinigunTemplate);
    guns->LauncherPrefab = engine::Templates::Get(kVehicleRocketsTemplate);
}

}  // namespace

// The vehicle comes last because its builder asks for the three registered before it.
void RegisterHelicopterTemplates() {
    RegisterGuardedTemplate(kHelicopterControllerTemplate, BuildController);
    RegisterGuardedTemplate(std::string(kHelicopterTemplate) + "_Specific", BuildSpecific);
    RegisterGuardedTemplate(kHelicopterGunsTemplate, BuildGuns);
    RegisterGuardedTemplate(kHelicopterTemplate, BuildHelicopter);
}

}  // namespace content
