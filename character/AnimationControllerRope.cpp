// The rope side of the animation controller: a shot at a climbable wall flies the body there; a
// shot at something draggable pulls it toward the body.
#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationController.h"
#include "character/AnimatorParameters.h"
#include "character/Human.h"
#include "character/Player.h"
#include "character/Ragdoll.h"
#include "character/StatsManager.h"
#include "city/HumanoidStatusNPC.h"
#include "common/Drivable.h"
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

namespace {
void RopeSound(const Vector3& at) {
    if (PointSoundManager::IsInitialized()) PointSoundManager::Instance()->PlaySoundAtPoint(at, TypeOfSound::RopeShoot);
}
// The range test keeps the shift defined: a 32-bit mask has no bit for layer 32 or above.
bool InMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }
constexpr float kMaxReachFactor = 10;  // a ray straight up or down reaches ten times the horizontal reach
}  // namespace

// Expects the up component of a unit direction, the sine of its elevation. Dividing by the cosine
// lengthens steep rays so that the horizontal reach stays the same: for 100 and a dot of 0.6 the
// cosine is 0.8 and the length 125. Straight up, the cosine is held at 0.1 and the length at 1000.
float AnimationController::RopeReach(float directionDotUp, float maxXZ) {
    // Rounding can put the dot just past 1, and straight up cos is 0: both would make the length
    // NaN or infinite, and a NaN would reach the body's position through the target point.
    const float d = std::clamp(directionDotUp, -1.0f, 1.0f);
    const float c = std::cos(std::asin(d));
    return std::min(maxXZ / std::max(c, 1.0f / kMaxReachFactor), maxXZ * kMaxReachFactor);
}

Vector3 AnimationController::TargetDirection() const {
    const Vector3 d = targetPoint - (rbody ? rbody->Position() : transform().Position());
    // Zero when the body is already at the target, so callers that need a facing must test for it.
    return d.Magnitude() < 1e-5f ? Vector3::Zero() : d.Normalized();
}

float AnimationController::TargetDistance() const {
    return Vector3::Distance(targetPoint, rbody ? rbody->Position() : transform().Position());
}

bool AnimationController::RopeAnimationsFinished() const {
    // Without an animator there is nothing to wait for; answering false would block each shot.
    if (!MainAnimator) return true;
    const auto info = MainAnimator->GetCurrentAnimatorStateInfo(BaseLayer);
    return !info.IsName("RopeDrag") && !info.IsName("Fail");
}

// The per-step driver of the rope: it restores camera and buttons, accepts a new shot, then runs
// the stage that ropeState names. A shot accepted here is fired in the same call, because an idle
// rope is in the Default state.
void AnimationController::HandleRopeStage() {
    if (!gliding && CharacterModel) CharacterModel->transform().SetLocalRotation(Quaternion::Identity());
    // Begin stages refuse to start from a state other than Default, so a rope switched off
    // elsewhere must not leave an old stage behind.
    if (!ropeIsActive) ropeState = RopeShootState::Default;
    // Gives the fly camera back once the body stands or hangs. A glide keeps it, since SetGliding
    // returns it itself.
    if (flyCameraEnabled && !gliding && (AnimOnGround || animState == AnimState::WallClimb)) {
        if (CameraManager* cm = CameraManager::Instance()) {
            cm->ResetCameraMode();
            if (hasWall)
                if (CameraMode* mode = cm->GetCurrentCameraMode()) mode->SetCameraConfigMode("WallClimb");
        }
        flyCameraEnabled = false;
    }
    HideShowButtons();
    const float now = engine::Time::GameTime();
    // Only tests the cooldown; the stamp is set in ShootRopeAlong, once the shot is really fired.
    if (input.shootRope && now - cooldownStartTime > cooldownTime && !ropeIsActive) {
        if (animState == AnimState::WallClimb) JumpOffTheWall();
        ropeIsActive = true;
    }
    if (!ropeIsActive) return;
    switch (ropeState) {
        case RopeShootState::FlyStarting: RopeFlyStart(); break;
        case RopeShootState::DragStarting: Drag(); break;
        case RopeShootState::Flying: RopeFlying(); break;
        case RopeShootState::Default:
            if (input.shootRope) ShootRope();
            break;
    }
}

void AnimationController::ShootRope() {
    if (ScriptedRopeRay) return ShootRopeAlong(*ScriptedRopeRay);
    CameraManager* cm = CameraManager::Instance();
    const IAimTarget* tm = Services::Current().aim.Get();
    // No camera means no ray. The rope has to be released here, or CanShootInCurrentState would go
    // on refusing and HandleRopeStage would accept no new shot.
    if (!cm || !cm->UnityCamera) {
        ropeState = RopeShootState::Default;
        ropeIsActive = false;
        return;
    }
    const Vector3 aim = tm ? tm->RopeAimPosition() : Vector3::Zero();
    ShootRopeAlong(cm->UnityCamera->ScreenPointToRay(aim));
}

void AnimationController::ShootRopeAlong(const engine::Ray& ray) {
    auto done = [this] {
        ropeState = RopeShootState::Default;
        ropeIsActive = false;
    };
    // Tested before the cooldown is stamped, so a shot refused for a running animation costs no
    // waiting time.
    if (!RopeAnimationsFinished()) return done();
    const float now = engine::Time::GameTime();
    if (now - cooldownStartTime <= cooldownTime) return;
    cooldownStartTime = now;
    const float reach = RopeReach(Vector3::Dot(ray.direction, Vector3::Up()), maxRopeXZDistance);
    auto hits = engine::Physics::RaycastAll(ray, reach, WallsLayerMask | DragLayerMask | DoNotShootThroughThisLayerMask);
    // The loop relies on nearest first: a blocking layer must stop what lies behind it, not what
    // lies in front.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    Vector3 flat(ray.direction.x, 0, ray.direction.z);
    // The body turns to the shot's heading only. A ray straight up or down has none and leaves the
    // facing as it was.
    if (rbody && flat.Magnitude() >= 1e-5f) rbody->transform().SetRotation(Quaternion::LookRotation(flat.Normalized()));
    for (const engine::RaycastHit& h : hits) {
        engine::Collider* c = h.collider.Get();
        if (!c) continue;
        const int layer = c->gameObject().Layer();
        if (InMask(layer, DoNotShootThroughThisLayerMask)) break;
        // The player's own colliders and anything closer than 1 are passed over, and the search
        // goes on behind them.
        if (c->gameObject().CompareTag("Player") || h.distance < 1.0f) continue;
        // A wall that fails one of these tests may still be draggable; if not, the next hit is
        // tried.
        if (!IsSuperFlying && InMask(layer, WallsLayerMask) && IsClimbAngle(h.normal) && EnableClimbWalls) {
            targetPoint = h.point - targetOffset;  // one below the hit, so that the hands reach it
            targetNormal = h.normal;
            targetCollider = h.collider;
            // The rope's end goes to the real hit while the body aims for targetPoint: with the
            // default offset, a hit at height 12 brings the body to 11.
            if (rope) rope->ShootTarget(h.point, ropeExpandTime, ropeStraighteningTime, false);
            BeginRopeFlyStage();
            RopeSound(transform().Position());
            return;
        }
        if (InMask(layer, DragLayerMask) && animState != AnimState::WallClimb && !gliding) {
            targetPoint = h.point;
            targetNormal = h.normal;
            targetCollider = h.collider;
            // Stored relative to the target, so the rope's end can follow it while it moves. Drag
            // uses the same offset again for vehicles.
            movingTargetOffset = h.point - c->transform().Position();
            RopeSound(transform().Position());
            if (rope) rope->ShootMovingTarget(&c->transform(), movingTargetOffset, ropeExpandTime, ropeStraighteningTime, false);
            BeginDragStage();
            return;
        }
    }
    // Reached when nothing usable was hit or the ray was blocked. The cooldown is spent, but no
    // stamina, which is charged only when a stage begins.
    RopeSound(transform().Position());
    if (rope) rope->ShootFail(ray.direction, reach, ropeExpandTime, ropeStraighteningTime, false);
    if ((AnimOnGround || IsSuperFlying) && MainAnimator) MainAnimator->SetTrigger(P::RopeFailHash);
    done();
}

void AnimationController::BeginRopeFlyStage() {
    // Keeps a stage that is already running from being restarted and charged for twice.
    if (ropeState != RopeShootState::Default) return;
    if (rbody) rbody->SetUseGravity(false);
    if (player && player->stats) player->stats->stamina.Change(-StaminaCost);
    startTime = engine::Time::GameTime();
    ropeState = RopeShootState::FlyStarting;
    if (MainAnimator) MainAnimator->SetTrigger(P::ShootRopeFlyHash);
    if (AnimOnGround) {  // a hop off the ground
        velocity.y = 10;
        // RopeFlying cancels the flight while AnimOnGround is true, so it is dropped together with
        // the hop.
        AnimOnGround = false;
        JumpEvent.Raise();
    }
}

// Unlike the flight stage, this one leaves gravity and the body's motion alone: only the target
// will move, once dragDelay has passed in Drag.
void AnimationController::BeginDragStage() {
    if (ropeState != RopeShootState::Default) return;
    if (player && player->stats) player->stats->stamina.Change(-StaminaCost);
    startTime = engine::Time::GameTime();
    ropeState = RopeShootState::DragStarting;
    if (MainAnimator) MainAnimator->SetTrigger(P::ShootRopeDragHash);
}

void AnimationController::RopeFlyStart() {
    if (engine::Time::GameTime() - startTime <= flyStartDelay) return;
    // With a wall already at hand no flight is needed and the body hangs at once. The flight
    // trigger is cleared so that it cannot fire later.
    if (hasWall) {
        if (MainAnimator) MainAnimator->ResetTrigger(P::ShootRopeFlyHash);
        animState = AnimState::WallClimb;
        ropeIsActive = false;
        ropeState = RopeShootState::Default;
        if (rope) rope->Disable();
        return;
    }
    // Old motion, the hop included, is cleared so that the impulse alone sets the course. An
    // impulse of 1000 gives a mass of 50 a speed of 20.
    velocity = Vector3::Zero();
    if (rbody) rbody->SetVelocity(Vector3::Zero());
    if (CameraManager* cm = CameraManager::Instance(); cm && cm->Modes().count(Modes2::Type::Fly)) {
        cm->SetMode(Modes2::Type::Fly, true);
        flyCameraEnabled = true;
    }
    if (rbody) rbody->AddForce(TargetDirection() * ropeStartForce, engine::ForceMode::Impulse);
    ropeState = RopeShootState::Flying;
}

void AnimationController::RopeFlying() {
    if (!rbody) return;
    engine::Transform& body = rbody->transform();
    const Vector3 dir = TargetDirection();
    // A zero direction has no facing, so the last rotation is kept.
    if (dir != Vector3::Zero()) body.SetRotation(Quaternion::LookRotation(dir));
    rbody->AddForce(dir * ropeForce);
    if (auto* weapons = gameObject().GetComponentInChildren<IWeaponHolder>()) weapons->ActivateFists();
    if (std::fabs(body.Position().y - targetPoint.y) < 0.5f && std::fabs(rbody->Velocity().y) > 0) velocity.y = 0;
    // Tested before arrival: ground, a wall or a jump ends the flight where it is, without moving
    // the body to the target.
    if (AnimOnGround || hasWall || input.jump) {
        RopeFlyCancel();
    } else if (TargetDistance() < rbody->Velocity().Magnitude() * engine::Time::DeltaTime() * 10) {
        // The arrival distance is ten steps of travel, so a fast body does not jump past its
        // target: at speed 20 and a dt of 0.02 it is 4.
        RopeFlyFinish();
    } else if (input.shootRope && engine::Time::GameTime() - cooldownStartTime > cooldownTime) {
        // A new shot from mid-flight needs the Default state, or BeginRopeFlyStage and
        // BeginDragStage would turn it away. ropeIsActive stays true for it.
        ropeState = RopeShootState::Default;
        ShootRope();
    }
}

// Levels the body and releases the rope but leaves its velocity alone, so it carries its momentum
// on. RopeFlyFinish stops it instead.
void AnimationController::RopeFlyCancel() {
    engine::Transform& t = transform();
    Vector3 f = t.Forward();
    f.y = 0;
    if (f.Magnitude() >= 1e-5f) t.SetRotation(Quaternion::LookRotation(f.Normalized()));
    ropeState = RopeShootState::Default;
    ropeIsActive = false;
    if (rope) rope->Disable();
}

void AnimationController::RopeFlyFinish() {
    velocity = Vector3::Zero();
    // The state is settled before the rigidbody test, so the rope stage ends even for a body
    // without one.
    ropeState = RopeShootState::Default;
    animState = AnimState::WallClimb;
    ropeIsActive = false;
    if (rope) rope->Disable();
    if (!rbody) return;
    rbody->SetVelocity(Vector3::Zero());
    engine::Transform& body = rbody->transform();
    // Half a unit out from the surface, turned to face it. A target of (0, 11, 10) with normal (0,
    // 0, -1) puts the body at (0, 11, 9.5), looking along positive z.
    body.SetPosition(targetPoint + targetNormal * 0.5f);
    if (targetNormal != Vector3::Zero()) body.SetRotation(Quaternion::LookRotation(-targetNormal, Vector3::Up()));
}

void AnimationController::RopeContact(const engine::Collision& collision) {
    if (ropeState != RopeShootState::Flying || !InMask(collision.Layer(), WallsLayerMask) || collision.contacts.empty()) return;
    // The touched point replaces the aimed one, so the body hangs where it really met a wall; a
    // surface that cannot be climbed cancels the flight. The test above also ensures that front()
    // has a contact to return.
    targetPoint = collision.contacts.front().point;
    targetNormal = collision.contacts.front().normal;
    if (IsClimbAngle(targetNormal)) RopeFlyFinish();
    else RopeFlyCancel();
}

void AnimationController::Drag() {
    // Once the delay is over, the target is matched against one kind after another, from props to
    // vehicles, and the first match decides how it is pulled.
    if (engine::Time::GameTime() - startTime <= dragDelay) return;
    // Released before the target is looked at, so that each early return below leaves the rope
    // idle.
    ropeIsActive = false;
    ropeState = RopeShootState::Default;
    if (rope) rope->Decrease();
    engine::Collider* c = targetCollider.Get();
    if (!c) return;
    engine::GameObject& go = c->gameObject();
    if (auto* prop = go.GetComponent<PseudoDynamicObject>()) {
        // Must come before OwnRigidbody, whose body takes the pull. TargetDirection points away
        // from the player, so subtracting it brings the prop closer.
        prop->ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
        if (auto* body = prop->OwnRigidbody())
            body->AddForceAtPosition(Vector3::Up() * dragVerticalSpeedComponent - TargetDirection() * ForceScale(TargetDistance()),
                                     targetPoint, engine::ForceMode::VelocityChange);
        return;
    }
    if (auto* human = go.GetComponent<Human>()) {
        // The ragdoll is asked for only after the switch, and the first rigidbody found in it
        // takes the push.
        human->ReplaceOnRagdoll(true, false);
        if (engine::GameObject* ragdoll = human->GetCurrentRagdoll()) {
            auto bodies = ragdoll->GetComponentsInChildren<engine::Rigidbody>();
            if (!bodies.empty()) Push(*bodies.front(), 6, 6, Vector3::Zero());
        }
        return;
    }
    if (auto* npc = go.GetComponent<HumanoidStatusNPC>()) {
        // An NPC that cannot become a ragdoll is left untouched, although the shot has been paid
        // for.
        if (!npc->Ragdollable) return;
        npc->TurnOn(player.Get());
        engine::GameObject* ragdoll = nullptr;
        npc->ReplaceOnRagdoll(true, ragdoll);
        if (engine::Transform* hips = npc->GetRagdollHips())
            if (auto* body = hips->gameObject().GetComponent<engine::Rigidbody>()) Push(*body, 6, 6, Vector3::Zero());
        return;
    }
    engine::Rigidbody* own = go.GetComponent<engine::Rigidbody>();
    if (own && go.Layer() == engine::LayerMask::NameToLayer("SmallDynamic")) {
        // A ragdoll bone: its hips are pulled, up to 20 levels up.
        engine::Transform* t = &go.transform();
        int level = 0;
        // Stops at the hips, above the root, or after 20 levels. A null t means that the root was
        // passed without finding hips, and nothing is pushed.
        while (t && t->gameObject().Name() != "hips" && level < 20) {
            t = t->Parent();
            ++level;
        }
        if (!t) return;
        // The bone's own body is the fallback when the object reached has no rigidbody.
        engine::Rigidbody* body = own;
        if (auto* hips = t->gameObject().GetComponent<engine::Rigidbody>()) {
            body = hips;
            if (auto* waker = t->gameObject().GetComponentInChildren<RagdollWakeUper>())
                if (waker->CurrentState != RagdollState::Ragdolled) waker->SetRagdollWakeUpStatus(false);
        }
        Push(*body, 6, 6, t->Position() - own->Position());
        return;
    }
    // The search starts at the parent, so a collider without one is left alone.
    engine::Transform* parent = go.transform().Parent();
    if (engine::Rigidbody* vehicleBody = parent ? parent->gameObject().GetComponentInParent<engine::Rigidbody>() : nullptr) {
        // Brakes are released first, so that the wheels do not hold the car against the pull.
        if (auto* vehicle = vehicleBody->gameObject().GetComponent<IDrivable>(); vehicle && vehicle->GetVehicleType() == VehicleType::Car)
            for (auto* wheel : vehicleBody->gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) wheel->brakeTorque = 0;
        // Far gentler than the 6 used for ragdolls, and applied away from the body's position, so
        // the pull can also spin the vehicle.
        Push(*vehicleBody, 1.5f, 1, movingTargetOffset);
    }
}

void AnimationController::Push(engine::Rigidbody& body, float directionMultiplier, float upMultiplier, const Vector3& offset) {
    // Clearing the old speed makes the result depend on the pull alone, and VelocityChange ignores
    // mass. With the default vertical component of 5, an upMultiplier of 6 lifts at 30 and one of
    // 1 at 5.
    body.SetVelocity(Vector3::Zero());
    const Vector3 change = Vector3::Up() * (dragVerticalSpeedComponent * upMultiplier) -
                           TargetDirection() * (ForceScale(TargetDistance()) * directionMultiplier);
    body.AddForceAtPosition(change, body.Position() + offset, engine::ForceMode::VelocityChange);
}

void AnimationController::OnWallAttached() {
    ropeState = RopeShootState::Default;
    if (rope) rope->Disable();
}

void AnimationController::HideShowButtons() {
    if (engine::GameObject* sprint = SprintButton.Get()) sprint->SetActive(!ropeIsActive && animState != AnimState::WallClimb);
    // A body without a player or stats cannot pay, so its rope buttons stay hidden.
    const bool affordable = player && player->stats && player->stats->stamina.Current >= StaminaCost;
    if (affordable && animState != AnimState::MoveAim) {
        for (auto& button : ShootRopeButtons) ActivateObjectWithDelay(button.Get(), RopeButtonsDelay);
        return;
    }
    for (auto& button : ShootRopeButtons)
        if (engine::GameObject* b = button.Get()) b->SetActive(false);
    // The next time the buttons may appear, the full delay runs again.
    activateTimer = 0;
}

void AnimationController::ActivateObjectWithDelay(engine::GameObject* object, float delay) {
    // One timer serves all the buttons. Showing one sets it back to zero, so the next hidden
    // button has to wait anew and they appear one after another. Visible buttons return here and
    // do not advance it.
    if (!object || object->ActiveSelf()) return;
    if (activateTimer < delay) activateTimer += engine::Time::FixedDeltaTime();
    if (activateTimer >= delay) {
        object->SetActive(true);
        activateTimer = 0;
    }
}
