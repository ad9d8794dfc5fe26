/*
 * Walks a quiet NPC to one move point: Update passes the frame time to Step, which refreshes the
 * moving flag, turns the body a little toward the point and sets the rigidbody's horizontal
 * velocity along the new facing. Init sets the move point to the NPC's own position, so the NPC
 * stands until a caller gives it another. Init also subscribes to the NPC's hit event, and a hit
 * swaps this controller for the fighting one.
 */
#include "city/SimpleHumanoidController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/BaseStatusNPC.h"
#include "city/BaseNPC.h"
#include "city/SmartHumanoidController.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "framework/GameManager.h"

using engine::Vector3;

void SimpleHumanoidController::Awake() {
    if (!ObstacleSensor) ObstacleSensor = engine::Ref<DummyNPCSensor>(GetComponentInChildren<DummyNPCSensor>(true));
}

void SimpleHumanoidController::Init(BaseNPC& controlledNPC) {
    BaseControllerNPC::Init(controlledNPC);
    MovePoint = controlledNPC.transform().Position();
    isMoving = false;
    if (ObstacleSensor) ObstacleSensor->counter = 0;
    if (BaseStatusNPC* status = controlledNPC.StatusNpc.Get())
        hitSubscription = status->OnHitEvent.Add(*this, [this](HitEntity* disturber) { BecomeSmartOnHit(disturber); });
}

// Unsubscribing and stopping the walk clip both go through the controlled NPC, so they come before
// the base class's teardown. A subscription of -1 means there is none to remove.
void SimpleHumanoidController::DeInit() {
    if (BaseNPC* npc = CurrentControlledNpc()) {
        if (BaseStatusNPC* status = npc->StatusNpc.Get(); status && hitSubscription >= 0) status->OnHitEvent.Remove(hitSubscription);
        if (engine::Animator* animator = npc->NPCAnimator.Get()) animator->SetBool(WalkHash, false);
    }
    hitSubscription = -1;
    isMoving = false;
    BaseControllerNPC::DeInit();
}

void SimpleHumanoidController::BecomeSmartOnHit(HitEntity* disturber) {
    BaseNPC* npc = CurrentControlledNpc();
    if (!IsInited || !npc) return;
    // The switch hands this controller back to the pool: nothing of it is touched afterwards.
    auto* smart = dynamic_cast<SmartHumanoidController*>(npc->ChangeController(NPCControllerType::Smart));
    if (!smart) return;
    // Arms the fighter's way back: once it has been without a target long enough, it returns the
    // NPC to its quiet controller.
    smart->InitBackToDummyLogic();
    if (DebugLog_SimpleHumanoidController && GameManager::ShowDebugs && disturber)
        engine::Log::Info("Attacked by " + disturber->gameObject().Name());
    smart->AddPersonalTarget(disturber);
}

Vector3 SimpleHumanoidController::TurnStep(const Vector3& forward, const Vector3& to, float dt) const {
    Vector3 d(to.x, 0, to.z);
    if (d.Magnitude() <= 1e-5f) return forward;
    d = d.Normalized();
    // f is 0 when facing the point and 1 when facing away. Dividing by it below evens out the
    // turn: with RotateSpeed 1 and dt 0.02, facing away turns 2% of 180 degrees and a right angle
    // 4% of 90, both 3.6 degrees. Once f is 0.02 or less (about 16 degrees) the turn finishes in
    // one step.
    const float f = 0.5f - 0.5f * Vector3::Dot(d, forward);
    if (f <= std::numeric_limits<float>::min()) return forward;
    // The turn keeps to the ground plane (facing exactly away, any other axis would tip the body).
    const float t = std::min(RotateSpeed * dt / f, 1.0f);
    const float from = std::atan2(forward.x, forward.z);
    // Wrapped to half a turn either way so the body takes the short side: from 170 to -170 degrees
    // the raw -340 becomes 20.
    float delta = std::atan2(d.x, d.z) - from;
    while (delta > 3.14159265f) delta -= 6.2831853f;
    while (delta < -3.14159265f) delta += 6.2831853f;
    const float yaw = from + delta * t;
    return Vector3(std::sin(yaw), 0, std::cos(yaw));
}

bool SimpleHumanoidController::UpdateMoving() {
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc) return isMoving = false;
    Vector3 to = MovePoint - npc->transform().Position();
    // Height is ignored, so a point above or below the NPC still counts as reached.
    to.y = 0;
    return isMoving = to.Magnitude() > StoppingDistance && SensorFree();
}

void SimpleHumanoidController::Step(float dt) {
    BaseNPC* npc = CurrentControlledNpc();
    if (!IsInited || !npc) return;
    engine::Transform& body = npc->transform();
    const Vector3 at = body.Position();
    Vector3 to = MovePoint - at;
    to.y = 0;
    UpdateMoving();
    Vector3 forward = body.Forward();
    forward.y = 0;
    // A body facing straight up or down has no flat direction; world forward stands in for it.
    forward = forward.SqrMagnitude() > 1e-10f ? forward.Normalized() : Vector3(0, 0, 1);
    const Vector3 turned = TurnStep(forward, to, dt);
    if (!(turned == forward)) body.SetRotation(engine::Quaternion::LookRotation(turned));
    // The walk clip carries the body along its facing at a walking pace.
    if (engine::Rigidbody* rb = npc->NPCRigidbody.Get()) {
        // The vertical speed is kept, so falling goes on undisturbed while the walk sets the other
        // two axes.
        const Vector3 v = rb->Velocity();
        const float pace = isMoving ? WalkSpeed : 0;
        rb->SetVelocity(Vector3(turned.x * pace, v.y, turned.z * pace));
    }
    if (engine::Animator* animator = npc->NPCAnimator.Get()) animator->SetBool(WalkHash, isMoving);
}

void SimpleHumanoidController::Update() { Step(engine::Time::DeltaTime()); }
