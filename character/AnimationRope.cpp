/*
 * Runs the rope as a state machine stepped by HandleStage. From Default, a shot picks a target in
 * ShootAlong; then a wall leads through FlyStarting to Flying, and a draggable object to
 * DragStarting. The stages meet only in the controller's data: the shot writes the target point,
 * normal and collider, the Begin methods write the start time, and FlyStart and Drag wait on it.
 * FlyFinish, FlyCancel and Drag put the state back to Default and clear ropeIsActive, without
 * which HandleStage runs no stage.
 */
#include "character/AnimationRope.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationClimbing.h"
#include "character/AnimationControllerData.h"
#include "character/AnimatorParameters.h"
#include "character/DriverStatus.h"
#include "character/StatsManager.h"
#include "common/Drivable.h"
#include "common/RopePull.h"
#include "common/Services.h"
#include "common/WeaponHolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WheelCollider.h"
#include "framework/SoundManager.h"
#include "framework/PseudoDynamicObject.h"

using engine::Quaternion;
using engine::Vector3;
namespace P = AnimatorParameters;
using RopeShootState = AnimationControllerData::RopeShootState;

namespace {
void RopeSound(const Vector3& at) {
    if (PointSoundManager::IsInitialized()) PointSoundManager::Instance()->PlaySoundAtPoint(at, TypeOfSound::RopeShoot);
}
// The range test comes before the shift, since shifting a 32-bit value by a negative amount or by
// 32 and more is undefined. Layer 8 tests bit 256.
bool InMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }
constexpr float kMaxReachFactor = 10;  // a ray straight up or down reaches ten times the horizontal reach
}  // namespace

// Turns a horizontal limit into a length along the ray by dividing by the cosine of its slope.
// With maxXZ 40 and a dot of 0.6 the cosine is 0.8 and the length 50; straight up, the cosine is
// held at 0.1 and the length is 400. Downward slopes give the same lengths.
float AnimationRope::Reach(float directionDotUp, float maxXZ) {
    // Rounding can put the dot just past 1, and straight up cos is 0: both would make the length
    // NaN or infinite, and a NaN would reach the body's position through the target point.
    const float d = std::clamp(directionDotUp, -1.0f, 1.0f);
    const float c = std::cos(std::asin(d));
    return std::min(maxXZ / std::max(c, 1.0f / kMaxReachFactor), maxXZ * kMaxReachFactor);
}

// Zero when the body is practically at the target, so a caller must test for it before building a
// rotation, as Flying does.
Vector3 AnimationRope::TargetDirection() const {
    const Vector3 d = c_.targetPoint - (c_.rbody ? c_.rbody->Position() : c_.transform().Position());
    return d.Magnitude() < 1e-5f ? Vector3::Zero() : d.Normalized();
}

float AnimationRope::TargetDistance() const {
    return Vector3::Distance(c_.targetPoint, c_.rbody ? c_.rbody->Position() : c_.transform().Position());
}

// Holds back a new shot while the base layer still plays a drag or a failed shot. With no animator
// there is nothing to wait for.
bool AnimationRope::AnimationsFinished() const {
    if (!c_.MainAnimator) return true;
    const auto info = c_.MainAnimator->GetCurrentAnimatorStateInfo(c_.BaseLayer);
    return !info.IsName("RopeDrag") && !info.IsName("Fail");
}

void AnimationRope::HandleStage() {
    if (!c_.gliding && c_.CharacterModel) c_.CharacterModel->transform().SetLocalRotation(Quaternion::Identity());
    // An inactive rope must be in Default, because both Begin methods refuse to start from any
    // other state.
    if (!c_.ropeIsActive) c_.ropeState = RopeShootState::Default;
    // The fly camera outlives the flight and is dropped only here, once the body stands or climbs;
    // gliding keeps it.
    if (c_.flyCameraEnabled && !c_.gliding && (c_.AnimOnGround || c_.animState == AnimState::WallClimb)) {
        if (CameraManager* cm = CameraManager::Instance()) {
            cm->ResetCameraMode();
            if (c_.hasWall)
                if (CameraMode* mode = cm->GetCurrentCameraMode()) mode->SetCameraConfigMode("WallClimb");
        }
        c_.flyCameraEnabled = false;
    }
    HideShowButtons();
    const float now = engine::Time::GameTime();
    // Activating the rope leaves it in Default, so the switch below fires the shot in this same
    // call.
    if (c_.input.shootRope && now - c_.cooldownStartTime > c_.cooldownTime && !c_.ropeIsActive) {
        if (c_.animState == AnimState::WallClimb) climbing_.JumpOffTheWall();
        c_.ropeIsActive = true;
    }
    if (!c_.ropeIsActive) return;
    switch (c_.ropeState) {
        case RopeShootState::FlyStarting: FlyStart(); break;
        case RopeShootState::DragStarting: Drag(); break;
        case RopeShootState::Flying: Flying(); break;
        case RopeShootState::Default:
            if (c_.input.shootRope) Shoot();
            break;
    }
}

void AnimationRope::Shoot() {
    // A scripted ray replaces the camera and the aim, so such a shot needs neither.
    if (c_.ScriptedRopeRay) return ShootAlong(*c_.ScriptedRopeRay);
    CameraManager* cm = CameraManager::Instance();
    const IAimTarget* tm = Services::Current().aim.Get();
    if (!cm || !cm->UnityCamera) {
        c_.ropeState = RopeShootState::Default;
        c_.ropeIsActive = false;
        return;
    }
    const Vector3 aim = tm ? tm->RopeAimPosition() : Vector3::Zero();
    ShootAlong(cm->UnityCamera->ScreenPointToRay(aim));
}

// Takes the first usable hit along the ray, nearest first, and begins a flight or a drag; a ray
// without one is a failed shot. A call made during a flight ends that flight if it misses, since
// `done` deactivates the rope.
void AnimationRope::ShootAlong(const engine::Ray& ray) {
    auto done = [this] {
        c_.ropeState = RopeShootState::Default;
        c_.ropeIsActive = false;
    };
    // Tested before the cooldown is started, so a shot refused here costs no waiting time.
    if (!AnimationsFinished()) return done();
    const float now = engine::Time::GameTime();
    if (now - c_.cooldownStartTime <= c_.cooldownTime) return;
    // A miss starts the cooldown too, while stamina is taken only by the Begin methods, after a
    // hit.
    c_.cooldownStartTime = now;
    const float reach = Reach(Vector3::Dot(ray.direction, Vector3::Up()), c_.maxRopeXZDistance);
    auto hits = engine::Physics::RaycastAll(ray, reach, c_.WallsLayerMask | c_.DragLayerMask | c_.DoNotShootThroughThisLayerMask);
    // The loop stops at the first blocker, so the order decides: a blocker must hide what lies
    // behind it and nothing in front of it.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // The body turns to the shot's heading without tilting. A nearly vertical ray has no heading,
    // and the rotation stays.
    Vector3 flat(ray.direction.x, 0, ray.direction.z);
    if (c_.rbody && flat.Magnitude() >= 1e-5f) c_.rbody->transform().SetRotation(Quaternion::LookRotation(flat.Normalized()));
    for (const engine::RaycastHit& h : hits) {
        engine::Collider* c = h.collider.Get();
        if (!c) continue;
        const int layer = c->gameObject().Layer();
        // Comes before the distance test, so even a blocker closer than 1 stops the shot and leads
        // to the failed shot below.
        if (InMask(layer, c_.DoNotShootThroughThisLayerMask)) break;
        if (c->gameObject().CompareTag("Player") || h.distance < 1.0f) continue;
        // A wall that fails one of these tests doesn't stop the ray: it may still count as
        // draggable, otherwise the next hit is tried.
        if (!c_.IsSuperFlying && InMask(layer, c_.WallsLayerMask) && climbing_.IsClimbAngle(h.normal) && c_.EnableClimbWalls) {
            c_.targetPoint = h.point - c_.targetOffset;  // one below the hit, so that the hands reach it
            c_.targetNormal = h.normal;
            c_.targetCollider = h.collider;
            if (c_.rope) c_.rope->ShootTarget(h.point, c_.ropeExpandTime, c_.ropeStraighteningTime, false);
            BeginFlyStage();
            RopeSound(c_.transform().Position());
            return;
        }
        if (InMask(layer, c_.DragLayerMask) && c_.animState != AnimState::WallClimb && !c_.gliding) {
            // Unlike the wall case, the exact hit point is kept, because Drag measures its pull
            // from there.
            c_.targetPoint = h.point;
            c_.targetNormal = h.normal;
            c_.targetCollider = h.collider;
            // The hit relative to the collider's position, so the rope's end can follow a moving
            // target. Drag uses it again as the push point on a vehicle.
            c_.movingTargetOffset = h.point - c->transform().Position();
            RopeSound(c_.transform().Position());
            if (c_.rope) c_.rope->ShootMovingTarget(&c->transform(), c_.movingTargetOffset, c_.ropeExpandTime, c_.ropeStraighteningTime, false);
            BeginDragStage();
            return;
        }
    }
    RopeSound(c_.transform().Position());
    if (c_.rope) c_.rope->ShootFail(ray.direction, reach, c_.ropeExpandTime, c_.ropeStraighteningTime, false);
    // In ordinary falling or on a wall the failed shot shows only the rope, with no body
    // animation.
    if ((c_.AnimOnGround || c_.IsSuperFlying) && c_.MainAnimator) c_.MainAnimator->SetTrigger(P::RopeFailHash);
    done();
}

// The target fields must be set before this call. Gravity goes off now, although the pull starts
// only after flyStartDelay.
void AnimationRope::BeginFlyStage() {
    if (c_.ropeState != RopeShootState::Default) return;
    if (c_.rbody) c_.rbody->SetUseGravity(false);
    if (StatsManager* stats = c_.PlayerStats()) stats->stamina.Change(-c_.StaminaCost);
    c_.startTime = engine::Time::GameTime();
    c_.ropeState = RopeShootState::FlyStarting;
    if (c_.MainAnimator) c_.MainAnimator->SetTrigger(P::ShootRopeFlyHash);
    // Clearing AnimOnGround matters as much as the speed: Flying cancels the flight as soon as it
    // finds the flag set.
    if (c_.AnimOnGround) {  // a hop off the ground
        c_.velocity.y = 10;
        c_.AnimOnGround = false;
        c_.JumpEvent.Raise();
    }
}

// The body stays where it is, so gravity and velocity are left alone; the pull itself waits in
// Drag for dragDelay.
void AnimationRope::BeginDragStage() {
    if (c_.ropeState != RopeShootState::Default) return;
    if (StatsManager* stats = c_.PlayerStats()) stats->stamina.Change(-c_.StaminaCost);
    c_.startTime = engine::Time::GameTime();
    c_.ropeState = RopeShootState::DragStarting;
    if (c_.MainAnimator) c_.MainAnimator->SetTrigger(P::ShootRopeDragHash);
}

void AnimationRope::FlyStart() {
    if (engine::Time::GameTime() - c_.startTime <= c_.flyStartDelay) return;
    // A wall reached during the delay makes the flight pointless: climbing starts at once, and the
    // unused trigger is reset so that it can't start the fly animation later.
    if (c_.hasWall) {
        if (c_.MainAnimator) c_.MainAnimator->ResetTrigger(P::ShootRopeFlyHash);
        c_.animState = AnimState::WallClimb;
        c_.ropeIsActive = false;
        c_.ropeState = RopeShootState::Default;
        if (c_.rope) c_.rope->Disable();
        return;
    }
    // Removes the hop and any earlier motion, so the impulse below alone sets the starting
    // direction.
    c_.velocity = Vector3::Zero();
    if (c_.rbody) c_.rbody->SetVelocity(Vector3::Zero());
    if (CameraManager* cm = CameraManager::Instance(); cm && cm->Modes().count(Modes2::Type::Fly)) {
        cm->SetMode(Modes2::Type::Fly, true);
        c_.flyCameraEnabled = true;
    }
    if (c_.rbody) c_.rbody->AddForce(TargetDirection() * c_.ropeStartForce, engine::ForceMode::Impulse);
    c_.ropeState = RopeShootState::Flying;
}

// Adds force toward the target in each step, then tests the ways out in order: cancelling wins
// over arriving, and arriving over a new shot.
void AnimationRope::Flying() {
    if (!c_.rbody) return;
    engine::Transform& body = c_.rbody->transform();
    const Vector3 dir = TargetDirection();
    if (dir != Vector3::Zero()) body.SetRotation(Quaternion::LookRotation(dir));
    c_.rbody->AddForce(dir * c_.ropeForce);
    if (auto* weapons = c_.gameObject().GetComponentInChildren<IWeaponHolder>()) weapons->ActivateFists();
    // Within 0.5 of the target's height the controller's own vertical speed is dropped, so that it
    // doesn't carry the body past the point.
    if (std::fabs(body.Position().y - c_.targetPoint.y) < 0.5f && std::fabs(c_.rbody->Velocity().y) > 0) c_.velocity.y = 0;
    if (c_.AnimOnGround || c_.hasWall || c_.input.jump) {
        FlyCancel();
    } else if (TargetDistance() < c_.rbody->Velocity().Magnitude() * engine::Time::DeltaTime() * 10) {
        FlyFinish();
    } else if (c_.input.shootRope && engine::Time::GameTime() - c_.cooldownStartTime > c_.cooldownTime) {
        // Needed before Shoot, or the Begin methods would refuse the new target.
        c_.ropeState = RopeShootState::Default;
        Shoot();
    }
}

// Flight tilts the body toward the target; this levels it but keeps its heading. A body facing
// straight up or down has no heading and keeps its rotation.
void AnimationRope::FlyCancel() {
    engine::Transform& t = c_.transform();
    Vector3 f = t.Forward();
    f.y = 0;
    if (f.Magnitude() >= 1e-5f) t.SetRotation(Quaternion::LookRotation(f.Normalized()));
    c_.ropeState = RopeShootState::Default;
    c_.ropeIsActive = false;
    if (c_.rope) c_.rope->Disable();
}

// Places the body 0.5 out from the target along the wall's normal, facing the wall, with all speed
// removed. The state changes come first, so the rope ends even without a rigidbody.
void AnimationRope::FlyFinish() {
    c_.velocity = Vector3::Zero();
    c_.ropeState = RopeShootState::Default;
    c_.animState = AnimState::WallClimb;
    c_.ropeIsActive = false;
    if (c_.rope) c_.rope->Disable();
    if (!c_.rbody) return;
    c_.rbody->SetVelocity(Vector3::Zero());
    engine::Transform& body = c_.rbody->transform();
    body.SetPosition(c_.targetPoint + c_.targetNormal * 0.5f);
    if (c_.targetNormal != Vector3::Zero()) body.SetRotation(Quaternion::LookRotation(-c_.targetNormal, Vector3::Up()));
}

// The real contact replaces the aimed target, because FlyFinish places the body from these fields.
// A wall too flat or steep to climb ends the flight with FlyCancel instead.
void AnimationRope::Contact(const engine::Collision& collision) {
    if (c_.ropeState != RopeShootState::Flying || !InMask(collision.Layer(), c_.WallsLayerMask) || collision.contacts.empty()) return;
    c_.targetPoint = collision.contacts.front().point;
    c_.targetNormal = collision.contacts.front().normal;
    if (climbing_.IsClimbAngle(c_.targetNormal)) FlyFinish();
    else FlyCancel();
}

// After the delay the rope is ended first, so each return below leaves it ready for another shot.
// The target is then tried as a prop, a person, a ragdoll bone and last a part of a vehicle.
void AnimationRope::Drag() {
    if (engine::Time::GameTime() - c_.startTime <= c_.dragDelay) return;
    c_.ropeIsActive = false;
    c_.ropeState = RopeShootState::Default;
    if (c_.rope) c_.rope->Decrease();
    // The target may have been destroyed during the delay.
    engine::Collider* c = c_.targetCollider.Get();
    if (!c) return;
    engine::GameObject& go = c->gameObject();
    if (auto* prop = go.GetComponent<PseudoDynamicObject>()) {
        // Comes before the body is fetched, since the switch to dynamic is what prepares the prop
        // for being pushed.
        prop->ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
        if (auto* body = prop->OwnRigidbody())
            body->AddForceAtPosition(Vector3::Up() * c_.dragVerticalSpeedComponent - TargetDirection() * ForceScale(TargetDistance()),
                                     c_.targetPoint, engine::ForceMode::VelocityChange);
        return;
    }
    if (auto* person = go.GetComponent<IRopePullable>()) {
        if (engine::Rigidbody* body = person->FallForRopePull(c_.driver_ ? c_.driver_->PlayerEntity() : nullptr))
            Push(*body, 6, 6, Vector3::Zero());
        return;
    }
    engine::Rigidbody* own = go.GetComponent<engine::Rigidbody>();
    if (own && go.Layer() == engine::LayerMask::NameToLayer("SmallDynamic")) {
        // A ragdoll bone: its hips are pulled, up to 20 levels up.
        engine::Transform* t = &go.transform();
        int level = 0;
        while (t && t->gameObject().Name() != "hips" && level < 20) {
            t = t->Parent();
            ++level;
        }
        // The top of the hierarchy was reached without hips, so nothing is pulled.
        if (!t) return;
        engine::Rigidbody* body = own;
        if (auto* hips = t->gameObject().GetComponent<engine::Rigidbody>()) {
            body = hips;
            if (auto* waker = t->gameObject().GetComponentInChildren<IRopeHeldRagdoll>()) waker->KeepDownForRopePull();
        }
        Push(*body, 6, 6, t->Position() - own->Position());
        return;
    }
    engine::Transform* parent = go.transform().Parent();
    // Searched from the parent, as the collider hit is taken for a part below the vehicle's body.
    // A car's brakes are released and a motorbike's rider thrown off before the push.
    if (engine::Rigidbody* vehicleBody = parent ? parent->gameObject().GetComponentInParent<engine::Rigidbody>() : nullptr) {
        if (auto* vehicle = vehicleBody->gameObject().GetComponent<IDrivable>(); vehicle && vehicle->GetVehicleType() == VehicleType::Car)
            for (auto* wheel : vehicleBody->gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) wheel->brakeTorque = 0;
        else if (vehicle && vehicle->GetVehicleType() == VehicleType::Motorbike)
            (void)ThrowOffRider(*vehicleBody, c_.driver_ ? c_.driver_->PlayerEntity() : nullptr);
        Push(*vehicleBody, 1.5f, 1, c_.movingTargetOffset);
    }
}

// Old velocity is cleared so that the pull alone decides the motion, and VelocityChange makes it
// independent of mass. TargetDirection points away from the shooter, so subtracting it pulls
// inward. At distance 20, ForceScale gives 20 - 4 - 1 = 15, and a multiplier of 6 makes 90; the
// scale peaks at 24 for distance 50.
void AnimationRope::Push(engine::Rigidbody& body, float directionMultiplier, float upMultiplier, const Vector3& offset) {
    body.SetVelocity(Vector3::Zero());
    const Vector3 change = Vector3::Up() * (c_.dragVerticalSpeedComponent * upMultiplier) -
                           TargetDirection() * (ForceScale(TargetDistance()) * directionMultiplier);
    body.AddForceAtPosition(change, body.Position() + offset, engine::ForceMode::VelocityChange);
}

// Rope buttons vanish at once when stamina falls short or the character aims, but return only
// after a delay. Without stats the rope counts as unaffordable.
void AnimationRope::HideShowButtons() {
    if (engine::GameObject* sprint = c_.SprintButton.Get()) sprint->SetActive(!c_.ropeIsActive && c_.animState != AnimState::WallClimb);
    const StatsManager* stats = c_.PlayerStats();
    const bool affordable = stats && stats->stamina.Current >= c_.StaminaCost;
    if (affordable && c_.animState != AnimState::MoveAim) {
        for (auto& button : c_.ShootRopeButtons) ActivateObjectWithDelay(button.Get(), c_.RopeButtonsDelay);
        return;
    }
    for (auto& button : c_.ShootRopeButtons)
        if (engine::GameObject* b = button.Get()) b->SetActive(false);
    // The next appearance must wait the full delay again.
    c_.activateTimer = 0;
}

// Must be called in each fixed step, as it counts time by its calls: one hidden button with a
// delay of 0.5 and a step of 0.02 appears after about 25.
void AnimationRope::ActivateObjectWithDelay(engine::GameObject* object, float delay) {
    if (!object || object->ActiveSelf()) return;
    if (c_.activateTimer < delay) c_.activateTimer += engine::Time::FixedDeltaTime();
    if (c_.activateTimer >= delay) {
        object->SetActive(true);
        c_.activateTimer = 0;
    }
}
