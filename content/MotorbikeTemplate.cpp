/*
 * Assembles the motorbike from primitives and components as three templates: the controller, the
 * "_Specific" part with rider, handlebar and lamp, and the bike body that refers to both. The body
 * finds the other two by name through Templates::Get, so they are registered before it. The
 * dimensions at the top are shared by the collider, wheels, seat and entry points; changing one
 * moves everything derived from it. TwoWheelerPlaces separately says where the motorbike and the
 * bicycle stand at the start.
 */
#include "content/CityBuilder.h"
#include "content/Templates.h"
#include "content/VehicleParts.h"
#include "content/VehicleTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicles/BikeController.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using vehicle_parts::Child;
using vehicle_parts::Visual;

namespace {
constexpr float kWheelRadius = 0.33f;
constexpr float kTravel = 0.2f;
// Half the wheelbase: the wheels sit at z = 0.7 and -0.7, inside the 1.7 long frame, which reaches
// 0.85 each way.
constexpr float kHalfBase = 0.7f;
const Vector3 kFrame{0.35f, 0.45f, 1.7f};
// 0.33 + 0.2 = 0.53 above the ground. With a frame height of 0.45 the body spans 0.53 to 0.98.
constexpr float kFrameBottom = kWheelRadius + 0.2f;
const Color kPaint{0.85f, 0.2f, 0.1f, 1};

void BuildMotoSpecific(GameObject& root) {
    auto* s = root.AddComponent<MotorcycleSpecific>();
    s->Name = VehicleList::MotoCrosser;
    s->MaxLength = 2.2f;
    s->MaxHeight = 1.2f;
    s->MaxWidth = 0.8f;
    s->HasRadio = false;
    s->GetOutAnimationTime = 0.6f;
    // The seat is at 0.53 + 0.5 = 1.03 and the hips 0.1 above it. The Skeleton / metarig / hips
    // chain is found by name, so keep the nesting and the names together.
    GameObject* seat = Child(root, "Skeleton", {0, kFrameBottom + 0.5f, -0.1f});
    Child(*Child(*seat, "metarig"), "hips", {0, 0.1f, 0});
    s->Skeleton = seat->transform();
    // One transform serves both the living and the dead rider's pose.
    s->SkeletonDead = s->Skeleton;
    GameObject* helm = Child(root, "Helm", {0, kFrameBottom + 0.75f, kHalfBase - 0.1f});
    Visual(*helm, "Bar", Vector3::Zero(), {0.75f, 0.06f, 0.06f}, {0.1f, 0.1f, 0.1f, 1});
    s->Helm = helm;
    s->FrontWheelPoint = Child(root, "FrontWheelPoint", {0, kWheelRadius, kHalfBase})->transform();
    // The hands controller is given the same Helm object as its steering wheel, so the bar and the
    // rider's hands share one pivot. Its limit of 40 belongs to the bar and is separate from the
    // front wheel's SteerAngle of 15.
    auto* hands = root.AddComponent<MotorcicleHandsPositionController>();
    hands->SteeringWheel = helm->transform();
    hands->MaxSteeringAngle = 40;
    s->HandsController = hands;
    // At the tail end of the frame, z = -1.7 / 2 = -0.85.
    GameObject* light = Child(root, "Taillight", {0, kFrameBottom + 0.3f, -kFrame.z / 2});
    Visual(*light, "Lamp", Vector3::Zero(), {0.15f, 0.1f, 0.05f}, {1, 0, 0, 1});
    // Starts dark. The list keeps the parent object, so switching that one object also switches
    // the Lamp under it.
    light->SetActive(false);
    s->Taillights.emplace_back(light);
}

void BuildMotoController(GameObject& root) {
    auto* c = root.AddComponent<MotorcycleController>();
    c->EngineAudioSource = root.AddComponent<engine::AudioSource>();
    c->EngineAudioSource->SetLoop(true);
    // The brake has its own child object and source, so its sound neither replaces nor inherits
    // the looping engine sound on the root.
    c->BrakeAudioSource = Child(root, "Brake")->AddComponent<engine::AudioSource>();
    c->GearsCount = 5;
    // A narrow lock: at speed a few degrees of the front wheel already turn the bike hard.
    c->SteerAngle = 15;
}

// The root sits on the ground; two wheels in line carry a narrow frame.
void BuildMotorbike(GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("BigDynamic"));
    auto* rb = root.AddComponent<engine::Rigidbody>();
    // The spring strength below repeats this 250; change both together or the bike will ride too
    // high or too low.
    rb->SetMass(250);
    // Parked it stands on its stand: no roll. Riding keeps the same lock (ConstraintsSetup).
    rb->SetConstraints(engine::kFreezeRotationZ);
    auto* moto = root.AddComponent<DrivableMotorcycle>();
    auto* steering = root.AddComponent<SteeringWheels>();
    moto->MaxSpeed = 160;
    moto->Acceleration = 1.5f;
    // No tint list: a tint, even of one colour, takes a draw from the shared random sequence
    // and so changes what the traffic does. The body carries its colour itself.
    moto->m_Colors.clear();
    moto->ExitLeftMinDistance = moto->ExitRightMinDistance = 1.2f;
    moto->DamagingFromCollision = false;
    // Middle of the frame at y = 0.53 + 0.225 = 0.755; the solid body and both trigger boxes are
    // placed from it.
    const Vector3 frameCentre{0, kFrameBottom + kFrame.y / 2, 0};
    GameObject* status = Child(root, "Status", frameCentre);
    // The bike's solid box. Its underside is 0.53 above the ground, so the wheels carry the bike
    // and the box does not scrape on flat road.
    status->AddComponent<engine::BoxCollider>(kFrame);
    moto->m_Renderers.emplace_back(Visual(*status, "Body", Vector3::Zero(), kFrame, kPaint));
    Visual(*status, "Seat", {0, kFrame.y / 2 + 0.05f, -0.2f}, {0.3f, 0.1f, 0.7f}, {0.08f, 0.08f, 0.08f, 1});
    Visual(*status, "Tank", {0, kFrame.y / 2 + 0.08f, 0.35f}, {0.38f, 0.2f, 0.45f}, {0.2f, 0.2f, 0.22f, 1});
    auto* vs = status->AddComponent<VehicleStatus>();
    vs->Health.Setup(150, 150);
    vs->ExperienceForAKill = 20;
    GameObject* source = Child(root, "Source", frameCentre);
    // A trigger shell around the solid box: 0.95 x 0.85 x 2.1, so it sticks out 0.3 on each side.
    // It has to be larger than the frame, since the solid box would keep a character from ever
    // reaching a trigger of the same size.
    source->AddComponent<engine::BoxCollider>(kFrame + Vector3(0.6f, 0.4f, 0.4f))->SetIsTrigger(true);
    source->AddComponent<VehicleSource>();

    // Anything it runs into (the ground stays below it) throws the rider off.
    GameObject* trigger = Child(root, "BikeTrigger", frameCentre + Vector3(0, 0.1f, 0));
    // Centred at 0.855 and 0.75 high, it spans 0.48 to 1.23, which keeps flat ground out of it. It
    // reaches 0.25 past the frame at the front and rear, so it meets an obstacle before the solid
    // box does.
    trigger->AddComponent<engine::BoxCollider>(kFrame + Vector3(0.1f, 0.3f, 0.5f))->SetIsTrigger(true);
    moto->BikeTrigger = trigger->AddComponent<BikeTrigger>();
    // Built disabled, so a bike that has just been placed starts with the throw-off component
    // switched off.
    moto->BikeTrigger->SetEnabled(false);

    GameObject* wheels = Child(root, "Wheels");
    // Each of the two wheels holds half the weight at 0.07 of compression: 250 * 9.81 / 2 = 1226,
    // and 1226 / 0.07 is about 17518. That uses roughly a third of the 0.2 travel.
    const float spring = 250 * 9.81f / 2 / 0.07f;
    for (int i = 0; i < 2; ++i) {
        // The anchor sits one full travel above the hub's lowest point: 0.33 + 0.2 = 0.53. With
        // the suspension fully extended the hub is at 0.33, so the tyre just touches the root's
        // ground level.
        GameObject* w = Child(*wheels, i == 0 ? "Front" : "Rear", {0, kWheelRadius + kTravel, i == 0 ? kHalfBase : -kHalfBase});
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = kTravel;
        wc->mass = 15;
        wc->suspensionSpring = {spring, spring * 0.1f};
        // A sphere squashed to 0.15 wide and 0.66 across makes the tyre disc.
        Visual(*w, "Tyre", Vector3::Zero(), {0.15f, kWheelRadius * 2, kWheelRadius * 2}, {0.05f, 0.05f, 0.05f, 1},
               engine::PrimitiveType::Sphere);
        auto* visual = w->AddComponent<SimpleWheelController>();
        visual->IsBikeWheel = true;
        // Only the front wheel is handed to the steering; adding the rear one would make it turn
        // as well.
        if (i == 0) steering->Wheels.emplace_back(wc);
    }

    GameObject* points = Child(root, "Points");
    // At the bottom of the frame, 0.225 below its middle, and halfway between the wheels: a low
    // centre keeps the bike from tipping over easily.
    moto->VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", {0, kFrameBottom, 0})->transform();
    moto->VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {0, kFrameBottom - 0.1f, -0.2f})->transform();
    moto->VehiclePoints.TrafficDriverPosition = Child(*points, "TrafficDriverPosition", {0, kFrameBottom, kFrame.z / 2})->transform();
    // The right side comes first in the list, then the left, each 0.9 from the centre line and at
    // ground level.
    moto->VehiclePoints.EnterFromPositions = {Child(*points, "EnterRight", {0.9f, 0, 0})->transform(),
                                              Child(*points, "EnterLeft", {-0.9f, 0, 0})->transform()};
    moto->VehiclePoints.JumpOutPosition = Child(*points, "JumpOut", {-1.5f, 0, 0})->transform();
    moto->VehicleControllerPrefab = engine::Templates::Get(kMotorbikeControllerTemplate);
    if (GameObject* s = engine::Templates::Get(std::string(kMotorbikeTemplate) + "_Specific"))
        moto->VehicleSpecificPrefab = s->GetComponent<MotorcycleSpecific>();
}
}  // namespace

// Both stand on one line at z = start.z - 17 with the same heading, 6 apart in x.
std::vector<PlacedVehicle> TwoWheelerPlaces(const Vector3& start) {
    // Facing east along the sidewalk, clear of the corner the walks south of the start pass.
    return {
        {kMotorbikeTemplate, Vector3(start.x + 15.5f, 0.15f, start.z - 17), 90},
        {kBicycleTemplate, Vector3(start.x + 21.5f, 0.15f, start.z - 17), 90},
    };
}

void RegisterMotorbikeTemplates() {
    RegisterGuardedTemplate(kMotorbikeControllerTemplate, BuildMotoController);
    RegisterGuardedTemplate(std::string(kMotorbikeTemplate) + "_Specific", BuildMotoSpecific);
    RegisterGuardedTemplate(kMotorbikeTemplate, BuildMotorbike);
}

}  // namespace content
