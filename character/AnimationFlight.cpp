/*
 * Runs powered flight and gliding on the controller data held in c_, which it shares with the
 * locomotion code. ManageSuperFlying compares the driver's flight state with IsSuperFlying and
 * runs the start or stop steps when they differ. During flight the contact handlers store a wall
 * normal, and FlyRootMotion reads it when it turns the body, sets the capsule and writes the
 * velocity. FlyRootMotion also needs the forward and strafe amounts computed beforehand. Gliding
 * is a separate mode that steers the horizontal velocity and borrows the fly camera.
 */
#include "character/AnimationFlight.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/CameraManager.h"
#include "character/AnimationControllerData.h"
#include "character/StatsList.h"
#include "character/StatsManager.h"
#include "character/WaterSensor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// Compared with >=, this lets through any squared length above zero, which is enough to keep the
// wall projection from dividing by zero.
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();
Vector3 NormalizedOrZero(const Vector3& v) { return v.Magnitude() < 1e-5f ? Vector3::Zero() : v.Normalized(); }
bool StaticLayer(int layer) {
    static const uint32_t mask = engine::LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject"});
    // A negative layer is rejected first, because shifting by a negative count is undefined.
    return layer >= 0 && (mask & (1u << layer)) != 0;
}
}  // namespace

// Acts only on a difference between the two flags, so repeated calls are harmless. A running glide
// ends before flight starts, which hands back the camera mode it took.
void AnimationFlight::ManageSuperFlying() {
    if (!c_.UseSuperFly || !c_.driver_) return;
    const bool flies = c_.driver_->IsFlying();
    if (flies && c_.gliding) SetGliding(false);
    if (flies && !c_.IsSuperFlying) StartSuperFlying();
    if (!flies && c_.IsSuperFlying) StopSuperFlying();
}

void AnimationFlight::StartSuperFlying() {
    // FlyRootMotion stops writing velocity when the stick is released and relies on this drag to
    // bring the body to rest.
    if (c_.rbody) c_.rbody->SetDrag(1);
    if (auto* human = c_.Body()) {
        if (c_.RDCollInvulOnFly) human->SetRDCollInvul(true);
        if (c_.RDExpInvulOnFly) human->SetRDExpInvul(true);
    }
    c_.FlyInputsCDstart = SwitchButtonsState(c_.FlyInputs, c_.FlyInputsCDstart, c_.FlyInputsCD);
    c_.IsSuperFlying = true;
    c_.StartSuperFlyEvent.Raise();
}

void AnimationFlight::StopSuperFlying() {
    ResetDrag();
    ResetCollisionNormal();
    if (auto* human = c_.Body()) {
        if (c_.RDCollInvulOnFly) human->SetRDCollInvul(false);
        if (c_.RDExpInvulOnFly) human->SetRDExpInvul(false);
    }
    c_.FlyInputsCDstart = SwitchButtonsState(c_.FlyInputs, c_.FlyInputsCDstart, c_.FlyInputsCD);
    c_.IsSuperFlying = false;
    c_.StopSuperFlyEvent.Raise();
    engine::Transform& t = c_.transform();
    // Keeps only the heading: a body pitched 40 degrees at yaw 120 ends upright at yaw 120. The
    // rigidbody gets the same rotation so the two agree.
    t.SetRotation(Quaternion::Euler(0, t.EulerAngles().y, 0));
    if (c_.rbody) c_.rbody->MoveRotation(t.Rotation());
    SetCapsuleToVertical();
}

void AnimationFlight::SetCollisionInvulStatus(bool status) {
    c_.RDCollInvulOnFly = status;
    // StopSuperFlying clears the invulnerability only while this option is on, so switching the
    // option off in mid-flight must clear it here or it would stay set. Switching it on waits for
    // the next start.
    if (!status && c_.IsSuperFlying)
        if (auto* human = c_.Body()) human->SetRDCollInvul(false);
}

void AnimationFlight::SetExplosionInvulStatus(bool status) {
    c_.RDExpInvulOnFly = status;
    if (!status && c_.IsSuperFlying)
        if (auto* human = c_.Body()) human->SetRDExpInvul(false);
}

// Flips the buttons and returns the new cooldown start, which the caller must store. With a start
// of 10 and a cooldown of 2, a call at 11 changes nothing and returns 10; a call at 12 flips them
// and returns 12.
float AnimationFlight::SwitchButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime,
                                              float CD) {
    const float now = engine::Time::GameTime();
    if (now - CDstartTime < CD) return CDstartTime;
    for (auto& b : buttons)
        if (b) b->SetActive(!b->ActiveSelf());
    return now;
}

void AnimationFlight::AutoResetButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime,
                                                float CD) {
    // The first button stands for the whole group: if it is active or null, nothing is restored.
    if (buttons.empty() || !buttons.front() || buttons.front()->ActiveSelf()) return;
    if (engine::Time::GameTime() - CDstartTime < CD) return;
    for (auto& b : buttons)
        if (b) b->SetActive(true);
}

void AnimationFlight::ResetDrag() {
    if (c_.rbody) c_.rbody->SetDrag(c_.defaultDrag);
}

void AnimationFlight::ResetCollisionNormal() {
    c_.collisionNormal = Vector3::Zero();
    // Makes the next FlyRootMotion count as near a wall for one pass, even though the normal is
    // now zero.
    c_.resetNearWalls = true;
}

void AnimationFlight::SetCapsuleToVertical() {
    // An upright capsule is left untouched, so the centre that ScaleCapsule has been easing is not
    // overwritten.
    if (!c_.capsule || c_.capsule->Direction() == 1) return;
    c_.capsule->SetDirection(1);
    c_.capsule->SetCenter(Vector3(0, 1, 0));
}

void AnimationFlight::SetCapsuleToHorizontal() {
    if (!c_.capsule) return;
    c_.capsule->SetDirection(2);
    c_.capsule->SetCenter(Vector3(0, 0.55f, 0));
}

void AnimationFlight::UpdateSpeeds() {
    StatsManager* stats = c_.isPlayer ? c_.PlayerStats() : nullptr;
    if (!stats) return;
    const float s = stats->GetPlayerStat(StatsList::SuperFlySpeedMult);
    if (s <= 0) return;  // no upgrade rows: the speeds keep their defaults
    c_.SuperFlySpeed = c_.SuperFlyDefaultSpeed * s;
    // With a default speed of 20 and a multiplier of 1.5, forward flight is 30 while strafing and
    // backward flight are 15.
    c_.SuperFlyStrafeSpeed = c_.SuperFlyBackwardsSpeed = c_.SuperFlyDefaultSpeed * s * 0.5f;
    c_.SuperFlySprintSpeed = c_.SuperFlyDefaultSprintSpeed * s;
}

// ---------------------------------------------------------------------------------------------
// Contacts while flying: a static wall makes the flight slide along it.

void AnimationFlight::ContactEnter(const engine::Collision& collision) {
    if (!c_.IsSuperFlying || !StaticLayer(collision.Layer())) return;
    c_.collisionNormal = NormalizedOrZero(collision.impulse);
}

void AnimationFlight::ContactExit(const engine::Collision& collision) {
    if (!c_.IsSuperFlying || !StaticLayer(collision.Layer())) return;
    c_.collisionNormal = Vector3::Zero();
}

// ---------------------------------------------------------------------------------------------
// Flight movement (the root-motion hand-over while super flying)

void AnimationFlight::FlyRootMotion() {
    engine::Transform& t = c_.transform();
    const float dt = engine::Time::DeltaTime();
    // HandleAirborneVelocities can turn gravity back on, so it is switched off here on each call.
    if (c_.rbody) c_.rbody->SetUseGravity(false);
    c_.nearWallsFlying = c_.collisionNormal.SqrMagnitude() >= 1e-10f;
    if (c_.resetNearWalls) {
        c_.nearWallsFlying = true;
        c_.resetNearWalls = false;
    }
    const Vector3 look = t.InverseTransformDirection(c_.lookPos - t.Position());
    const bool stick = std::fabs(c_.input.inputMove.x) >= 0.1f || std::fabs(c_.input.inputMove.y) >= 0.1f;
    Quaternion turn = Quaternion::Identity();
    if (c_.input.sprint) {
        // Sprinting pitches the body towards the look point. A target at local (0, 1, 1) gives -45
        // degrees, nose up; with smoothing and a 0.02 s step only -9 of that is applied.
        float angle = -std::atan2(look.y, look.z) * engine::Mathf::Rad2Deg;
        if (c_.input.smoothAimRotation) angle *= dt * 10;
        turn = Quaternion::AngleAxis(angle, t.Right());
    } else if (stick || c_.animState == AnimState::FlyAim) {
        float angle = std::atan2(look.x, look.z) * engine::Mathf::Rad2Deg;
        if (c_.input.smoothAimRotation) angle *= dt * 10;
        turn = Quaternion::AngleAxis(angle, Vector3::Up());
    }
    const Vector3 euler = (turn * t.Rotation()).EulerAngles();
    float P = euler.x;
    const float Y = euler.y;
    Vector3 d = c_.cameraTransform ? c_.cameraTransform->Forward() : t.Forward();
    const bool inWater = c_.surfaceSensor && c_.surfaceSensor->InWater();
    const bool nearGround = c_.AnimOnGround || (c_.surfaceSensor && (c_.surfaceSensor->AboveWater() || inWater));
    if (nearGround) {
        // Any pitch above the cap (upward ones read near 360) flattens to it: no diving into the ground.
        P = std::min(P, c_.MaxAngleNearTheGround);
        // Pushing forward while looking down moves level near the ground or water. The vector is
        // not renormalised, so (0, -0.6, 0.8) becomes (0, 0, 0.8) and travel slows.
        if (d.y < 0 && c_.input.inputMove.y > 0) d.y = 0;
    }
    if (inWater) {
        Vector3 p = t.Position();
        // Eases the body to the water surface, closing 4% of the gap in a 0.02 s step. The clamp
        // prevents overshoot on long frames.
        p.y += (c_.surfaceSensor->CurrWaterSurfaceHeight() - p.y) * engine::Mathf::Clamp01(2 * dt);
        t.SetPosition(p);
    }
    Quaternion target;
    if (c_.nearWallsFlying) {
        c_.turnAnimMult = -1;
        const float sqr = c_.collisionNormal.SqrMagnitude();
        // Removes the part of the direction that points into the wall. With d (0.6, 0, 0.8) and
        // normal (0, 0, -1) the dot is -0.8, leaving (0.6, 0, 0), normalised to (1, 0, 0).
        if (Vector3::Dot(d, c_.collisionNormal) < 0 && c_.input.inputMove.y > 0 && sqr >= kSmallestFloat)
            d = NormalizedOrZero(d - c_.collisionNormal * (Vector3::Dot(d, c_.collisionNormal) / sqr));
        target = t.Rotation();
    } else {
        c_.turnAnimMult = 1;
        target = Quaternion::Euler(P, Y, 0);
    }
    float speed, strafe;
    if (c_.input.sprint) {
        speed = c_.SuperFlySprintSpeed;
        strafe = 0;
        t.SetRotation(target);
        SetCapsuleToHorizontal();
    } else {
        speed = c_.input.inputMove.y >= 0 ? c_.SuperFlySpeed : c_.SuperFlyBackwardsSpeed;
        strafe = c_.SuperFlyStrafeSpeed;
        // Without sprint the pitch is dropped and the body eases upright towards the new yaw; the
        // computed target is used only by sprinting.
        t.SetRotation(Quaternion::Slerp(t.Rotation(), Quaternion::Euler(0, Y, 0), dt * c_.FlyRotationLerpMult));
        SetCapsuleToVertical();
    }
    if (!c_.rbody) return;
    c_.rbody->MoveRotation(t.Rotation());
    if (!stick) return;  // the drag of 1 slows the body down
    if (c_.input.sprint) {
        // Near the ground the flattened camera direction replaces the body's nose, which may still
        // point down.
        const Vector3 D = nearGround ? d : t.Forward();
        c_.rbody->SetVelocity(D * (c_.forwardAmount * speed));
    } else {
        const Vector3 right = c_.cameraTransform ? c_.cameraTransform->Right() : t.Right();
        c_.rbody->SetVelocity(d * (c_.forwardAmount * speed) + right * (c_.strafeAmount * strafe));
    }
}

// ---------------------------------------------------------------------------------------------
// Gliding

bool AnimationFlight::EnoughHeightForGlide() const {
    // A running glide is not measured again, so coming close to the ground does not end it here; a
    // slower fall or landing does.
    if (c_.gliding) return true;
    const engine::Ray ray(c_.transform().Position() + Vector3::Up() * 0.1f, Vector3::Down());
    // All hits are examined, because a trigger volume above the ground must not count as ground or
    // hide it.
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray, c_.MinHeightForGlide, c_.advancedSettings.GroundLayerMask))
        if (h.collider && !h.collider->IsTrigger()) return false;
    return true;
}

void AnimationFlight::SetGliding(bool on) {
    CameraManager* cm = CameraManager::Instance();
    if (!on) {
        if (!c_.gliding) return;
        // The camera is reset only if this glide had switched it, so a mode set elsewhere
        // survives.
        if (cm && c_.flyCameraEnabled) cm->ResetCameraMode();
        c_.flyCameraEnabled = c_.gliding = false;
        return;
    }
    if (!c_.gliding) {
        if (cm && cm->Modes().count(Modes2::Type::Fly)) {
            cm->SetMode(Modes2::Type::Fly, false);
            c_.flyCameraEnabled = true;
        }
        c_.gliding = true;
    }
    // Runs on each call while gliding, so steering follows the current heading and input.
    // Flattening first keeps the glide speed independent of pitch; the vertical velocity is left
    // alone.
    Vector3 f = c_.transform().Forward();
    f.y = 0;
    f = NormalizedOrZero(f) * c_.superheroAirSpeed;
    c_.velocity.x = f.x + c_.input.camMove.x * c_.superheroFastAirSpeed;
    c_.velocity.z = f.z + c_.input.camMove.z * c_.superheroFastAirSpeed;
}
