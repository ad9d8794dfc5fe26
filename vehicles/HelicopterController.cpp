/*
 * Flies a helicopter by splitting the work between the vehicle's body and a flight controller
 * attached while someone drives. They share the rotor speed kept on the body: the controller winds
 * it up and derives from it whether flight is possible, while the body turns the blades, sets
 * sound pitch and drag from it, and winds it down once no controller is left. After the boarding
 * wait, each physics step reads the sticks, updates rotor and ground test, and only then applies
 * lift, tilt and yaw. Leaving cancels the pending waits first and delays the base clean-up while
 * the driver climbs out.
 */
#include "vehicles/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "controls/Controls.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {
// Lets VerticalControl treat a tiny lift as none: 0.04 becomes 0, while 0.06 becomes 0.1.
float RoundedToTenth(float v) { return std::round(v * 10) / 10; }
// Lowers a rotor speed by the frame time, never below standing still.
float WoundDown(float speed, float dt) { return std::max(0.0f, speed - dt); }
}  // namespace

// ---- body

bool DrivableHelicopter::IsGrounded() const {
    // While a controller is attached its ground ray decides; otherwise the body's own flag does.
    if (auto* c = dynamic_cast<HelicopterController*>(controller.Get())) return c->isGrounded;
    return Grounded;
}

void DrivableHelicopter::Awake() {
    DrivableVehicle::Awake();
    if (!bladesAudioSource) bladesAudioSource = GetComponentInChildren<AudioSource>(true);
    if (bladesAudioSource) bladesAudioSource->Stop();
    // The top speed comes from the controller's prefab, so drag and pitch can still be scaled
    // while the rotor runs down with no controller attached.
    if (VehicleControllerPrefab)
        if (auto* c = VehicleControllerPrefab->GetComponent<HelicopterController>()) maxBladeRotateSpeed = c->MaxBladesRotateSpeed;
}

void DrivableHelicopter::Init() {
    DrivableVehicle::Init();
    bladesRotateSpeed = 0;
}

void DrivableHelicopter::Drive(HitEntity* driver) {
    DrivableVehicle::Drive(driver);
    if (!controller) return;
    // Only the body's own tip-over: the water check of every vehicle keeps running.
    if (evacuationPending) {
        // The pending tip-over checks only whether a controller is attached when its delay ends.
        // Without this stop, a driver who boards and soon leaves again on the ground would have
        // the old one topple his parked helicopter.
        StopCoroutine(evacuation);
        evacuationPending = false;
    }
    if (GunController && !gunControllerLocal) gunControllerLocal = MountGunController(*this, GunController.Get(), driver);
}

void DrivableHelicopter::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGunController(gunControllerLocal);
}

bool DrivableHelicopter::AddObstacle() {
    const bool made = DrivableVehicle::AddObstacle();
    if (made && AdditionalObstacles) AdditionalObstacles->SetActive(true);
    return made;
}

void DrivableHelicopter::RemoveObstacle() {
    DrivableVehicle::RemoveObstacle();
    if (AdditionalObstacles && AdditionalObstacles->ActiveSelf()) AdditionalObstacles->SetActive(false);
}

float DrivableHelicopter::DragAt(float bladesSpeed) const {
    // Drag grows in step with the rotor: 10 of 20 gives half of RigidbodyMaxDrag. An unknown top
    // speed gives no drag instead of a division by zero.
    return maxBladeRotateSpeed > 0 ? RigidbodyMaxDrag * bladesSpeed / maxBladeRotateSpeed : 0.0f;
}

void DrivableHelicopter::FixedUpdate() {
    DrivableVehicle::FixedUpdate();
    if (bladesRotateSpeed > 0) {
        // Only a helicopter without a controller slows down here, by one unit per second, so a
        // rotor left at 10 stops after ten seconds.
        if (!controller) bladesRotateSpeed = WoundDown(bladesRotateSpeed, Time::DeltaTime());
        // The speed is the angle added per physics step; it is not multiplied by the frame time.
        if (BigBlade) BigBlade->Rotate({0, bladesRotateSpeed, 0});
        if (SmallBlade) SmallBlade->Rotate({bladesRotateSpeed, 0, 0});
    }
    if (AudioSource* sound = bladesAudioSource.Get()) {
        if (bladesRotateSpeed > 0) {
            if (!sound->IsPlaying()) sound->Play();
            if (maxBladeRotateSpeed > 0) sound->SetPitch(bladesRotateSpeed / maxBladeRotateSpeed);
        } else if (sound->IsPlaying()) {
            sound->Stop();
        }
    }
    if (Rigidbody* rb = MainRigidbody()) rb->SetDrag(DragAt(bladesRotateSpeed));
}

void DrivableHelicopter::ScheduleEvacuationTilt(float delay, float force) {
    if (evacuationPending) StopCoroutine(evacuation);
    evacuationPending = true;
    evacuation = StartCoroutine(EvacuationTilt(delay, force));
}

Routine DrivableHelicopter::EvacuationTilt(float delay, float force) {
    co_await WaitForSeconds{delay};
    // Cleared before the early returns, so that Drive and a later schedule do not try to stop a
    // routine that has already ended.
    evacuationPending = false;
    if (controller) co_return;  // flown again
    Rigidbody* rb = MainRigidbody();
    if (!rb) co_return;
    rb->SetUseGravity(true);
    rb->SetAngularDrag(0.05f);
    rb->AddForce(rb->transform().Right() * force, ForceMode::VelocityChange);
    rb->AddTorque(-rb->transform().Forward() * force, ForceMode::Acceleration);
}

// ---- controller

HelicopterController::HelicopterController() {
    GroundLayerMask = LayerMask::GetMask({"Default", "Terrain", "SimpleStaticObject", "ComplexStaticObject"});
    CameraModeType = Modes2::Type::ThirdPersonVehicle;
    ConfigName = "Helicopter";
    vehicleType = VehicleType::Copter;
}

void HelicopterController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    IsInitialized = false;  // flies once the boarding has played
    currentHelicopter = dynamic_cast<DrivableHelicopter*>(&vehicle);
    if (CameraManager* cameras = CameraManager::Instance())
        if (cameras->UnityCamera) cameraTransform = &cameras->UnityCamera->transform();
    // The controller is reused, so lift and tilt of the last flight must not carry over.
    verticalForce = xTiltAngle = zTiltAngle = xForce = zForce = 0;
    // Holds until the first GroundCheck, which waits for boarding to finish; a driver who leaves
    // before that takes the on-ground branch of DeInit.
    isGrounded = true;
    avaibleToFly = false;
    OpenCabine(true);
    initRoutine = StartCoroutine(DeferredInit());
}

Routine HelicopterController::DeferredInit() {
    co_await WaitForSeconds{EnterInAnimationLength};
    if (!drivableVehicle) co_return;
    IsInitialized = true;
    if (Rigidbody* rb = Body()) rb->SetAngularDrag(RigidbodyAngularDrag);
}

void HelicopterController::SetCameraFollowTarget(DrivableVehicle& vehicle) {
    cameraRoutine = StartCoroutine(DeferredCamera(Ref<DrivableVehicle>(&vehicle)));
}

Routine HelicopterController::DeferredCamera(Ref<DrivableVehicle> vehicle) {
    co_await WaitForSeconds{EnterInAnimationLength};
    // During the wait the driver may have left or the controller may have gone to another vehicle,
    // and then the camera must not be pulled to this one.
    if (vehicle && drivableVehicle.Get() == vehicle.Get()) VehicleController::SetCameraFollowTarget(*vehicle);
}

void HelicopterController::OpenCabine(bool getIn) {
    auto* specific = dynamic_cast<HelicopterSpecific*>(vehicleSpecific.Get());
    if (!specific || !specific->CabinAnimator || !drivableVehicle || !drivableVehicle->AnimateGetInOut) return;
    specific->CabinAnimator->SetBool("EnterIn", getIn);
    specific->CabinAnimator->SetTrigger("Open");
}

void HelicopterController::FixedUpdate() {
    // Stands before the IsInitialized test because Drowning clears that flag, yet has to run on
    // every step to keep sinking the helicopter.
    if (currentHelicopter && currentHelicopter->IsInWater()) Drowning();
    if (!IsInitialized) return;
    VehicleController::FixedUpdate();
    Inputs();
    BladesControl();
    GroundCheck();
    Rigidbody* rb = Body();
    if (!rb) return;
    // In flight gravity is off, so a verticalForce of 0 neither lifts nor sinks it; below flying
    // speed it falls like any other body.
    rb->SetUseGravity(!avaibleToFly);
    if (!avaibleToFly) return;
    VerticalControl();
    if (isGrounded) {
        xTiltAngle = zTiltAngle = xForce = zForce = 0;
    } else {
        TiltControl();
        HorizontralRotateControl();
    }
}

void HelicopterController::Inputs() {
    xAccelerationInput = Controls::GetAxis(XAccelerationAxisName);
    // The side axis is negated: a push to the right, +1, becomes -1, which TiltControl turns into
    // a negative z tilt and a positive x force.
    zAccelerationInput = -Controls::GetAxis(ZAccelerationAxisName);
    verticalMovementInput = Controls::GetAxis(VerticalMovementAxisName);
}

void HelicopterController::BladesControl() {
    if (!currentHelicopter) return;
    float& speed = currentHelicopter->bladesRotateSpeed;
    // Gains one unit per second: from standstill, flying speed 10 takes ten seconds and the top
    // speed 20 takes twenty. A rotor still turning from the last flight gets there sooner.
    speed = std::clamp(speed + Time::DeltaTime(), 0.0f, MaxBladesRotateSpeed);
    avaibleToFly = speed >= AvaibleToFlyBladesRotateSpeed;
}

void HelicopterController::GroundCheck() {
    Rigidbody* rb = Body();
    if (!rb) return;
    const Transform& t = rb->transform();
    RaycastHit hit;
    // The ray starts 0.2 above the body's position and is 1 long, so it reaches 0.8 below it. It
    // follows the body's own down, not the world's.
    isGrounded = Physics::Raycast(rb->Position() + t.Up() * 0.2f, -t.Up(), hit, GroundCheckRayDistance, GroundLayerMask);
}

void HelicopterController::VerticalControl() {
    Rigidbody* rb = Body();
    if (!rb) return;
    const float i = verticalMovementInput, dt = Time::DeltaTime();
    float f = verticalForce;
    const bool settled = RoundedToTenth(f) == 0;  // the sign of 0 is its own: from rest any input lifts
    // Input along the present lift adds 0.2 per step at full stick, so the limit of 20 takes 100
    // steps. Input against it first brakes: with a step of 0.02 a lift of 10 loses 12 percent and
    // becomes 8.8. With no input it loses only 2 percent, becoming 9.8. Once the lift rounds to
    // zero, the new direction takes over.
    if (i != 0 && (Mathf::Sign(i) == Mathf::Sign(f) || settled)) f += VerticalMovementVelocity * i;
    else if (i != 0) f += -f * Mathf::Clamp01(dt * static_cast<float>(VerticalMovementBrakeForce));
    else f += -f * Mathf::Clamp01(dt);
    verticalForce = std::clamp(f, -MaxVerticalVelocity, MaxVerticalVelocity);
    // At the ceiling the stick is overruled and the full downward value is set until the body is
    // below it again.
    if (rb->Position().y >= MaximumHelicopterY) verticalForce = -MaxVerticalVelocity;
    rb->AddForce(rb->transform().Up() * verticalForce, ForceMode::Acceleration);
}

void HelicopterController::TiltControl() {
    Rigidbody* rb = Body();
    if (!rb) return;
    const float xa = xAccelerationInput, za = zAccelerationInput, k = Mathf::Clamp01(Time::DeltaTime());
    xTiltAngle = std::clamp(xTiltAngle + TiltAngleSpeed * xa, -MaxTiltAngle, MaxTiltAngle);
    zTiltAngle = std::clamp(zTiltAngle + TiltAngleSpeed * za, -MaxTiltAngle, MaxTiltAngle);
    xForce = std::clamp(xForce - za * SideMovementForce, -MaximumSideForce, MaximumSideForce);
    zForce = std::clamp(zForce + xa * SideMovementForce, -MaximumSideForce, MaximumSideForce);
    // Each stick drives a crossed pair, the forward one xTiltAngle with zForce and the side one
    // zTiltAngle with xForce, so each pair fades only when its own stick is released. With a step
    // of 0.02, a tilt of 30 becomes 29.4.
    if (xa == 0) {
        xTiltAngle = Mathf::LerpAngle(xTiltAngle, 0, k);
        zForce += (0 - zForce) * k;
    }
    if (za == 0) {
        zTiltAngle = Mathf::LerpAngle(zTiltAngle, 0, k);
        xForce += (0 - xForce) * k;
    }
    Transform& t = rb->transform();
    // The heading is read back unchanged, because it belongs to the yaw torque.
    t.SetLocalEulerAngles({xTiltAngle, t.LocalEulerAngles().y, zTiltAngle});
    rb->AddForce(t.TransformDirection({xForce, 0, zForce}), ForceMode::Acceleration);
}

void HelicopterController::HorizontralRotateControl() {
    Rigidbody* rb = Body();
    if (!rb || !cameraTransform) return;
    const Vector3 aim = cameraTransform->Position() + cameraTransform->Forward() * 100;
    const Vector3 p = rb->transform().InverseTransformPoint(aim);
    const float length = p.Magnitude();
    if (length <= 0) return;
    // The share of the aim point's distance that lies sideways: 0 straight ahead, 0.5 when it is
    // 30 degrees to the right, which gives half of TorqueForce.
    const float s = p.x / length;
    rb->AddRelativeTorque({0, s > 0 ? std::abs(s) * TorqueForce : std::abs(s) * -TorqueForce, 0}, ForceMode::Force);
}

void HelicopterController::Drowning() {
    DisableEngine();
    IsInitialized = false;
    if (currentHelicopter) {
        float& speed = currentHelicopter->bladesRotateSpeed;
        // The body does not slow the rotor while a controller is attached, so it is done here,
        // starting from flying speed at most.
        speed = std::min(speed, AvaibleToFlyBladesRotateSpeed);
        if (speed > 0) speed = WoundDown(speed, Time::DeltaTime());
    }
    xAccelerationInput = zAccelerationInput = 0;
    TiltControl();
    // A full downward input makes VerticalControl first brake any climb and then build up the
    // sinking.
    verticalMovementInput = -1;
    VerticalControl();
}

void HelicopterController::CapBlades() {
    if (currentHelicopter)
        currentHelicopter->bladesRotateSpeed = std::min(currentHelicopter->bladesRotateSpeed, AvaibleToFlyBladesRotateSpeed);
}

void HelicopterController::StopVehicle(bool /*inMoment*/) {
    IsInitialized = false;
    CapBlades();
}

void HelicopterController::DeInit(std::function<void()> callback) {
    // A boarding wait that ended after the driver left would switch the controls back on.
    StopCoroutine(initRoutine);
    StopCoroutine(cameraRoutine);
    if (Rigidbody* rb = Body()) {
        if (!isGrounded && currentHelicopter) {
            // In the air, gravity and the tip-over wait for the jump-out animation. The body runs
            // that wait, as this controller may be detached by then.
            currentHelicopter->ScheduleEvacuationTilt(JumpOutFromHelicopterAnimationLenght, EvacuationForce);
        } else {
            rb->SetUseGravity(true);
            rb->SetAngularDrag(0.05f);
            CapBlades();
        }
    }
    IsInitialized = false;
    xTiltAngle = zTiltAngle = xForce = zForce = 0;
    OpenCabine(false);
    auto* specific = dynamic_cast<HelicopterSpecific*>(vehicleSpecific.Get());
    if (specific) {
        // The callback is kept until the player has climbed out; without a HelicopterSpecific the
        // base clean-up runs at once.
        deInitAction = std::move(callback);
        deInitPending = true;
        deInitRoutine = StartCoroutine(DeferredDeInit(specific->GetOutAnimationTime));
        return;
    }
    currentHelicopter = nullptr;
    VehicleController::DeInit(std::move(callback));
}

Routine HelicopterController::DeferredDeInit(float delay) {
    co_await WaitForSeconds{delay};
    FinishDeInit();
}

void HelicopterController::FinishDeInit() {
    // Both the timed wait and CompleteDeInit end here, and the flag lets only the first of them do
    // the work.
    if (!deInitPending) return;
    deInitPending = false;
    std::function<void()> action = std::move(deInitAction);
    deInitAction = nullptr;
    currentHelicopter = nullptr;
    VehicleController::DeInit(std::move(action));
}

void HelicopterController::CompleteDeInit() {
    if (!deInitPending) return;
    StopCoroutine(deInitRoutine);
    FinishDeInit();
}
