#include "content/VehicleTemplates.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "content/CityBuilder.h"
#include "content/HeavyVehicleTemplates.h"
#include "content/MapHud.h"
#include "content/Templates.h"
#include "content/VehicleParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "framework/PoolManager.h"
#include "weapons/Explosion.h"
#include "vehicles/CarController.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/VehicleStatus.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::LayerMask;
using engine::Ref;
using engine::Vector3;

using vehicle_parts::Child;
using vehicle_parts::Visual;

namespace {

struct CarDesc {
    const char* name;
    VehicleList model;
    Vector3 size;  // body box
    float mass;
    float wheelRadius;
    float maxSpeed;  // km/h
    float acceleration;
    std::vector<Color> colors;
};

const CarDesc kCars[] = {
    {kSedanTemplate, VehicleList::Universal, {1.8f, 0.9f, 4.4f}, 1400, 0.33f, 140, 1.0f,
     {{0.7f, 0.1f, 0.1f, 1}, {0.2f, 0.3f, 0.6f, 1}, {0.8f, 0.8f, 0.8f, 1}}},
    {kSportsCarTemplate, VehicleList::Arancione, {1.9f, 0.7f, 4.3f}, 1300, 0.34f, 200, 1.3f,
     {{1.0f, 0.5f, 0.0f, 1}, {1.0f, 0.9f, 0.1f, 1}}},
    {kPoliceCarTemplate, VehicleList::Police, {1.85f, 0.95f, 4.6f}, 1600, 0.34f, 170, 1.15f, {{0.1f, 0.1f, 0.15f, 1}}},
    {kTruckTemplate, VehicleList::Van, {2.4f, 1.8f, 7.0f}, 6000, 0.5f, 100, 1.5f, {{0.3f, 0.5f, 0.3f, 1}, {0.9f, 0.9f, 0.85f, 1}}},
};

constexpr float kTravel = 0.3f;

const Color kChassis{0.12f, 0.12f, 0.13f, 1};

float BodyBottom(const CarDesc& d) { return d.wheelRadius + 0.15f; }

// The parts drawn over the body box: the cabin on its roof and the four wheels at its sides. The
// parked car shows them in its simple model, the driven one in its specific.
void AddCabinAndWheels(GameObject& parent, const CarDesc& d) {
    const float r = d.wheelRadius;
    const Vector3 bodyCentre{0, BodyBottom(d) + d.size.y / 2, 0};
    const float halfBase = d.size.z / 2 - r - 0.35f;
    const float halfTrack = d.size.x / 2 - 0.15f;
    Visual(parent, "Cabin", bodyCentre + Vector3(0, d.size.y * 0.75f, -d.size.z * 0.1f), {d.size.x * 0.9f, d.size.y * 0.6f, d.size.z * 0.45f},
           {0.15f, 0.2f, 0.25f, 1});
    const char* names[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    for (int i = 0; i < 4; ++i)
        Visual(parent, std::string("Wheel") + names[i], {i % 2 ? halfTrack : -halfTrack, r, i < 2 ? halfBase : -halfBase},
               {0.3f, r * 2, r * 2}, {0.05f, 0.05f, 0.05f, 1}, engine::PrimitiveType::Sphere);
}

void BuildSpecific(GameObject& root, const CarDesc& d) {
    auto* s = root.AddComponent<CarSpecific>();
    s->Name = d.model;
    s->MaxLength = d.size.z;
    s->MaxHeight = d.size.y + d.wheelRadius * 2;
    s->MaxWidth = d.size.x;
    GameObject* seat = Child(root, "Skeleton", {-0.4f, d.wheelRadius + 0.5f, 0});
    Child(*Child(*seat, "metarig"), "hips", {0, 0.1f, 0});  // the driver's seat pose the rider's bones blend onto
    s->Skeleton = seat->transform();
    s->SkeletonDead = s->Skeleton;
    AddCabinAndWheels(root, d);  // the driven car hides its simple model
    for (float x : {-0.6f, 0.6f}) {
        GameObject* light = Child(root, x < 0 ? "TaillightL" : "TaillightR", {x * d.size.x / 1.8f, d.wheelRadius + 0.6f, -d.size.z / 2});
        Visual(*light, "Lamp", Vector3::Zero(), {0.3f, 0.15f, 0.05f}, {1, 0, 0, 1});
        light->SetActive(false);
        s->Taillights.emplace_back(light);
    }
}

// The root sits on the ground; the wheels hang the body above it.
void BuildCar(GameObject& root, const CarDesc& d) {
    root.SetLayer(LayerMask::NameToLayer("BigDynamic"));
    const float r = d.wheelRadius;
    const float bodyBottom = BodyBottom(d);
    const Vector3 bodyCentre{0, bodyBottom + d.size.y / 2, 0};
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(d.mass);
    auto* car = root.AddComponent<DrivableCar>();
    auto* steering = root.AddComponent<SteeringWheels>();
    car->MaxSpeed = d.maxSpeed;
    car->Acceleration = d.acceleration;
    car->m_Colors = d.colors;
    car->Tuning = true;
    car->ExitLeftMinDistance = car->ExitRightMinDistance = d.size.x * 0.5f + 1.0f;

    // The body box is drawn by a child of the box that collides, so the window draws the body once
    // (a collider with nothing drawn below it gets a stand-in box of its own, in the same place).
    GameObject* status = Child(root, "Status", bodyCentre);
    status->AddComponent<engine::BoxCollider>(d.size);
    // White under the tint: the drawn colour is the material's times the car's tint colour.
    car->m_Renderers.emplace_back(Visual(*status, "Body", Vector3::Zero(), d.size, Color::White()));
    auto* vs = status->AddComponent<VehicleStatus>();
    vs->Health.Setup(d.mass / 3, d.mass / 3);
    vs->SmokePoint = Child(*status, "SmokePoint", {0, d.size.y / 2, d.size.z * 0.4f});
    vs->ExperienceForAKill = 50;

    GameObject* source = Child(root, "Source", bodyCentre);
    auto* sourceBox = source->AddComponent<engine::BoxCollider>(d.size + Vector3(0.2f, 0.2f, 0.2f));
    sourceBox->SetIsTrigger(true);
    source->AddComponent<VehicleSource>();

    // Parked: a box where the wheels were, so a parked car costs no ground rays.
    GameObject* substrate = Child(root, "Substrate", {0, bodyBottom / 2 + 0.01f, 0});
    const Vector3 substrateSize(d.size.x - 0.2f, bodyBottom, d.size.z - 0.6f);
    substrate->AddComponent<engine::BoxCollider>(substrateSize);
    Visual(*substrate, "Chassis", Vector3::Zero(), substrateSize, kChassis);
    car->VehicleSubstrateColider = substrate;

    GameObject* wheels = Child(root, "Wheels");
    const float halfBase = d.size.z / 2 - r - 0.35f;
    const float halfTrack = d.size.x / 2 - 0.15f;
    const float spring = d.mass * 9.81f / 4 / 0.1f;  // a tenth of the travel under the car's weight
    const char* names[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    for (int i = 0; i < 4; ++i) {
        const Vector3 at{i % 2 ? halfTrack : -halfTrack, r + kTravel, i < 2 ? halfBase : -halfBase};
        GameObject* w = Child(*wheels, names[i], at);
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = r;
        wc->suspensionDistance = kTravel;
        wc->mass = 20 + d.mass / 100;
        wc->suspensionSpring = {spring, spring * 0.1f};
        if (i < 2) steering->Wheels.emplace_back(wc);
    }
    wheels->SetActive(false);
    car->Wheels = wheels;

    GameObject* model = Child(root, "SimpleModel");
    AddCabinAndWheels(*model, d);
    car->SimpleModel = model;

    GameObject* points = Child(root, "Points");
    car->VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", {0, bodyBottom + 0.1f, 0})->transform();
    car->VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {-0.4f, bodyBottom + 0.3f, 0.1f})->transform();
    // The traffic driver's look-ahead box starts here: at the front bumper, above the kerbs, so it
    // sees what stands before the car even at a crawl (from the seat it would not leave the body).
    car->VehiclePoints.TrafficDriverPosition = Child(*points, "TrafficDriverPosition", {0, bodyBottom, d.size.z / 2})->transform();
    car->VehiclePoints.EnterFromPositions = {Child(*points, "EnterRight", {d.size.x / 2 + 0.8f, 0, 0.2f})->transform(),
                                             Child(*points, "EnterLeft", {-d.size.x / 2 - 0.8f, 0, 0.2f})->transform()};
    car->VehiclePoints.JumpOutPosition = Child(*points, "JumpOut", {-d.size.x / 2 - 1.5f, 0, 0})->transform();

    if (std::string(d.name) == kPoliceCarTemplate)
        vehicle_parts::PoliceLights(root, {0, bodyBottom + d.size.y * 1.55f, -d.size.z * 0.1f});
    car->VehicleControllerPrefab = engine::Templates::Get(kCarControllerTemplate);
    if (GameObject* s = engine::Templates::Get(std::string(d.name) + "_Specific")) car->VehicleSpecificPrefab = s->GetComponent<CarSpecific>();
    if (GameObject* wreck = engine::Templates::Get(kCarWreckTemplate)) vs->DestroyReplace = wreck;
    vs->Explosion = engine::Templates::Get("CarExplosion");
    const char* smokes[] = {"CarSmoke_Low", "CarSmoke_Medium", "CarSmoke_Critical"};
    for (int i = 0; i < 3; ++i)
        vs->CarSmokes.push_back({static_cast<VehicleStatus::SmokeState>(i + 1), engine::Templates::Get(smokes[i])});
}

void BuildController(GameObject& root) {
    auto* c = root.AddComponent<CarController>();
    c->EngineAudioSource = root.AddComponent<engine::AudioSource>();
    c->EngineAudioSource->SetLoop(true);
    c->BrakeAudioSource = Child(root, "Brake")->AddComponent<engine::AudioSource>();
}

void BuildWreck(GameObject& root) {
    root.SetLayer(LayerMask::NameToLayer("BigDynamic"));
    root.AddComponent<engine::BoxCollider>(Vector3(1.8f, 0.9f, 4.4f))->SetCenter({0, 0.8f, 0});
    root.AddComponent<engine::Rigidbody>()->SetMass(1200);
    auto* d = root.AddComponent<DestroyedCar>();
    Visual(root, "Shell", {0, 0.8f, 0}, {1.8f, 0.9f, 4.4f}, {0.12f, 0.1f, 0.1f, 1});
    for (int i = 0; i < 4; ++i) {
        GameObject* w = Child(root, "Wheel" + std::to_string(i), {i % 2 ? 0.8f : -0.8f, 0.35f, i < 2 ? 1.4f : -1.4f});
        w->AddComponent<engine::SphereCollider>(0.33f);
        auto* rb = w->AddComponent<engine::Rigidbody>();
        rb->SetMass(20);
        (i % 2 ? d->RightWheels : d->LeftWheels).emplace_back(rb);
    }
}

// Smoke and the blast's look: a particle effect each (the window draws its particles).
void BuildEffect(GameObject& root) { root.AddComponent<engine::ParticleSystem>(); }

// A destroyed car's blast: hurts and throws what stands around the wreck, shown by its fire.
void BuildCarExplosion(GameObject& root) {
    auto* blast = root.AddComponent<Explosion>();
    blast->ExplosionRange = 7;
    blast->MaxDamage = 150;
    blast->MaxForce = 900;
    blast->ChangeHumanOnRagdoll = true;
    blast->AffectedLayerMask = engine::LayerMask::GetMask({"Default", "Character", "BigDynamic", "SimpleStaticObject"});
    blast->ExplosionBlockerLayerMask = engine::LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject"});
    blast->ExplosionFxPrefab = engine::Ref<GameObject>(engine::Templates::Get("CarExplosionFx"));
}

}  // namespace

const std::vector<std::string>& CarTemplateNames() {
    static const std::vector<std::string> names = {kSedanTemplate, kSportsCarTemplate, kPoliceCarTemplate, kTruckTemplate};
    return names;
}

void RegisterVehicleTemplates() {
    RegisterGuardedTemplate(kCarControllerTemplate, BuildController);
    RegisterGuardedTemplate(kCarWreckTemplate, BuildWreck);
    RegisterGuardedTemplate("CarExplosionFx", BuildEffect);
    RegisterGuardedTemplate("CarExplosion", BuildCarExplosion);
    RegisterGuardedTemplate("CarSmoke_Low", BuildEffect);
    RegisterGuardedTemplate("CarSmoke_Medium", BuildEffect);
    RegisterGuardedTemplate("CarSmoke_Critical", BuildEffect);
    RegisterVehicleWeaponTemplates();
    RegisterHelicopterTemplates();
    RegisterTankTemplates();
    RegisterMechTemplates();
    RegisterMotorbikeTemplates();
    RegisterBicycleTemplates();
    for (const CarDesc& d : kCars) {
        RegisterGuardedTemplate(std::string(d.name) + "_Specific", [&d](GameObject& root) { BuildSpecific(root, d); });
        RegisterGuardedTemplate(d.name, [&d](GameObject& root) { BuildCar(root, d); });
    }
}

void BuildCarOfKind(GameObject& root, const std::string& kind) {
    for (const CarDesc& d : kCars)
        if (kind == d.name) return BuildCar(root, d);
    throw std::runtime_error("no car kind '" + kind + "'");
}

}  // namespace content
