#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "framework/SlowUpdateProc.h"
#include "vehicles/DrivableVehicle.h"

class Autopilot;
class HitEntity;

// One of the five look-ahead boxes of an autopilot; a collider staying in it reaches its autopilot.
class CollisionTrigger : public engine::Behaviour {
public:
    enum class Sensor { Front = 0, Right = 1, Left = 2, RightBlocking = 3, LeftBlocking = 4 };
    Sensor SensorType = Sensor::Front;
    engine::Ref<::Autopilot> autopilot;

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
};

// The AI driver of a vehicle off the road map: police cars chasing the player and cars touring
// waypoints. It pushes the vehicle's body and wheels itself, finds its way with a navigation
// agent on a child object, feels obstacles with five box triggers, frees itself when stuck, and,
// once the chased player stands still nearby, stops and lets its driver out (DropPassangers).
// Without a navigation agent it refuses to drive.
class Autopilot : public engine::Behaviour, public VehicleKeeper {
public:
    enum class Tactic { Chase = 0, WaypointTour = 1 };

    static constexpr const char* WaterAreaName = "Water";
    static constexpr float SteerMaxAngle = 60, RotateForce = 10000, PullForce = 300000, EngineTorque = 10000,
                           BrakeTorque = 10, OnBrakeForceMultiplier = 3, StabilizationForce = 1000000,
                           CheckDistance = 10, SpeedLimit = 100, SpeedAccuracy = 5, CheckChaseDistance = 2,
                           NavigatorToUseDistance = 30, TargetForwardShift = 5, SensorSizeVelocityFactor = 0.6f,
                           MaxSensorVelocity = 50, StackVelocity = 3, StackTimeToAction = 3, OneWayTime = 1,
                           MaxTargetVelocityToDrop = 5, ExitBlockedCheckFreq = 2;

    engine::Ref<engine::GameObject> Triggers;  // parent of the five CollisionTrigger boxes (made when missing)
    engine::Ref<engine::NavMeshAgent> NavMeshAgent;
    uint32_t DropPassengersBlockingLayer = 0;
    float MaxDistanceToDrop = 20;
    bool DriverExit = false, DriverWasKilled = false;
    engine::Event<> m_OnInit, m_DeInit;

    // Drives the vehicle of `vehicleBody` after the player. False (with one error) without an agent.
    bool InitChase(engine::Rigidbody* vehicleBody);
    bool InitWaypointTour(std::vector<engine::Ref<engine::Transform>> waypoints, engine::Rigidbody* vehicleBody);
    void DeInit();
    void OnSensorStay(engine::Collider& other, CollisionTrigger::Sensor sensor);
    virtual void DropPassangers();
    virtual void DropedCopKillEvent() { DriverWasKilled = true; }
    virtual void ChangeDropedCopKillEvent();

    DrivableVehicle* Vehicle() const { return drivableVehicle.Get(); }
    engine::Rigidbody* Root() const { return rootBody.Get(); }
    bool IsWorking() const { return isWorking; }
    Tactic CurrentTactic() const { return tactic; }
    float CruiseVel() const { return cruiseVel; }
    int WaypointIndex() const { return waypointIndex; }
    int WaterMask() const { return waterMask; }
    bool IsStacked() const { return isStacked; }
    float StackTimer() const { return stackTimer; }
    engine::BoxCollider* SensorBox(CollisionTrigger::Sensor s) const { return sensors[static_cast<int>(s)].Get(); }
    HitEntity* InstanceDriver() const { return instanceDriver.Get(); }

    // The wheel lock at `speed` (m/s) for a top speed in km/h: full at rest, none at and beyond
    // 1.2 x the top speed (never reversed), none for a top speed of 0.
    static float SteerAngle(float steer, float speed, float maxSpeed);
    // The sensors' say on throttle and steer for a wanted speed (km/h) at `speed` (m/s).
    struct SensorHits {
        bool front = false, left = false, leftBlock = false, right = false, rightBlock = false;
    };
    static void ProceedSensors(const SensorHits& hits, bool stuck, float speed, float& throttle, float& steer, float wantedSpeed);
    // The navigation area mask of "Water"; 0 when the mesh has no such area.
    static int WaterAreaMask();
    // The mask bit of a navigation area index; 0 for an index that names no area (-1: not found).
    static int AreaBit(int area);
    // The agent's path, sampled 50 ahead, stops short of where it leads (the way on is cut); a
    // path that reaches its end within the 50 does not. `hit` is where the sample stopped.
    static bool PathEndsEarly(const engine::NavMeshAgent& agent, engine::NavMeshHit& hit);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

protected:
    // The drop's first step, for every kind of crew: the car stops where it is, braked, its agent
    // stopped, and drives no more.
    void HaltForDrop();

private:
    bool Init(Tactic tactic, engine::Rigidbody* vehicleBody);
    void InitSensors();
    void UpdateSensors();
    void ChaseStep(float dt);
    void TourStep(float dt);
    void ProceedStack(float dt, float& throttle, float& steer);
    void ChooseStackSteer(float steer);
    void ThrottleFixedUpdate(float throttle, float dt);
    void SteeringFixedUpdate(float steer, float dt);
    void SetBrakes(float torque);
    void KeepAgentAtOrigin();
    bool SetDestinationThrottled(const engine::Vector3& p);
    engine::Rigidbody* ChooseTarget() const;
    bool CanDrop() const;

    std::vector<engine::Ref<engine::Transform>> waypoints;
    int waypointIndex = 0;
    Tactic tactic = Tactic::Chase;
    engine::Ref<engine::Rigidbody> target;
    int waterMask = 0;
    engine::Ref<DrivableVehicle> drivableVehicle;
    std::vector<engine::Ref<engine::WheelCollider>> wheels, steeringWheels;
    engine::Ref<engine::Rigidbody> rootBody;
    engine::Ref<HitEntity> instanceDriver;
    float speed = 0;
    SlowUpdateProc slowUpdateProc;
    float cruiseVel = 20;
    SensorHits hits;
    float stackTimer = 0;
    bool isStacked = false;
    int stackSteerSign = 0;
    bool isWorking = false;
    float exitBlockTime = 0;
    float lastTimeSetDestination = -1000;
    std::array<engine::Ref<engine::BoxCollider>, 5> sensors;
};
