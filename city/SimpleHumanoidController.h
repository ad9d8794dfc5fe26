#pragma once
#include "city/BaseControllerNPC.h"
#include "city/DummyNPCSensor.h"
#include "engine/anim/AnimatorTypes.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class HitEntity;

// A quiet NPC standing at, or walking straight to, one point, turning smoothly toward it. A hit
// turns it into a fighter against whoever hit it.
class SimpleHumanoidController : public BaseControllerNPC {
public:
    static constexpr int WalkHash = engine::AnimatorHash("Walk");

    bool DebugLog_SimpleHumanoidController = false;
    float StoppingDistance = 1;
    float RotateSpeed = 1;
    float WalkSpeed = 1.4f;  // m/s: the pace of the walk clip
    engine::Ref<DummyNPCSensor> ObstacleSensor;
    engine::Vector3 MovePoint;

    bool IsMoving() const { return isMoving; }
    void SetMovePoint(const engine::Vector3& point) { MovePoint = point; }

    void Init(BaseNPC& controlledNPC) override;
    void DeInit() override;
    // One frame of `dt` seconds: walk or stand, and turn toward the move point.
    void Step(float dt);
    // The forward after one turn step of `dt` from `forward` toward the flat direction `to`.
    engine::Vector3 TurnStep(const engine::Vector3& forward, const engine::Vector3& to, float dt) const;

    void Awake() override;
    void Update() override;

protected:
    bool SensorFree() const { return !ObstacleSensor || ObstacleSensor->CanMove(); }
    // Farther than the stopping distance from the move point, and nothing in the way.
    bool UpdateMoving();
    bool isMoving = false;

private:
    void BecomeSmartOnHit(HitEntity* disturber);
    int hitSubscription = -1;
};
