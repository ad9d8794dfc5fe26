/*
 * Builds two templates, the bicycle and the controller object it points at, and registers both by
 * name. The bicycle's root carries the physics body, the drivable part and the steering list,
 * while its children hold the frame, the triggers, two sprung wheels, the seat pose and the points
 * for getting on and off. The root is at ground level, and the frame, seat and hub heights derive
 * from the wheel radius, so a change to that radius moves them together.
 */
#include "content/Templates.h"
#include "content/VehicleParts.h"
#include "content/VehicleTemplates.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicles/BikeController.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/VehicleKinds.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using vehicle_parts::Child;
using vehicle_parts::Visual;

namespace {
constexpr const char* kBikeAnimator = "Animators/Bike";
constexpr float kWheelRadius = 0.35f;
constexpr float kTravel = 0.15f;
constexpr float kHalfBase = 0.55f;
const Vector3 kFrame{0.16f, 0.3f, 1.0f};
// 0.35 + 0.1 puts the underside of the frame at 0.45. With a frame 0.3 high its centre comes out
// at 0.6 and its top at 0.75.
constexpr float kFrameBottom = kWheelRadius + 0.1f;
const Color kPaint{0.1f, 0.45f, 0.85f, 1};
const Color kTyre{0.05f, 0.05f, 0.05f, 1};

void BuildBicycleController(GameObject& root) {
    auto* c = root.AddComponent<BikeController>();
    // Pedalled: a rider's push, not an engine's.
    c->EngineTorque = 700;
    c->SteerAngle = 25;
    c->Brake = 1500;
    root.AddComponent<BikeAnimatorController>()->TimeToSit = 0.4f;
}

// The root sits on the ground; two thin wheels in line carry a low frame, saddle and bar.
void BuildBicycle(GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("BigDynamic"));
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(500);  // as ridden: the springs are set for it
    // Only the roll about the long axis is frozen, so two wheels in line do not tip over sideways,
    // while pitch and yaw stay free.
    rb->SetConstraints(engine::kFreezeRotationZ);  // parked on its stand
    auto* bike = root.AddComponent<DrivableBike>();
    auto* steering = root.AddComponent<SteeringWheels>();
    bike->MaxSpeed = 28;
    bike->Acceleration = 1;
    bike->DamagingFromCollision = false;
    bike->ExitLeftMinDistance = bike->ExitRightMinDistance = 1.0f;
    const Vector3 frameCentre{0, kFrameBottom + kFrame.y / 2, 0};
    GameObject* frame = Child(root, "Frame", frameCentre);
    frame->AddComponent<engine::BoxCollider>(kFrame);
    Visual(*frame, "Tube", Vector3::Zero(), kFrame, kPaint);
    Visual(*frame, "Saddle", {0, kFrame.y / 2 + 0.2f, -0.25f}, {0.16f, 0.06f, 0.28f}, {0.1f, 0.08f, 0.06f, 1});
    Visual(*frame, "SeatPost", {0, kFrame.y / 2 + 0.08f, -0.25f}, {0.04f, 0.2f, 0.04f}, kPaint);
    Visual(*frame, "Bar", {0, kFrame.y / 2 + 0.3f, kHalfBase - 0.1f}, {0.6f, 0.04f, 0.04f}, {0.15f, 0.15f, 0.15f, 1});
    Visual(*frame, "Stem", {0, kFrame.y / 2 + 0.15f, kHalfBase - 0.1f}, {0.04f, 0.3f, 0.04f}, kPaint);
    GameObject* source = Child(root, "Source", frameCentre);
    // The trigger is the frame grown by 1 in width and height and 0.8 in length: 1.16 by 1.3 by
    // 1.8. EnterLeft at x -0.7 therefore lies just outside its side at -0.58.
    source->AddComponent<engine::BoxCollider>(kFrame + Vector3(1.0f, 1.0f, 0.8f))->SetIsTrigger(true);
    source->AddComponent<VehicleSource>();
    // Anything it runs into (the ground stays below it) throws the rider off.
    GameObject* trigger = Child(root, "BikeTrigger", frameCentre + Vector3(0, 0.3f, 0));
    // The box spans heights 0.7 to 1.1 and reaches 0.95 forward, slightly past the front tyre's
    // edge at 0.55 + 0.35 = 0.9.
    trigger->AddComponent<engine::BoxCollider>(Vector3(0.3f, 0.4f, 1.9f))->SetIsTrigger(true);
    bike->BikeTrigger = trigger->AddComponent<BikeTrigger>();
    bike->BikeTrigger->SetEnabled(false);

    GameObject* wheels = Child(root, "Wheels");
    // Each wheel bears half of the 500 mass, and the spring is sized to sink 0.06 of the 0.15
    // travel under it: 2452.5 / 0.06 = 40875. A new mass needs the 500 here changed as well.
    const float spring = 500 * 9.81f / 2 / 0.06f;
    for (int i = 0; i < 2; ++i) {
        GameObject* w = Child(*wheels, i == 0 ? "Front" : "Rear", {0, kWheelRadius + kTravel, i == 0 ? kHalfBase : -kHalfBase});
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = kTravel;
        wc->mass = 5;
        wc->suspensionSpring = {spring, spring * 0.1f};
        Visual(*w, "Tyre", Vector3::Zero(), {0.09f, kWheelRadius * 2, kWheelRadius * 2}, kTyre, engine::PrimitiveType::Sphere);
        w->AddComponent<SimpleWheelController>()->IsBikeWheel = true;
        // Only the front wheel joins the steering list; the rear one just rolls.
        if (i == 0) steering->Wheels.emplace_back(wc);
    }

    // 0.45 + 0.5 = 0.95 is also the height of the saddle's centre, so the pose and the drawn
    // saddle have to move together.
    GameObject* seat = Child(root, "Seat", {0, kFrameBottom + 0.5f, -0.25f});
    GameObject* rig = Child(*seat, "metarig");
    Child(*rig, "hips", {0, 0.1f, 0});  // the seat pose the rider's bones blend onto
    bike->metarig = rig->transform();
    auto* animator = root.AddComponent<engine::Animator>(engine::AnimatorController::Load(kBikeAnimator));
    animator->SetEnabled(false);  // on while ridden
    bike->animator = animator;

    GameObject* points = Child(root, "Points");
    bike->VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", {0, kFrameBottom, 0})->transform();
    bike->VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {0, kFrameBottom - 0.2f, -0.25f})->transform();
    bike->DriverStatPoint = bike->VehiclePoints.DriverPosition;
    bike->VehiclePoints.EnterFromPositions = {Child(*points, "EnterLeft", {-0.7f, 0, 0})->transform()};
    bike->VehiclePoints.JumpOutPosition = Child(*points, "JumpOut", {-1.2f, 0, 0})->transform();
    bike->VehicleControllerPrefab = engine::Templates::Get(kBicycleControllerTemplate);
}
}  // namespace

void RegisterBicycleTemplates() {
    // The controller goes first because BuildBicycle looks it up by name.
    RegisterGuardedTemplate(kBicycleControllerTemplate, BuildBicycleController);
    RegisterGuardedTemplate(kBicycleTemplate, BuildBicycle);
}

}  // namespace content
