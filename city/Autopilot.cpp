/*
 * Drives a vehicle body without a player, either chasing the player or touring waypoints. An Init
 * call binds the body, its wheels and the path-finding agent; each physics step then picks a
 * direction, corrects it with the obstacle hits gathered by the sensor boxes, and applies throttle
 * and steering. The agent only plans the path, while forces and wheel torques move the car. A
 * chase that gets close to a slow target can end by halting and putting the driver out on foot,
 * and DeInit releases the body again. Speed is in metres per second, whereas cruise and limit
 * values are in km/h, hence the factor 3.6.
 */
#include "city/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "city/DummyDriver.h"
#include "city/TrafficManager.h"
#include "engine/core/Log.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

using engine::Vector3;
using Sensor = CollisionTrigger::Sensor;

namespace {
const Vector3 kUp(0, 1, 0);
// Per sensor: how fast its depth grows with speed, and its depth at rest.
struct SensorScale {
    float expander, shift;
};
// Indexed by the Sensor value, in the same order as the positions in InitSensors.
constexpr SensorScale kSensorScale[5] = {{2, 0}, {1, 0}, {1, 0}, {1, 3}, {1, 3}};

Vector3 Unit(const Vector3& v) {
    const float m = v.Magnitude();
    // A vector too short to have a direction becomes zero, which the callers read as no steering,
    // and the division by almost nothing is avoided.
    return m > 1e-5f ? v / m : Vector3(0, 0, 0);
}
// Distance on the ground plane: a height difference between the two points does not count.
float Flat(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

// ---- CollisionTrigger ----

void CollisionTrigger::Awake() { autopilot = GetComponentInParent<::Autopilot>(); }
void CollisionTrigger::Update() {
    // Retries for a box that had no autopilot above it when it woke.
    if (!autopilot) autopilot = GetComponentInParent<::Autopilot>();
}
void CollisionTrigger::OnTriggerStay(engine::Collider& other) {
    if (::Autopilot* a = autopilot.Get()) a->OnSensorStay(other, SensorType);
}

// ---- Autopilot ----

int Autopilot::AreaBit(int area) {
    // A mesh without a water area has no water to avoid (1 << -1 would be undefined).
    return area >= 0 && area < 31 ? 1 << area : 0;
}

int Autopilot::WaterAreaMask() { return AreaBit(engine::NavMesh::GetAreaFromName(WaterAreaName)); }

void Autopilot::Awake() {
    waterMask = WaterAreaMask();
    if (!NavMeshAgent) NavMeshAgent = GetComponentInChildren<engine::NavMeshAgent>(true);
    slowUpdateProc = SlowUpdateProc([this] { UpdateSensors(); }, 0.5f);
    if (!Triggers) {
        // Five trigger boxes on a child of their own, laid out by InitSensors.
        engine::GameObject* holder = engine::GameObject::Create("Triggers");
        holder->transform().SetParent(&transform(), false);
        if (int layer = engine::LayerMask::NameToLayer("CollisionSensor"); layer >= 0) holder->SetLayer(layer);
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* box = engine::GameObject::Create("Sensor");
            box->SetLayer(holder->Layer());
            // Parented before the trigger component is added, so that its search up the hierarchy
            // can find this autopilot.
            box->transform().SetParent(&holder->transform(), false);
            auto* c = box->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
            c->SetIsTrigger(true);
            box->AddComponent<CollisionTrigger>()->SensorType = static_cast<Sensor>(i);
        }
        Triggers = holder;
    }
    // Boxes are filed by their sensor type, so triggers set up by hand may come in any order. A
    // type without a box leaves an empty slot, which the sensor methods skip.
    for (CollisionTrigger* t : Triggers->GetComponentsInChildren<CollisionTrigger>(true))
        sensors[static_cast<int>(t->SensorType)] = t->GetComponent<engine::BoxCollider>();
}

// Shared set-up of both tactics. When it returns false nothing of the earlier state has been
// touched, and the callers stop there. On success isWorking is set last, once the body, wheels,
// sensors and agent are ready.
bool Autopilot::Init(Tactic newTactic, engine::Rigidbody* vehicleBody) {
    if (!NavMeshAgent || !vehicleBody) {
        // Driving without a path finder would read an agent that is not there: refuse, once.
        engine::Log::Error(!NavMeshAgent ? "NavMeshAgent not found" : "Autopilot needs a vehicle body");
        return false;
    }
    tactic = newTactic;
    rootBody = vehicleBody;
    drivableVehicle = vehicleBody->GetComponent<DrivableVehicle>();
    wheels.clear();
    steeringWheels.clear();
    for (engine::WheelCollider* w : vehicleBody->GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(w);
    if (SteeringWheels* s = vehicleBody->GetComponentInChildren<SteeringWheels>(true)) steeringWheels = s->Wheels;
    // Brakes may still be held from an earlier halt, which would work against the motor torque.
    for (auto& w : wheels)
        if (engine::WheelCollider* wc = w.Get()) wc->brakeTorque = 0;
    if (DrivableVehicle* v = drivableVehicle.Get()) v->ChangeSubstrate(false);
    InitSensors();
    NavMeshAgent->gameObject().SetActive(true);
    // Physics owns the car's motion; with these on, the agent would move and turn its own
    // transform away from it.
    NavMeshAgent->updatePosition = false;
    NavMeshAgent->updateRotation = false;
    KeepAgentAtOrigin();
    NavMeshAgent->Warp(vehicleBody->transform().Position());
    isWorking = true;
    return true;
}

bool Autopilot::InitChase(engine::Rigidbody* vehicleBody) {
    if (!Init(Tactic::Chase, vehicleBody)) return false;
    cruiseVel = drivableVehicle ? drivableVehicle->MaxSpeed : 100;
    // The chase starts already rolling: a lower value of 72 km/h gives 20 metres per second along
    // the car's nose.
    vehicleBody->SetVelocity(vehicleBody->transform().Forward() * (std::min(cruiseVel, SpeedLimit) / 3.6f));
    m_OnInit.Raise();
    return true;
}

// Starts the tour at the waypoint nearest to the car in a straight line, skipping destroyed ones.
// With fewer than two points no first destination is set here.
bool Autopilot::InitWaypointTour(std::vector<engine::Ref<engine::Transform>> points, engine::Rigidbody* vehicleBody) {
    if (!Init(Tactic::WaypointTour, vehicleBody)) return false;
    waypoints = std::move(points);
    waypointIndex = 0;
    if (waypoints.size() >= 2) {
        float best = 1e30f;
        for (size_t i = 0; i < waypoints.size(); ++i) {
            if (!waypoints[i]) continue;
            const float d = (waypoints[i]->Position() - vehicleBody->transform().Position()).SqrMagnitude();
            if (d < best) {
                best = d;
                waypointIndex = static_cast<int>(i);
            }
        }
        if (waypoints[waypointIndex]) NavMeshAgent->SetDestination(waypoints[waypointIndex]->Position());
    }
    const float maxSpeed = drivableVehicle ? drivableVehicle->MaxSpeed : 100;
    // A whole percentage is drawn per tour so cars differ in pace: a top speed of 100 and a draw
    // of 45 give 45 km/h, unless SpeedLimit is lower.
    cruiseVel = std::min(maxSpeed * static_cast<float>(engine::Random::Range(20, 70)) / 100.0f, SpeedLimit);
    return true;
}

// Lets go of the body. The order matters: the agent is repositioned and the wheels are zeroed
// while rootBody and the wheel list still refer to them, and m_DeInit is raised after the
// references are gone, so its listeners find no vehicle here.
void Autopilot::DeInit() {
    isWorking = false;
    if (NavMeshAgent) NavMeshAgent->gameObject().SetActive(false);
    speed = stackTimer = exitBlockTime = 0;
    stackSteerSign = 0;
    KeepAgentAtOrigin();
    for (auto& w : wheels)
        if (engine::WheelCollider* wc = w.Get()) wc->brakeTorque = wc->motorTorque = wc->steerAngle = 0;
    target = nullptr;
    waypoints.clear();
    instanceDriver = nullptr;
    DriverExit = DriverWasKilled = false;
    drivableVehicle = nullptr;
    wheels.clear();
    steeringWheels.clear();
    rootBody = nullptr;
    m_DeInit.Raise();
}

void Autopilot::InitSensors() {
    const VehicleSpecific* s = drivableVehicle ? drivableVehicle->VehicleSpecificPrefab.Get() : nullptr;
    const float w = s ? s->MaxWidth : 2.5f, h = s ? s->MaxHeight : 2.0f;
    const float frontW = 0.5f * w, sideW = 0.25f * w;
    // The boxes stand side by side without gaps. For the default width 2.5, frontW is 1.25 and
    // sideW 0.625, giving centres at 0, 0.9375 and 1.5625 on each side: the front covers up to
    // 0.625, the next box up to 1.25, and the blocking one up to 1.875, just outside the body.
    const float xs[5] = {0, (frontW + sideW) / 2, -(frontW + sideW) / 2, (w + sideW) / 2, -(w + sideW) / 2};
    for (int i = 0; i < 5; ++i) {
        engine::BoxCollider* box = sensors[i].Get();
        if (!box) continue;
        box->transform().SetLocalPosition(Vector3(xs[i], 0.5f * h, 0));
        box->SetSize(Vector3(i == 0 ? frontW : sideW, h, box->Size().z));
    }
    UpdateSensors();
}

// Lengthens the boxes with speed so obstacles are noticed earlier. For a scaled speed of 4 the
// depths are 8 in front, 4 beside it and 7 for the blocking pair. At rest the blocking pair keeps
// a depth of 3 and the others shrink to 0.01, since a box needs some thickness.
void Autopilot::UpdateSensors() {
    const float v = std::min(std::fabs(speed), MaxSensorVelocity) * SensorSizeVelocityFactor;
    for (int i = 0; i < 5; ++i) {
        engine::BoxCollider* box = sensors[i].Get();
        if (!box) continue;
        const float depth = std::max(kSensorScale[i].expander * v + kSensorScale[i].shift, 0.01f);
        Vector3 size = box->Size();
        if (size.z == depth) continue;
        size.z = depth;
        box->SetSize(size);
        // Half the depth forward keeps the rear face at the car's origin, so the box grows ahead
        // only.
        box->SetCenter(Vector3(0, 0, depth * 0.5f));
    }
}

// Collects hits for the next driving step; FixedUpdate uses and then clears them. Triggers and
// parts of the own vehicle are no obstacles.
void Autopilot::OnSensorStay(engine::Collider& other, Sensor sensor) {
    engine::Rigidbody* own = rootBody.Get();
    if (!isWorking || !own || other.IsTrigger()) return;
    if (DrivableVehicle* v = drivableVehicle.Get(); v && other.GetComponentInParent<DrivableVehicle>() == v) return;
    if (engine::Rigidbody* body = other.AttachedRigidbody()) {
        const float d = (body->Position() - own->Position()).Magnitude();
        // Ignores bodies that are moving off. At distance 8 the limit is -3, so a body counts only
        // if the gap closes at 3 or more along the car's nose; at distance 3 the limit is 2, so it
        // counts unless it pulls away faster than that.
        if (Vector3::Dot(body->Velocity() - own->Velocity(), own->transform().Forward()) > 5 - d) return;
    }
    switch (sensor) {
        case Sensor::Front: hits.front = true; break;
        case Sensor::Right: hits.right = true; break;
        case Sensor::Left: hits.left = true; break;
        case Sensor::RightBlocking: hits.rightBlock = true; break;
        case Sensor::LeftBlocking: hits.leftBlock = true; break;
    }
}

void Autopilot::KeepAgentAtOrigin() {
    // An agent on this very object is left alone, because placing it would move the autopilot
    // itself.
    if (NavMeshAgent && rootBody && &NavMeshAgent->gameObject() != &gameObject())
        NavMeshAgent->transform().SetPosition(rootBody->transform().Position());
}

void Autopilot::Update() {
    if (isWorking) KeepAgentAtOrigin();
}

void Autopilot::SetBrakes(float torque) {
    for (auto& w : wheels)
        if (engine::WheelCollider* wc = w.Get()) wc->brakeTorque = torque;
}

void Autopilot::FixedUpdate() {
    engine::Rigidbody* rb = rootBody.Get();
    if (!isWorking || !rb) return;
    const float dt = engine::Time::FixedDeltaTime();
    DrivableVehicle* v = drivableVehicle.Get();
    // Deep water ends the drive for good: isWorking stays false until another Init.
    if (v && v->DeepInWater) {
        isWorking = false;
        rb->SetVelocity(Vector3(0, 0, 0));
        SetBrakes(BrakeTorque);
        if (NavMeshAgent) NavMeshAgent->SetIsStopped(true);
        return;
    }
    slowUpdateProc.ProceedOnFixedUpdate();
    speed = rb->LocalVelocity().z;
    // Time spent below StackVelocity adds up in stackTimer. Once it passes StackTimeToAction the
    // car counts as stuck, and ProceedStack runs the same timer back down while it tries to get
    // free.
    if (rb->Velocity().Magnitude() * 3.6f < StackVelocity && !isStacked) {
        stackTimer += dt;
        if (stackTimer > StackTimeToAction) isStacked = true;
    }
    // The agent rides on the car (a child at its origin) and follows it along its path by itself; a
    // warp here would drop the path every step and leave the chase driving straight at walls.
    if (tactic == Tactic::Chase) ChaseStep(dt);
    else TourStep(dt);
    // Asked again because the chase step may have just halted the car to drop its driver.
    if (v && isWorking) v->ApplyStabilization(dt * StabilizationForce);
    // Cleared after use, so an obstacle that no longer touches a box stops having an effect in the
    // next step.
    hits = {};
}

// While the player drives, the car is the target; otherwise, or when that car is missing, it is
// the player's own body. Returns null when there is no player.
engine::Rigidbody* Autopilot::ChooseTarget() const {
    if (PlayerInteractionsManager* p = PlayerInteractionsManager::IsInitialized() ? PlayerInteractionsManager::Instance() : nullptr)
        if (p->IsDrivingAVehicle())
            if (DrivableVehicle* car = p->LastDrivableVehicle.Get()) return car->MainRigidbody();
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    return player ? player->rigidbody.Get() : nullptr;
}

// Limits path requests to one per unit of game time. The time is noted before the request, so a
// failed one waits as well, and false means either too soon or refused.
bool Autopilot::SetDestinationThrottled(const Vector3& p) {
    const float now = engine::Time::GameTime();
    if (now - lastTimeSetDestination < 1) return false;
    lastTimeSetDestination = now;
    return NavMeshAgent && NavMeshAgent->SetDestination(p);
}

bool Autopilot::PathEndsEarly(const engine::NavMeshAgent& agent, engine::NavMeshHit& hit) {
    return agent.SamplePathPosition(-1, 50, hit) && (hit.position - agent.destination()).Magnitude() > CheckChaseDistance;
}

// Decides whether the driver can get out here. Tanks, cars in deep water and blocked doors are
// ruled out before the path is looked at.
bool Autopilot::CanDrop() const {
    DrivableVehicle* v = drivableVehicle.Get();
    if (!v || v->DeepInWater || v->GetVehicleType() == VehicleType::Tank) return false;
    Vector3 offset;
    if (v->IsDoorBlockedOffset(DropPassengersBlockingLayer, const_cast<engine::Transform&>(transform()), 0, offset, true)) return false;
    if (!NavMeshAgent) return false;
    engine::NavMeshHit hit;
    // A path that ends early (short of where it leads: the way on is cut) or runs into water
    // leaves nowhere to fight on foot. A path that reaches its end near the target within the
    // 50 sampled is the way to him, not a dead end.
    if (NavMeshAgent->hasPath() && PathEndsEarly(*NavMeshAgent, hit)) return false;
    // Relies on the hit that PathEndsEarly filled in just above, so the two checks must keep this
    // order.
    if (waterMask && NavMeshAgent->hasPath() && (hit.mask & waterMask)) return false;
    return true;
}

// One step of the chase, in one of two modes. Near a slow target the car lines up with the
// target's heading, slows to a stop and tries to drop its driver; otherwise it heads for a point
// ahead of the target. The drop returns early, so no throttle or steering undoes the halt.
void Autopilot::ChaseStep(float dt) {
    engine::Rigidbody* rb = rootBody.Get();
    float throttle = 0, steer = 0;
    target = ChooseTarget();
    engine::Rigidbody* t = target.Get();
    if (!t) {
        // Nobody to chase: stand.
        ThrottleFixedUpdate(0, dt);
        SetBrakes(BrakeTorque);
        return;
    }
    SetBrakes(0);
    engine::Transform& body = rb->transform();
    const float d = Flat(body.Position(), t->Position());
    if (d < MaxDistanceToDrop && t->Velocity().Magnitude() < MaxTargetVelocityToDrop / 3.6f) {
        // The sideways part of the target's heading seen from the car: 0 when parallel, 1 when the
        // target faces squarely to the right.
        steer = body.InverseTransformDirection(t->transform().Forward()).x;
        ProceedSensors(hits, isStacked, speed, throttle, steer, 0);
        if (speed < MaxTargetVelocityToDrop && exitBlockTime <= 0) {
            // Set before the check, so a refused drop also waits before the next try.
            exitBlockTime = ExitBlockedCheckFreq;
            if (CanDrop()) {
                isWorking = false;
                DropPassangers();
                return;
            }
        }
    } else {
        const Vector3 p = t->Position() + t->transform().Forward() * TargetForwardShift;
        Vector3 dir;
        if (d > NavigatorToUseDistance) {
            SetDestinationThrottled(p);
            // Far away the agent's path leads around buildings. Without a path, or while the agent
            // has no velocity to offer, the car aims straight at the point.
            dir = NavMeshAgent && NavMeshAgent->hasPath() ? Unit(NavMeshAgent->desiredVelocity()) : Unit(p - body.Position());
            if (dir.SqrMagnitude() == 0) dir = Unit(p - body.Position());
        } else {
            dir = Unit(p - body.Position());
        }
        steer = Unit(body.InverseTransformDirection(dir)).x;
        float wanted = cruiseVel;
        // With the goal behind, the sideways part gets small just when the turn is sharpest, so
        // full lock at a tenth of the cruise speed is used instead.
        if (Vector3::Dot(dir, body.Forward()) < 0) {
            steer = steer >= 0 ? 1.0f : -1.0f;
            wanted = 0.1f * cruiseVel;
        }
        Vector3 flat = body.Position();
        flat.y = 0;
        if ((p - flat).Magnitude() < CheckChaseDistance) wanted = 0;
        ProceedSensors(hits, isStacked, speed, throttle, steer, wanted);
        ProceedStack(dt, throttle, steer);
    }
    ThrottleFixedUpdate(throttle, dt);
    SteeringFixedUpdate(steer, dt);
    if (exitBlockTime > 0) exitBlockTime -= dt;
}

void Autopilot::TourStep(float dt) {
    if (waypoints.empty()) return;
    engine::Rigidbody* rb = rootBody.Get();
    engine::Transform& body = rb->transform();
    float throttle = 0, steer = 0;
    engine::Transform* wp = waypoints[waypointIndex].Get();
    if (wp && (wp->Position() - body.Position()).Magnitude() < CheckDistance) {
        // Wraps to the first waypoint after the last, so the tour runs in a loop.
        waypointIndex = (waypointIndex + 1) % static_cast<int>(waypoints.size());
        // Pushes the last request far into the past, so the one-second limit cannot swallow the
        // change of waypoint.
        lastTimeSetDestination = -1000;
        if (engine::Transform* next = waypoints[waypointIndex].Get()) SetDestinationThrottled(next->Position());
    }
    const Vector3 desired = NavMeshAgent ? NavMeshAgent->desiredVelocity() : Vector3(0, 0, 0);
    steer = Unit(body.InverseTransformDirection(desired)).x;
    if (Vector3::Dot(desired, body.Forward()) < 0) steer = steer >= 0 ? 1.0f : -1.0f;
    ProceedSensors(hits, isStacked, speed, throttle, steer, cruiseVel);
    ProceedStack(dt, throttle, steer);
    ThrottleFixedUpdate(throttle, dt);
    SteeringFixedUpdate(steer, dt);
}

// Turns a wanted speed in km/h and a raw steer into limited commands, corrected by the hits. A
// stuck car gets throttle 0 and keeps its steer, as ProceedStack then sets both.
void Autopilot::ProceedSensors(const SensorHits& h, bool stuck, float speed, float& throttle, float& steer, float wanted) {
    throttle = 0;
    if (stuck) return;
    // Asks for slightly less than the present speed: at 20 metres per second, or 72 km/h, 68.4 is
    // wanted and the throttle turns mildly negative.
    if (h.front) wanted = 0.95f * speed * 3.6f;
    // A blocked side forbids steering towards it: 0.8 to the right becomes 0. With both sides
    // blocked the car goes straight.
    if (h.rightBlock) steer = std::clamp(steer, -1.0f, 0.0f);
    if (h.leftBlock) steer = std::clamp(steer, 0.0f, 1.0f);
    // A hit on one side nudges the steer to the other unless that side is blocked. With hits on
    // both and nothing blocking, the left one wins, and a steer of 0.8 becomes 1.3, cut to 1
    // below.
    if (h.left && !h.rightBlock) steer += 0.5f;
    else if (h.right && !h.leftBlock) steer -= 0.5f;
    throttle = std::clamp((wanted - speed * 3.6f) / SpeedAccuracy, -1.0f, 1.0f);
    steer = std::clamp(steer, -1.0f, 1.0f);
}

void Autopilot::ChooseStackSteer(float steer) { stackSteerSign = steer >= 0 ? -1 : 1; }

void Autopilot::ProceedStack(float dt, float& throttle, float& steer) {
    if (!isStacked) return;
    if (stackTimer > 0) {
        // The side is chosen once per stuck spell, opposite to the wanted steer, so the car does
        // not waver while it manoeuvres.
        if (stackSteerSign == 0) ChooseStackSteer(steer);
        stackTimer -= dt;
    } else {
        isStacked = false;
        stackTimer = 0;
        ChooseStackSteer(steer);
        stackSteerSign = 0;  // the next stuck spell chooses afresh
        return;
    }
    const float t = stackTimer;
    const float phase = t - std::floor(t / 2);
    throttle = -1;
    steer = static_cast<float>(stackSteerSign);
    if (phase <= OneWayTime) {
        throttle = -throttle;
        steer = -steer;
    }
}

void Autopilot::ThrottleFixedUpdate(float throttle, float dt) {
    engine::Rigidbody* rb = rootBody.Get();
    if (!rb) return;
    // Throttle against the present motion counts as braking and gets the stronger force. The 0.01
    // margin keeps a car that is practically standing out of this case.
    const bool braking = (throttle > 0 && speed < -0.01f) || (throttle < 0 && speed > 0.01f);
    rb->AddRelativeForce(Vector3(0, 0, throttle * PullForce * dt * (braking ? OnBrakeForceMultiplier : 1)));
    // The body force above works without wheels; the division below does not.
    if (wheels.empty()) return;
    const float torque = dt * throttle * EngineTorque / static_cast<float>(wheels.size());
    for (auto& w : wheels)
        if (engine::WheelCollider* wc = w.Get()) wc->motorTorque = torque;
}

// Reduces the wheel angle as speed grows. With a top speed of 120, the lock fades to 0 at 40
// metres per second, so at 20 half the angle is left. An unknown top speed gives 0.
float Autopilot::SteerAngle(float steer, float speed, float maxSpeed) {
    if (!(maxSpeed > 0)) return 0;
    return steer * SteerMaxAngle * std::clamp(1 - std::fabs(speed) / (1.2f * maxSpeed / 3.6f), 0.0f, 1.0f);
}

void Autopilot::SteeringFixedUpdate(float steer, float dt) {
    engine::Rigidbody* rb = rootBody.Get();
    if (!rb) return;
    // In reverse the same wheel position swings the nose the other way, so the turning force is
    // flipped too.
    const float sign = speed < 0 ? -1.0f : 1.0f;
    DrivableVehicle* v = drivableVehicle.Get();
    const float tank = v && v->GetVehicleType() == VehicleType::Tank ? 2000.0f : 1.0f;
    rb->AddRelativeTorque(kUp * (sign * steer * RotateForce * dt * tank));
    const float angle = SteerAngle(steer, speed, v ? v->MaxSpeed : 0);
    for (auto& w : steeringWheels)
        if (engine::WheelCollider* wc = w.Get()) wc->steerAngle = angle;
}

// Brings the car to a stand and ends the driving before the driver leaves, so no later physics
// step pushes it on.
void Autopilot::HaltForDrop() {
    isWorking = false;
    DriverExit = true;
    if (engine::Rigidbody* rb = rootBody.Get()) rb->SetVelocity(Vector3(0, 0, 0));
    SetBrakes(BrakeTorque);
    if (NavMeshAgent) NavMeshAgent->SetIsStopped(true);
}

void Autopilot::DropPassangers() {
    DrivableVehicle* v = drivableVehicle.Get();
    HaltForDrop();
    DummyDriver* dummy = v ? v->GetComponentInChildren<DummyDriver>() : nullptr;
    if (dummy && dummy->DriverOnVehicle()) {
        DriverWasKilled = dummy->DriverDead;
        TrafficManager* traffic = TrafficManager::IsInitialized() ? &TrafficManager::Instance() : nullptr;
        // A driver who is already dead gives his traffic slot back at once. For a living one that
        // waits until his character returns to the pool, so the slot is released by one path or
        // the other.
        if (DriverWasKilled && traffic) traffic->FreeCopVehicleSlot();
        PlayerManager* players = PlayerManager::Instance();
        HitEntity* player = players ? players->Player.Get() : nullptr;
        dummy->InitOutOfVehicle(false, player, false);
        v->OpenVehicleDoor(VehicleDoor::LeftDoor, false);
        instanceDriver = dummy->InitedStatusNPC();
        if (HitEntity* npc = instanceDriver.Get()) {
            // The callbacks below may run long after this call, so they hold checked references to
            // this autopilot, the traffic manager, the driver and the car, and do nothing for one
            // that is gone.
            engine::Ref<Autopilot> self(this);
            npc->DiedEvent.Add(*this, [self] {
                if (Autopilot* a = self.Get()) a->DropedCopKillEvent();
            });
            PoolManager* pool = PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr;
            engine::Ref<TrafficManager> trafficRef(traffic);
            if (pool && !DriverWasKilled)
                pool->AddBeforeReturnEvent(&npc->gameObject(), [trafficRef](engine::GameObject*) {
                    if (TrafficManager* t = trafficRef.Get()) t->FreeCopVehicleSlot();
                });
            engine::Ref<engine::GameObject> npcObject(&npc->gameObject());
            engine::Ref<engine::GameObject> carObject(&v->gameObject());
            if (pool)
                pool->AddBeforeReturnEvent(&v->gameObject(), [npcObject, carObject](engine::GameObject*) {
                    engine::GameObject* n = npcObject.Get();
                    // Matters only while the driver is still a child of the car: he would
                    // otherwise go into the pool along with it. He is returned on his own, or
                    // destroyed if the pool does not take him.
                    if (!n || !carObject || n->transform().Parent() != &carObject->transform()) return;
                    if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(n)) engine::Destroy(n);
                });
        }
    }
}

// Detaches this autopilot from the dropped driver's death event, leaving the listeners of other
// owners in place.
void Autopilot::ChangeDropedCopKillEvent() {
    if (HitEntity* npc = instanceDriver.Get()) npc->DiedEvent.RemoveOwner(*this);
}
