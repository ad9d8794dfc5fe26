/*
 * Builds the tank out of simple shapes and registers it with the templates it depends on. The
 * hull's size, the wheel radius and the mass are shared constants from which most positions, the
 * suspension and the reported dimensions follow, so a change to one moves the related parts
 * together. BuildTank assembles the vehicle, calls BuildTrack once per side and links the
 * controller, specific and gun templates by name. Those are registered before the tank itself.
 */
#include <string>

#include "content/HeavyVehicleTemplates.h"
#include "content/Templates.h"
#include "content/VehicleParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicles/TankController.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/TankGunController.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using vehicle_parts::Child;
using vehicle_parts::Visual;

namespace {

const Color kArmour{0.33f, 0.36f, 0.24f, 1};
const Color kTrack{0.1f, 0.1f, 0.1f, 1};
const Vector3 kHull{3.2f, 1.1f, 6.4f};
constexpr float kWheelRadius = 0.4f;
constexpr float kTravel = 0.3f;
// The hull's underside lies at 0.75, which leaves 0.35 above the wheel centres.
constexpr float kHullBottom = kWheelRadius + 0.35f;
constexpr int kWheelsPerSide = 5;
constexpr float kMass = 8000;
constexpr const char* kWheelSlipTemplate = "TankWheelSlip";

// One side's wheels, drawn wheels, track bones, gears and its track.
void BuildTrack(GameObject& root, GameObject& wheels, DrivableTank& tank, bool left) {
    // The track's centre line lies 0.25 inside the hull's side: 3.2 / 2 - 0.25 = 1.35, negative on
    // the left.
    const float x = (left ? -1.0f : 1.0f) * (kHull.x / 2 - 0.25f);
    const std::string side = left ? "Left" : "Right";
    // Each of the ten wheels carries a tenth of the weight, 8000 * 9.81 / 10 = 7848, and should
    // give way by 0.1 under it, which makes the spring 78480. A change to the mass or the wheel
    // count carries through.
    const float spring = kMass * 9.81f / (2 * kWheelsPerSide) / 0.1f;
    // These references pick the side's lists once. Wheel collider, drawn wheel and bone are
    // appended together in the loop, so the same index means the same wheel in all three.
    auto& colliders = left ? tank.WheelCollidersLeft : tank.WheelCollidersRight;
    auto& drawn = left ? tank.WheelTransformLeft : tank.WheelTransformsRight;
    auto& bones = left ? tank.TrackBoneTransformsLeft : tank.TrackBoneTransformsRight;
    auto& gears = left ? tank.UselessGearTransformsLeft : tank.UselessGearTransformsRight;
    GameObject* drawnRoot = Child(root, "Wheels" + side);
    for (int i = 0; i < kWheelsPerSide; ++i) {
        // Spreads the wheels evenly from back to front: -2.4, -1.2, 0, 1.2 and 2.4. The division
        // needs at least two wheels per side.
        const float z = -2.4f + 4.8f * static_cast<float>(i) / (kWheelsPerSide - 1);
        // The collider is mounted one full suspension travel above the drawn wheel, at 0.7 against
        // 0.4, so a fully extended wheel just touches the ground at the root's height.
        GameObject* w = Child(wheels, "Wheel" + side + std::to_string(i), {x, kWheelRadius + kTravel, z});
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = kTravel;
        wc->mass = 60;
        wc->suspensionSpring = {spring, spring * 0.1f};
        wc->sidewaysFriction.stiffness = 1.6f;  // tracks hold sideways
        colliders.emplace_back(wc);
        GameObject* visual = Child(*drawnRoot, "Road" + std::to_string(i), {x, kWheelRadius, z});
        // A sphere squeezed to a width of 0.35 serves as the wheel's disc.
        Visual(*visual, "Disc", Vector3::Zero(), {0.35f, kWheelRadius * 2, kWheelRadius * 2}, {0.2f, 0.2f, 0.18f, 1}, engine::PrimitiveType::Sphere);
        drawn.emplace_back(&visual->transform());
        // The track bones hang under the root, not under the wheel holder, and start 0.1 above the
        // ground below their wheel.
        bones.emplace_back(&Child(root, "Bone" + side + std::to_string(i), {x, 0.1f, z})->transform());
    }
    // The gears sit beyond the end wheels at 2.4 and a little higher. The sign of z picks the
    // name, and the back one comes first in the list.
    for (float z : {-3.05f, 3.05f}) {
        GameObject* gear = Child(root, "Gear" + side + (z < 0 ? "Back" : "Front"), {x, kWheelRadius + 0.2f, z});
        Visual(*gear, "Disc", Vector3::Zero(), {0.35f, 0.6f, 0.6f}, {0.25f, 0.22f, 0.18f, 1}, engine::PrimitiveType::Sphere);
        gears.emplace_back(&gear->transform());
    }
    (left ? tank.TrackObjectLeft : tank.TrackObjectRight) =
        Ref<engine::Renderer>(Visual(root, "Track" + side, {x, kWheelRadius + 0.05f, 0}, {0.55f, kWheelRadius * 2 + 0.2f, 6.8f}, kTrack));
}

void BuildTank(GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("BigDynamic"));
    root.AddComponent<engine::Rigidbody>()->SetMass(kMass);
    auto* tank = root.AddComponent<DrivableTank>();
    tank->m_vType = VehicleType::Tank;
    tank->MaxSpeed = 60;  // 20 m/s in the tank's own unit
    // Measured from the tank's middle: 1.6 to the hull's side plus 1.5 gives 3.1.
    tank->ExitLeftMinDistance = tank->ExitRightMinDistance = kHull.x / 2 + 1.5f;
    tank->SpeedForImpact = 3;  // people in its way are rammed from a walking pace
    // The hull's middle is at 0.75 + 0.55 = 1.3; the status box and the source trigger both use
    // it.
    const Vector3 centre{0, kHullBottom + kHull.y / 2, 0};
    VehicleStatus* vs = vehicle_parts::StatusBox(root, centre, kHull, 4000, kArmour);
    vs->Explosion = engine::Templates::Get("CarExplosion");
    vehicle_parts::SourceTrigger(root, centre, kHull);

    // The belly fills the space under the hull. Its middle is at 0.385 and its height is 0.75, so
    // it reaches from 0.01 to 0.76: just off the ground and slightly into the hull.
    GameObject* substrate = Child(root, "Substrate", {0, kHullBottom / 2 + 0.01f, 0});
    const Vector3 substrateSize(kHull.x - 0.2f, kHullBottom, kHull.z - 0.4f);
    substrate->AddComponent<engine::BoxCollider>(substrateSize);
    Visual(*substrate, "Belly", Vector3::Zero(), substrateSize, {0.15f, 0.15f, 0.12f, 1});
    tank->VehicleSubstrateColider = substrate;
    GameObject* wheels = Child(root, "Wheels");
    BuildTrack(root, *wheels, *tank, true);
    BuildTrack(root, *wheels, *tank, false);
    // Switches off the wheel colliders alone. The drawn wheels, gears and tracks are children of
    // the root and stay visible.
    wheels->SetActive(false);
    tank->Wheels = wheels;

    // The turret's base rests on the hull's roof, at 0.75 + 1.1 = 1.85. The gun is a child of the
    // tower, so turning the tower carries the gun along.
    GameObject* tower = Child(root, "Tower", {0, kHullBottom + kHull.y, -0.3f});
    Visual(*tower, "Turret", {0, 0.4f, 0}, {2.2f, 0.8f, 2.8f}, kArmour);
    tank->Tower = tower->transform();
    // The barrel sits level with the turret's roof, so it shows over the turret from behind.
    GameObject* gun = Child(*tower, "MainGun", {0, 0.7f, 1.2f});
    // The barrel is 4 long and centred at 2, so it starts at the gun's pivot. The muzzle point at
    // 4.1 lies just past its end.
    Visual(*gun, "Barrel", {0, 0, 2.0f}, {0.3f, 0.3f, 4.0f}, {0.22f, 0.24f, 0.16f, 1});
    tank->MainGun = gun->transform();
    tank->MainGunOut = Child(*gun, "MainGunOut", {0, 0, 4.1f})->transform();
    tank->ExhaustGasPoint = Child(root, "ExhaustGasPoint", {0, centre.y, -kHull.z / 2});

    GameObject* points = Child(root, "Points");
    // The centre of mass is put at 0.95, below the hull's middle at 1.3, which makes the tank
    // harder to tip over.
    tank->VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", {0, kHullBottom + 0.2f, 0})->transform();
    tank->VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {0, kHullBottom + 0.3f, 0.5f})->transform();
    tank->VehiclePoints.TrafficDriverPosition = Child(*points, "TrafficDriverPosition", {0, kHullBottom, kHull.z / 2})->transform();
    // The entry points stand 1 outside the hull's sides, at 2.6 to the left and right of the
    // middle.
    tank->VehiclePoints.EnterFromPositions = {Child(*points, "EnterLeft", {-kHull.x / 2 - 1.0f, 0, 0})->transform(),
                                              Child(*points, "EnterRight", {kHull.x / 2 + 1.0f, 0, 0})->transform()};
    tank->VehiclePoints.JumpOutPosition = Child(*points, "JumpOut", {-kHull.x / 2 - 1.5f, 0, 0})->transform();

    tank->VehicleControllerPrefab = engine::Templates::Get(kTankControllerTemplate);
    // Without this template the specific prefab is left unset and the rest of the tank is still
    // built.
    if (GameObject* s = engine::Templates::Get(std::string(kTankTemplate) + "_Specific")) tank->VehicleSpecificPrefab = s->GetComponent<VehicleSpecific>();
    tank->GunController = engine::Templates::Get(kTankGunTemplate);
}

void BuildController(GameObject& root) {
    auto* c = root.AddComponent<TankController>();
    // Scaled to the template's mass and wheels.
    c->EngineTorque = 3000;
    c->BrakeTorque = 4000;
    c->TrackOffset = 0.08f;
    c->EngineRunningAudioSource = root.AddComponent<engine::AudioSource>();
    c->WheelSlipPrefab = engine::Templates::Get(kWheelSlipTemplate);
}

void BuildSpecific(GameObject& root) {
    auto* s = root.AddComponent<VehicleSpecific>();
    s->MaxLength = kHull.z;
    // Hull bottom, hull and turret stacked: 0.75 + 1.1 + 0.8 = 2.65, the height of the turret's
    // roof. The barrel's length is not part of the maximum length.
    s->MaxHeight = kHullBottom + kHull.y + 0.8f;
    s->MaxWidth = kHull.x;
    s->HasRadio = false;
    // The seat has the same offset as the tank's driver position, so the two should be changed
    // together.
    GameObject* seat = Child(root, "Skeleton", {0, kHullBottom + 0.3f, 0.5f});
    Child(*Child(*seat, "metarig"), "hips", {0, 0.1f, 0});
    s->Skeleton = seat->transform();
    // Both fields point to the one seat.
    s->SkeletonDead = s->Skeleton;
}

void BuildTurret(GameObject& root) {
    auto* turret = root.AddComponent<TankGunController>();
    turret->AudioSource = root.AddComponent<engine::AudioSource>();
    turret->LauncherPrefab = engine::Templates::Get(kTankCannonTemplate);
}

}  // namespace

void RegisterTankTemplates() {
    // The slip effect comes first because the controller's builder looks it up; the tank comes
    // last because it looks up the three templates before it.
    RegisterGuardedTemplate(kWheelSlipTemplate, [](GameObject& root) {
        root.AddComponent<engine::ParticleSystem>()->SetPlayOnAwake(false);
    });
    RegisterGuardedTemplate(kTankControllerTemplate, BuildController);
    RegisterGuardedTemplate(std::string(kTankTemplate) + "_Specific", BuildSpecific);
    RegisterGuardedTemplate(kTankGunTemplate, BuildTurret);
    RegisterGuardedTemplate(kTankTemplate, BuildTank);
}

}  // namespace content
