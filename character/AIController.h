#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class AnimationController;
class HitEntity;
class Human;
class InputFilter;
namespace engine {
class NavMeshAgent;
}

// The camera kit's click-to-move controller (RTS and RPG camera modes): walks the body along a
// navigation path to the clicked point or the stick's direction, and attacks an entity clicked
// near (the body's weapon controller carries the attack out). The game's own flow does not use it.
class AIController : public engine::Behaviour {
public:
    AIController();
    AIController(const AIController& other);
    ~AIController() override;

    float AttackDistance = 5;
    float TargetChangeTolerance = 1;
    float Speed = 100;
    float TargetLookOffset = 1.4f;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<AnimationController> animController;
    engine::Vector3 targetPos;
    engine::Ref<Human> human;
    engine::Ref<HitEntity> enemyTarget;
    bool attackEnemy = false;
    bool stickMove = false;
    // Where the ground marker was last put (the RTS projector's job once it exists), and in red.
    engine::Vector3 markerPos;
    bool markerRed = false;

    void Activate(bool status);
    void SetTarget(const engine::Vector3& target);
    void UpdateInput();
    void UpdateEnemyTarget();
    engine::Vector3 SmoothVelocityVector(const engine::Vector3& v);

    void Start() override;
    void Update() override;

private:
    std::unique_ptr<InputFilter> velocityFilter_;
};

// The camera kit's plain moving object for its demo modes.
class DummyPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> cam;
    engine::Vector3 targetPos;
    void FixedUpdate() override;
};
