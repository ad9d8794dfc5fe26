#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"

class Qwest;
class BaseTask;

// Whether a collider belongs to the player's body (an object tagged "Player" or below one).
bool IsPlayerCollider(engine::Collider& other);
// Whether the player drives a vehicle now (it has its controller).
bool PlayerIsDriving();

// The trigger that starts a quest when the player walks into it.
class QwestStart : public engine::Behaviour {
public:
    std::weak_ptr<::Qwest> Qwest;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The point of a walking task: reports the point reached and goes back to the pool.
class QwestPoint : public engine::Behaviour {
public:
    BaseTask* Task = nullptr;  // cleared by the task's before-return handler
    void OnTriggerEnter(engine::Collider& other) override;
};

// The point of a driving task: reports the point reached while the player drives; its task
// returns it to the pool.
class QwestVehiclePoint : public engine::Behaviour {
public:
    BaseTask* Task = nullptr;
    void SetRadius(float radius);
    void OnTriggerEnter(engine::Collider& other) override;
};
