#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "city/RoadMapPoint.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "framework/SlowUpdateProc.h"
#include "vehicles/DrivableCar.h"


// What a traffic driver does to its car in one frame. Replaying the same inputs on the same car
// moves it the same way, which is how the driver's own cost is told apart from the car's physics.
struct TrafficDriverInput {
    bool active = false;           // false: the car got nothing that frame (in the air, no body)
    engine::Vector3 force;         // relative to the car
    engine::Vector3 torque;        // relative to the car
    float motorTorque = 0;         // each wheel
    float steerAngle = 0;          // each steering wheel, degrees
    float stabilization = 0;       // passed to the car's own anti-roll
};

// The parts of a car a driver pushes, looked up once when it takes the car.
struct TrafficCarControls {
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<DrivableVehicle> vehicle;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::WheelCollider>> steering;  // empty: the car has no SteeringWheels

    void Bind(engine::Rigidbody* rb);
    void Apply(const TrafficDriverInput& input) const;
    void SetWheelTorques(float motor, float brake) const;
};

// The invisible driver of a civilian traffic car. Parented to the car and given a segment of the
// car road map, it pushes the car's body along the lanes once per frame, keeps a speed set by the
// car, the next point's speed limit and what stands in its look-ahead trigger (cars, and the
// blockers traffic lights switch on), and hands the car back once it is out of the active
// sectors and out of the camera's view.
class TrafficDriver : public engine::Behaviour, public VehicleKeeper {
public:
    // The layer of the blockers: only the drivers' look-ahead triggers (on "CollisionSensor") touch it.
    static int PseudoObstacleLayerNumber;
    static int SensorLayerNumber;
    // Resolves both layers and keeps the blocker layer away from every other layer of this World.
    static void SetUpPseudoObstacleLayer();

    engine::Ref<engine::Rigidbody> RootBody;
    engine::Ref<engine::Transform> InitialPoint;
    engine::Ref<engine::AudioSource> EngineAudioSource;
    bool IsControlled = true;

    // Driving forces, copied from the car's specifics at Init.
    int pullForce = 300000;
    int engineTorque = 10000;
    int rotateForce = 10000;
    float brakeTorque = 50;
    int steerMaxAngle = 60;

    // Takes control of a car on segment fromPoint -> toPoint, lane `line` (1-based).
    void Init(std::shared_ptr<RoadMap> map, engine::Rigidbody* rb, engine::Transform* initialPoint, int32_t fromPoint,
              int32_t toPoint, int32_t line);
    void DeInit();
    void DisableControll();
    void DestroyVehicle();
    void HandOverToPlayer() override;
    bool DestroyKeptVehicle() override {
        DestroyVehicle();
        return true;
    }
    // The target speed in m/s: 0 while blocked, the cruise speed lowered to the next point's limit
    // within 30 of it.
    float CalcCurrentCruiseVel() const;

    // State, for tools and tests.
    int32_t FromPoint() const { return fromPoint; }
    int32_t ToPoint() const { return toPoint; }
    int32_t Line() const { return line; }
    const engine::Vector3& Target() const { return target; }
    const engine::Vector3& StartLine() const { return startLine; }
    bool RoadBlocked() const { return roadBlocked; }
    float CruiseVel() const { return cruiseVel; }
    void SetCruiseVel(float kmh) { cruiseVel = kmh; }
    float AccelerationImitation() const { return accelerationImitation; }
    float OnBrakeForceMultiplier() const { return onBrakeForceMultiplier; }
    float Steer() const { return steer; }
    int KlaxonCount() const { return klaxonCount; }
    bool CalculatingStartSpeed() const { return calculateStartSpeed; }
    engine::BoxCollider* Trigger() const { return trigger.Get(); }
    DrivableVehicle* Vehicle() const { return controls.vehicle.Get(); }
    // What this driver gave its car in the last frame.
    const TrafficDriverInput& LastInput() const { return lastInput; }

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Drive(float dt);
    void StartSpeedStep(float dt);
    void SlowUpdate();
    void Klaxon(float dt);

    std::shared_ptr<RoadMap> m_Map;
    int32_t fromPoint = -1, toPoint = -1, line = 1;
    engine::Vector3 target, startLine;
    float cruiseVel = 20;  // km/h
    float speed = 0;       // m/s, forward
    float steer = 0;
    float accelerationImitation = 1;
    float onBrakeForceMultiplier = 3;

    engine::Ref<engine::BoxCollider> trigger;
    float stayTimeout = 0;
    bool roadBlocked = false;
    float klaxonTimeout = 3;
    int klaxonCount = 0;
    engine::Ref<DrivableVehicle> lastVehicle;
    engine::Ref<engine::GameObject> pseudoObsacleObject;
    bool calculateStartSpeed = false;
    float startSpeedTime = 0;

    SlowUpdateProc slowUpdateProc;
    float initTime = 0;
    engine::Vector3 initPoint;

    TrafficCarControls controls;
    TrafficDriverInput lastInput;
};
