/*
 * Adds to the base vehicle what a car needs: a pooled door model, an anti-roll torque, a ground
 * test by wheels and a switchable flight mode. Opening a door puts the pooled model in place of
 * the parked body, and a coroutine hands it back after the animation; Drive and DeInit hand it
 * back before the base class does its part. The isFlying flag turns the ground test off and
 * changes which torque the stabilization applies.
 */
#include "vehicles/DrivableCar.h"

#include "camera/CameraManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "framework/PoolManager.h"
#include "vehicles/VehicleController.h"

using namespace engine;

// Copies settings only: flight state, door model and wheel list start at their defaults, and Awake
// collects the wheels from the copy's own children.
DrivableCar::DrivableCar(const DrivableCar& o)
    : DrivableVehicle(o),
      flightStabilizationForce(o.flightStabilizationForce),
      maxRotationSpeed(o.maxRotationSpeed),
      HasEnterAnim(o.HasEnterAnim),
      HasExitAnim(o.HasExitAnim) {}

void DrivableCar::Awake() {
    DrivableVehicle::Awake();
    maxRotationSpeed = 0;
    steeringWheels = GetComponent<SteeringWheels>();
    if (!steeringWheels) Log::Warning("Drivable car without steeringWheels");
    wheels.clear();
    for (WheelCollider* w : GetComponentsInChildren<WheelCollider>(true)) wheels.emplace_back(w);
    if (wheels.empty()) Log::Error("Drivable car without wheels");
}

void DrivableCar::ApplyStabilization(float force) {
    Rigidbody* rb = MainRigidbody();
    if (!rb) return;
    if (isFlying) {
        rb->AddRelativeTorque(Vector3::Up() * force);
        return;
    }
    if (!OnGround) return;
    const Vector3 c = VehiclePoints.CenterOfMass ? VehiclePoints.CenterOfMass->Position() : rb->Position();
    const Vector3 right = rb->transform().Right();
    float sum = 0;
    for (const Ref<WheelCollider>& w : wheels) {
        if (!w || w->suspensionDistance <= 0) continue;
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        const Vector3 origin = w->transform().TransformPoint(w->center);
        // e is the used share of the suspension travel, and the dot product is the wheel's
        // sideways lever, positive on the left. With levers of 0.8 and -0.8, a left wheel at 0.75
        // and a right one at 0.25 give 0.6 - 0.2 = 0.4; equal sides cancel out and no roll torque
        // results.
        const float e = Vector3::Distance(pos, origin) / w->suspensionDistance;
        sum += e * Vector3::Dot(c - origin, right);
    }
    rb->AddRelativeTorque(Vector3::Forward() * sum * force);
}

void DrivableCar::CheckLocationOnGround() {
    if (isFlying) {
        OnGround = false;
        return;
    }
    bool any = false;
    for (const Ref<WheelCollider>& w : wheels)
        if (w && w->isGrounded()) any = true;
    OnGround = any;
}

void DrivableCar::Drive(HitEntity* driver) {
    ReturnDoorSpecific();
    DrivableVehicle::Drive(driver);
}

void DrivableCar::DeInit() {
    ReturnDoorSpecific();
    DrivableVehicle::DeInit();
}

bool DrivableCar::IsAbleToEnter() { return !whileDoorOpenLock && DrivableVehicle::IsAbleToEnter() && !DeepInWater; }

void DrivableCar::ReturnDoorSpecific() {
    // The return runs the event set in OpenVehicleDoor, which shows SimpleModel again if no
    // controller is driving. The two resets below also cover a model already gone or a missing
    // pool.
    if (vehicleSpecific && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&vehicleSpecific->gameObject());
    vehicleSpecific = nullptr;
    whileDoorOpenLock = false;
}

void DrivableCar::OpenVehicleDoor(VehicleDoor door, bool isGettingIn) {
    if (controller || vehicleSpecific || !VehicleSpecificPrefab || !PoolManager::IsInitialized()) return;
    PoolManager& pool = PoolManager::Instance();
    GameObject* s = pool.GetFromPool(&VehicleSpecificPrefab->gameObject());
    if (!s) return;
    vehicleSpecific = s->GetComponent<VehicleSpecific>();
    whileDoorOpenLock = true;
    Ref<DrivableCar> self(this);
    // The model may return after the car is gone, so the event holds a Ref and tests it instead of
    // capturing the bare pointer.
    pool.AddBeforeReturnEvent(s, [self](GameObject*) {
        if (!self) return;
        self->whileDoorOpenLock = false;
        self->vehicleSpecific = nullptr;
        if (self->SimpleModel && !self->controller) self->SimpleModel->SetActive(true);
    });
    if (SimpleModel) SimpleModel->SetActive(false);
    Transform* parent = MainRigidbody() ? &MainRigidbody()->transform() : &transform();
    s->transform().SetParent(parent, false);
    s->transform().SetLocalPosition(Vector3::Zero());
    s->transform().SetLocalRotation(Quaternion::Identity());
    auto* car = dynamic_cast<CarSpecific*>(vehicleSpecific.Get());
    if (car && car->CarAnimator) {
        car->CarAnimator->SetBool("EnterInCar", isGettingIn);
        car->CarAnimator->SetTrigger(door == VehicleDoor::LeftDoor ? "LeftOpen" : door == VehicleDoor::RightDoor ? "RightOpen" : "");
    }
    StartCoroutine(ReturnToPoolVehicleSpecific(car ? car->GetOutAnimationTime : 1.0f));
}

Routine DrivableCar::ReturnToPoolVehicleSpecific(float d) {
    // Drive or a later opening can replace the model during the waits, so each step first checks
    // that it is still the one taken here. With d = 1 the car can be entered again after 0.5 s,
    // and the model goes back to the pool after 1 s.
    Ref<VehicleSpecific> taken = vehicleSpecific;
    co_await WaitForSeconds{d * 0.5f};
    if (vehicleSpecific && vehicleSpecific.Get() == taken.Get()) whileDoorOpenLock = false;
    co_await WaitForSeconds{d * 0.5f};
    if (vehicleSpecific && vehicleSpecific.Get() == taken.Get()) ReturnDoorSpecific();
}

void DrivableCar::ToggleFlightMode() {
    if (!isPlayerCar) return;
    Rigidbody* rb = MainRigidbody();
    isFlying = !isFlying;
    if (rb) {
        rb->SetUseGravity(!isFlying);
        rb->SetAngularDrag(isFlying ? 20.0f : 0.05f);
        // Spin from the old mode is dropped, as it would otherwise carry over into a mode with a
        // very different angular drag.
        rb->SetAngularVelocity(Vector3::Zero());
    }
    if (CameraManager* cameras = CameraManager::Instance()) {
        if (isFlying) cameras->AdjustFlyModeFar();
        else cameras->AdjustDriveModeFar();
    }
    Log::Info(isFlying ? "Flight mode enabled for player car" : "Flight mode disabled for player car");
}

void DrivableCar::StabilizeFlight() {
    Rigidbody* rb = MainRigidbody();
    if (!rb) return;
    const Vector3 w = rb->AngularVelocity();
    if (w.Magnitude() > maxRotationSpeed) rb->SetAngularVelocity(w.Normalized() * maxRotationSpeed);
}

void DrivableCar::Update() {
    if (isPlayerCar && Input::GetKeyDown(KeyCode::F)) ToggleFlightMode();
}

void DrivableCar::FixedUpdate() {
    DrivableVehicle::FixedUpdate();
    if (isFlying) StabilizeFlight();
}
