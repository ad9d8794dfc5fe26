/*
 * Drives a civilian car by pushing its rigid body along the lanes of a road map. Init binds the
 * car and lays out the first lane; Update then runs the horn, the blocked timer, the start speed
 * and Drive, which fills an input that TrafficCarControls applies. Contacts in the look-ahead box
 * set a blocked flag that turns the target speed to zero until the timer clears it. A slower step
 * resizes that box and gives up a car that has left the active sectors.
 */
#include "city/TrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "city/TrafficManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"
#include "framework/SoundManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/VehicleSpecific.h"

using engine::Vector3;

int TrafficDriver::PseudoObstacleLayerNumber = -1;
int TrafficDriver::SensorLayerNumber = -1;

namespace {
const Vector3 kUp(0, 1, 0);

Vector3 Unit(const Vector3& v) {
    // Gives zero for a tiny length instead of dividing by it, so coincident points yield no
    // direction.
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3(0, 0, 0);
}

float Approach(float value, float goal, float fraction) { return value + (goal - value) * std::clamp(fraction, 0.0f, 1.0f); }

float LaneWidth() { return TrafficManager::IsInitialized() ? TrafficManager::Instance().RoadLineSize : 3.0f; }
}  // namespace

void TrafficDriver::SetUpPseudoObstacleLayer() {
    PseudoObstacleLayerNumber = engine::LayerMask::NameToLayer("TrafficPseudoObstacles");
    SensorLayerNumber = engine::LayerMask::NameToLayer("CollisionSensor");
    if (PseudoObstacleLayerNumber < 0) return;
    // The last argument is true for pairs to ignore, so the one pair left touching is blocker and
    // sensor. With a negative sensor layer no l matches, and blockers touch nothing.
    for (int l = 0; l < engine::LayerMask::kCount; ++l)
        engine::Physics::IgnoreLayerCollision(PseudoObstacleLayerNumber, l, l != SensorLayerNumber);
}

void TrafficDriver::Awake() {
    SetUpPseudoObstacleLayer();
    slowUpdateProc = SlowUpdateProc([this] { SlowUpdate(); }, 0.5f);
}

void TrafficDriver::Init(std::shared_ptr<RoadMap> map, engine::Rigidbody* rb, engine::Transform* initialPoint,
                         int32_t from, int32_t to, int32_t lane) {
    m_Map = std::move(map);
    RootBody = rb;
    InitialPoint = initialPoint;
    fromPoint = from;
    toPoint = to;
    // Lanes are placed at (line - 0.5) widths from the spacer, so a lane of 0 would lie half a
    // width on its inner side.
    line = std::max(lane, 1);
    IsControlled = true;
    // A driver taken again from the pool forgets what its previous car saw.
    lastVehicle = nullptr;
    pseudoObsacleObject = nullptr;
    // With no map or an index outside it, both lane ends fall back to the driver's own position
    // further down, and the map is not read.
    const bool validSegment = m_Map && from >= 0 && from < m_Map->Count() && to >= 0 && to < m_Map->Count();
    initPoint = validSegment ? Vector3((*m_Map)[from].Point) : transform().Position();
    stayTimeout = 0;
    initTime = engine::Time::TimeSinceLevelLoad();

    if (initialPoint) transform().SetPositionAndRotation(initialPoint->Position(), initialPoint->Rotation());
    trigger = GetComponent<engine::BoxCollider>();
    if (!trigger) {
        trigger = gameObject().AddComponent<engine::BoxCollider>(Vector3(2, 1.5f, 2));
        trigger->SetIsTrigger(true);
    }
    if (SensorLayerNumber >= 0) gameObject().SetLayer(SensorLayerNumber);
    const Vector3 size = trigger->Size();
    // The box starts just ahead of the driver and just above its origin: a depth of 2 puts the
    // centre at 1.02, so it spans 0.02 to 2.02 forward.
    trigger->SetCenter({0, 0.51f * size.y, 0.51f * size.z});

    if (validSegment && TrafficManager::IsInitialized())
        TrafficManager::Instance().CalcTargetPoint(*m_Map, fromPoint, toPoint, line, startLine, target);
    else
        startLine = target = transform().Position();

    // Must come before the reads of controls.vehicle below. A car without specifics leaves the
    // five driving forces as they were.
    controls.Bind(rb);
    lastInput = {};
    float maxSpeed = 100;
    if (DrivableVehicle* car = controls.vehicle.Get()) {
        car->ChangeSubstrate(false);  // drive on the wheels
        maxSpeed = car->MaxSpeed;
        if (VehicleSpecific* s = car->VehicleSpecificPrefab.Get()) {
            pullForce = s->PullForce;
            engineTorque = s->EngineTorque;
            rotateForce = s->RotateForce;
            brakeTorque = s->BrakeTorque;
            steerMaxAngle = s->SteerMaxAngle;
        }
    }
    // The draw is a percentage of top speed, in km/h: a car with MaxSpeed 200 that draws 30
    // cruises at 60. The cap of 100 holds back very fast cars.
    cruiseVel = std::min(maxSpeed * static_cast<float>(engine::Random::Range(20, 40)) / 100.0f, 100.0f);

    roadBlocked = false;
    // For one second the trigger may report a car or blocker ahead before StartSpeedStep settles
    // on the cruise speed.
    calculateStartSpeed = true;
    startSpeedTime = 1;
    // Wheel torques stay until overwritten, so a car that DisableControll braked would otherwise
    // start with its brakes on.
    controls.SetWheelTorques(0, 0);

    if (engine::AudioSource* source = EngineAudioSource.Get()) {
        DrivableVehicle* car = controls.vehicle.Get();
        auto* specific = car ? dynamic_cast<CarSpecific*>(car->VehicleSpecificPrefab.Get()) : nullptr;
        if (specific && !specific->EngineSounds.empty() && specific->EngineSounds.front()) {
            source->SetClip(specific->EngineSounds.front());
            source->Play();
        }
    }
}

// May run twice for one car, once by a direct call and once from the pool's before-return event;
// the second run repeats the same resets.
void TrafficDriver::DeInit() {
    if (engine::AudioSource* source = EngineAudioSource.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    IsControlled = false;
    RootBody = nullptr;
    InitialPoint = nullptr;
}

// Unlike DeInit this keeps the body and the wheels bound, so the brake torque can still be set.
// Update then returns early and the car is left braked.
void TrafficDriver::DisableControll() {
    IsControlled = false;
    controls.SetWheelTorques(0, brakeTorque);
}

void TrafficDriver::DestroyVehicle() {
    if (TrafficManager::IsInitialized()) {
        TrafficManager::Instance().TrafficVehicleOutOfRange(*this);
        return;
    }
    // Without the traffic the car goes, but the driver back to its pool first (it rides on the car).
    engine::GameObject* car = RootBody ? &RootBody->gameObject() : nullptr;
    // The car had to be read before this call, because DeInit inside it clears RootBody.
    HandOverToPlayer();
    if (car) engine::Destroy(car);
}

void TrafficDriver::HandOverToPlayer() {
    DeInit();
    PoolManager* pool = PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr;
    if (!pool || !pool->ReturnToPool(&gameObject())) engine::Destroy(&gameObject());
}

float TrafficDriver::CalcCurrentCruiseVel() const {
    if (roadBlocked) return 0;
    float v = cruiseVel;
    if (m_Map && toPoint >= 0 && toPoint < m_Map->Count()) {
        const RoadMapPoint& to = (*m_Map)[toPoint];
        // Compares squares, 900 for a distance of 30. A cruise speed of 60 near a point limited to
        // 36 gives 36 / 3.6 = 10 m/s.
        if ((Vector3(to.Point) - transform().Position()).SqrMagnitude() < 30 * 30) v = std::min(v, to.SpeedLimit);
    }
    return v / 3.6f;
}

void TrafficDriver::Update() {
    if (!IsControlled) return;
    const float dt = engine::Time::DeltaTime();
    DrivableVehicle* car = controls.vehicle.Get();
    // The player took the car: its own controller drives it now, and this driver goes back to
    // its pool (one made without a template has no pool and goes).
    if (car && car->controller) {
        DeInit();
        if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(&gameObject())) engine::Destroy(&gameObject());
        // Nothing below may run: this object is already back in its pool or given up for
        // destruction.
        return;
    }
    lastInput.active = false;
    // A car in the air gets no input, but can still leave the active sectors and be handed back.
    if (!car || car->OnGround) {
        Klaxon(dt);
        // Each contact sets the timer to 0.3. Once contacts stop it counts down past zero, and the
        // frame after that clears the flag here.
        if (stayTimeout < 0) {
            stayTimeout = 0;
            roadBlocked = false;
        } else if (stayTimeout > 0) {
            stayTimeout -= dt;
        }
        if (calculateStartSpeed) StartSpeedStep(dt);
        if (RootBody) Drive(dt);
    }
    slowUpdateProc.ProceedOnFixedUpdate();
}

// One clear frame restores the 3 s wait, so the first horn needs three unbroken seconds of
// blockage. Later horns follow 3 to 15 s apart, and the count rises even with no sound manager.
void TrafficDriver::Klaxon(float dt) {
    if (!roadBlocked) {
        klaxonTimeout = 3;
        return;
    }
    klaxonTimeout -= dt;
    if (klaxonTimeout >= 0) return;
    ++klaxonCount;
    if (PointSoundManager::IsInitialized())
        PointSoundManager::Instance()->PlaySoundAtPoint(transform().Position(), TypeOfSound::Klaxon);
    klaxonTimeout = engine::Random::Range(3.0f, 15.0f);
}

// Settles the first velocity once: that of a car ahead, zero before a blocker, or cruise speed
// when the wait ends. Both references it reads come from OnTriggerStay, which fills them while
// calculateStartSpeed is true.
void TrafficDriver::StartSpeedStep(float dt) {
    engine::Rigidbody* rb = RootBody.Get();
    if (!rb) {
        calculateStartSpeed = false;
        return;
    }
    if (DrivableVehicle* ahead = lastVehicle.Get()) {
        const Vector3 diff = ahead->transform().Forward() - rb->transform().Forward();
        // Forward vectors this close are nearly parallel, so the speed is copied from a car
        // heading the same way. Crossing or oncoming cars fall through to the checks below.
        if (diff.SqrMagnitude() < 1e-10f) {
            if (engine::Rigidbody* other = ahead->MainRigidbody()) rb->SetVelocity(other->Velocity());
            calculateStartSpeed = false;
            return;
        }
    }
    if (pseudoObsacleObject.Get()) {
        rb->SetVelocity(Vector3(0, 0, 0));
        calculateStartSpeed = false;
        return;
    }
    startSpeedTime -= dt;
    if (startSpeedTime > 0) return;
    rb->SetVelocity(Unit(target - startLine) * (cruiseVel / 3.6f));
    calculateStartSpeed = false;
}

void TrafficDriver::Drive(float dt) {
    engine::Rigidbody* rb = RootBody.Get();
    engine::Transform& body = rb->transform();
    const Vector3 position = body.Position();
    // Within 3 units of the lane's end the route moves on. GetNextRoute changes both points and
    // perhaps the lane, so the lane's ends must be computed again or the car would keep aiming at
    // the old target.
    if ((target - position).SqrMagnitude() < 3 * 3 && m_Map && TrafficManager::IsInitialized()) {
        if (TrafficManager::GetNextRoute(*m_Map, fromPoint, toPoint, line))
            TrafficManager::Instance().CalcTargetPoint(*m_Map, fromPoint, toPoint, line, startLine, target);
    }

    const Vector3 lane = target - startLine;
    const float laneLength = lane.Magnitude();
    Vector3 to = Unit(target - position);
    const Vector3 fwd = body.Forward();
    float align = Vector3::Dot(to, fwd);
    if (laneLength > 1e-5f) {
        const Vector3 d = lane / laneLength;
        // Cross product over lane length is the distance from the lane's line. A car 0.5 aside of
        // a lane 10 long gives 5 / 10 = 0.5, which exceeds a tenth of a lane 3 wide and starts the
        // correction.
        const float offLane = Vector3::Cross(lane, target - position).Magnitude() / laneLength;
        if (offLane > 0.1f * LaneWidth()) {
            const Vector3 n = Vector3::Cross(d, kUp);
            // On a level lane n has length 1, so the sideways part of the aim grows fourfold
            // before it is normalised. That draws the car back to its line sooner than aiming at
            // the far end would.
            to = Unit(to + n * (3 * Vector3::Dot(n, to)));
            align *= 0.5f;
        }
    }

    speed = rb->LocalVelocity().z;
    const float cruise = CalcCurrentCruiseVel();
    // The floor of 0.2 keeps a car that faces across its lane rolling so it can turn: at a cruise
    // of 10 m/s it still wants 2.
    const float desired = std::max(std::fabs(align), 0.2f) * cruise;
    float acc = desired >= speed ? 1.0f : -1.0f;
    // A band of 0.1 m/s without force keeps the car from switching between push and brake around
    // its target.
    if (std::fabs(desired - speed) <= 0.1f) acc = 0;
    float dir = speed >= 0 ? 1.0f : -1.0f;
    // The sign ends up negative when force and motion oppose each other: at 12 m/s wanting 10, or
    // rolling backwards while asked to go forward.
    if (acc < 0) dir = -dir;
    const bool braking = dir < 0;

    // Blocking drops the pull to zero at once; afterwards it climbs back gradually, so the car
    // moves off softly.
    accelerationImitation = cruise == 0 ? 0 : Approach(accelerationImitation, 1, dt * 0.4f);
    onBrakeForceMultiplier = braking ? Approach(onBrakeForceMultiplier, 3, dt * 3) : 0;
    if (engine::AudioSource* source = EngineAudioSource.Get())
        source->SetPitch(Approach(source->Pitch(), std::clamp(accelerationImitation + 0.35f, 0.35f, 1.1f), dt));

    // Braking needs its own multiplier, because a blocked car has accelerationImitation at zero
    // and would get no stopping force from it.
    const float m = braking ? onBrakeForceMultiplier : accelerationImitation;
    TrafficDriverInput& input = lastInput;
    input.active = true;
    input.force = Vector3(0, 0, acc * static_cast<float>(pullForce) * dt * m);
    const size_t wheelCount = controls.wheels.size();
    input.motorTorque = wheelCount ? accelerationImitation * dt * acc * static_cast<float>(engineTorque) / static_cast<float>(wheelCount) : 0.0f;

    steer = Unit(body.InverseTransformDirection(to)).x;
    const float speedSign = speed >= 0 ? 1.0f : -1.0f;
    // The yaw push changes sign in reverse, as turned wheels swing a car the other way when it
    // rolls back.
    input.torque = kUp * (speedSign * steer * static_cast<float>(rotateForce) * dt);
    const float maxSpeed = controls.vehicle ? controls.vehicle->MaxSpeed : 0.0f;
    // Clamped: past 1.2 x top speed the wheels would otherwise steer the wrong way.
    const float f = maxSpeed > 0 ? std::clamp(1 - std::fabs(speed) / (1.2f * maxSpeed / 3.6f), 0.0f, 1.0f) : 0.0f;
    // At MaxSpeed 120 the divisor above is 40 m/s, so at 20 m/s half the angle is left: full steer
    // with a maximum of 60 gives 30 degrees.
    input.steerAngle = f * steer * static_cast<float>(steerMaxAngle);
    input.stabilization = dt * 1000000.0f;
    controls.Apply(input);
}

void TrafficDriver::SlowUpdate() {
    // Looks 1.2 s ahead: 10 m/s gives a depth of 12, and a slow or standing car keeps the minimum
    // of 2.
    if (engine::BoxCollider* box = trigger.Get()) {
        // Only a new depth touches the box: every change of shape rebuilds it in the physics world.
        const float depth = std::max(std::fabs(speed) * 1.2f, 2.0f);
        Vector3 size = box->Size();
        Vector3 centre = box->Center();
        if (size.z != depth || centre.z != depth * 0.5f) {
            size.z = depth;
            centre.z = depth * 0.5f;
            box->SetSize(size);
            box->SetCenter(centre);
        }
    }
    engine::Rigidbody* rb = RootBody.Get();
    if (!rb || !SectorManager::IsInitialized()) return;
    SectorManager& sectors = SectorManager::Instance();
    const Vector3 position = rb->transform().Position();
    if (sectors.IsInActiveSector(position)) return;
    const bool oldEnough = engine::Time::TimeSinceLevelLoad() - initTime > 2;
    // In its first two seconds a car outside the active sectors is spared while the start of its
    // segment lies in one.
    if (!oldEnough && sectors.IsInActiveSector(initPoint)) return;
    CameraManager* cameras = CameraManager::Instance();
    if (cameras && cameras->IsInCameraFrustrum(position)) return;
    // Has to be the last step, since it can send this driver back to its pool.
    DestroyVehicle();
}

void TrafficDriver::OnTriggerStay(engine::Collider& other) {
    if (!IsControlled || other.IsTrigger()) return;
    // Nothing of its own car blocks it (the seated driver's hit box sits inside the look-ahead).
    if (DrivableVehicle* own = controls.vehicle.Get(); own && other.GetComponentInParent<DrivableVehicle>() == own) return;
    // The flag holds without a gap as long as contacts come more often than every 0.3 s.
    stayTimeout = 0.3f;
    roadBlocked = true;
    if (!calculateStartSpeed) return;
    lastVehicle = other.GetComponentInParent<DrivableVehicle>();
    pseudoObsacleObject = other.gameObject().Layer() == PseudoObstacleLayerNumber ? &other.gameObject() : nullptr;
}

// The lists are emptied before the null check, so binding null drops the previous car's wheels as
// well.
void TrafficCarControls::Bind(engine::Rigidbody* rb) {
    body = rb;
    vehicle = rb ? rb->GetComponent<DrivableVehicle>() : nullptr;
    wheels.clear();
    steering.clear();
    if (!rb) return;
    for (engine::WheelCollider* w : rb->GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(w);
    if (SteeringWheels* s = rb->GetComponentInChildren<SteeringWheels>(true)) steering = s->Wheels;
}

// Checks each part again at use, because a wheel or the car may have been destroyed since Bind.
void TrafficCarControls::Apply(const TrafficDriverInput& input) const {
    engine::Rigidbody* rb = body.Get();
    if (!input.active || !rb) return;
    rb->AddRelativeForce(input.force);
    for (const auto& w : wheels)
        if (engine::WheelCollider* wc = w.Get()) wc->motorTorque = input.motorTorque;
    rb->AddRelativeTorque(input.torque);
    for (const auto& w : steering)
        if (engine::WheelCollider* wc = w.Get()) wc->steerAngle = input.steerAngle;
    if (DrivableVehicle* car = vehicle.Get()) car->ApplyStabilization(input.stabilization);
}

// Apply overwrites the motor torque but leaves the brake alone, so a brake set here holds until
// the next call.
void TrafficCarControls::SetWheelTorques(float motor, float brake) const {
    for (const auto& w : wheels)
        if (engine::WheelCollider* wc = w.Get()) {
            wc->motorTorque = motor;
            wc->brakeTorque = brake;
        }
}
