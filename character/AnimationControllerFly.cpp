// The flight side of the animation controller: super flight switched on and off by the player,
// and the glide a fast fall with room below turns into.
#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/CameraManager.h"
#include "character/AnimationController.h"
#include "character/Human.h"
#include "character/Player.h"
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
// The smallest positive float: a squared length at or above it is simply not zero, so it can be
// divided by.
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();
// Vectors shorter than 1e-5 become zero, because dividing by so small a length would give a
// meaningless direction. Callers must therefore expect a zero result.
Vector3 NormalizedOrZero(const Vector3& v) { return v.Magnitude() < 1e-5f ? Vector3::Zero() : v.Normalized(); }
bool StaticLayer(int layer) {
    // Built on the first call and kept. The test for a negative layer comes before the shift,
    // which would be undefined for it.
    static const uint32_t mask = engine::LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject"});
    return layer >= 0 && (mask & (1u << layer)) != 0;
}
}  // namespace

// Compares what the player wants with IsSuperFlying and acts only on a difference, so it can run
// every step without repeating the start or stop work. A glide is ended first, so that its camera
// mode is given back before the flight begins.
void AnimationController::ManageSuperFlying() {
    if (!UseSuperFly || !player) return;
    const bool flies = player->IsFlying();
    if (flies && gliding) SetGliding(false);
    if (flies && !IsSuperFlying) StartSuperFlying();
    if (!flies && IsSuperFlying) StopSuperFlying();
}

void AnimationController::StartSuperFlying() {
    if (rbody) rbody->SetDrag(1);
    if (auto* human = gameObject().GetComponent<Human>()) {
        if (RDCollInvulOnFly) human->SetRDCollInvul(true);
        if (RDExpInvulOnFly) human->SetRDExpInvul(true);
    }
    FlyInputsCDstart = SwitchButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
    // Set before the event is raised, so that listeners already see the flight as on;
    // StopSuperFlying clears it before its own event for the same reason.
    IsSuperFlying = true;
    StartSuperFlyEvent.Raise();
}

void AnimationController::StopSuperFlying() {
    ResetDrag();
    ResetCollisionNormal();
    if (auto* human = gameObject().GetComponent<Human>()) {
        // Protection is lifted only where the setting is still on. The two status setters below
        // cover a setting that is switched off in mid-flight.
        if (RDCollInvulOnFly) human->SetRDCollInvul(false);
        if (RDExpInvulOnFly) human->SetRDExpInvul(false);
    }
    FlyInputsCDstart = SwitchButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
    IsSuperFlying = false;
    StopSuperFlyEvent.Raise();
    engine::Transform& t = transform();
    // Keeps the heading and drops pitch and roll: a body diving at (40, 90, 0) ends upright at (0,
    // 90, 0). The rigidbody gets the same rotation so that both agree.
    t.SetRotation(Quaternion::Euler(0, t.EulerAngles().y, 0));
    if (rbody) rbody->MoveRotation(t.Rotation());
    SetCapsuleToVertical();
}

void AnimationController::SetCollisionInvulStatus(bool status) {
    RDCollInvulOnFly = status;
    // Switching the setting off in flight has to lift the protection at once, since
    // StopSuperFlying would then skip it and the body would keep it after the flight. Switching it
    // on reaches the human at the next StartSuperFlying.
    if (!status && IsSuperFlying)
        if (auto* human = gameObject().GetComponent<Human>()) human->SetRDCollInvul(false);
}

void AnimationController::SetExplosionInvulStatus(bool status) {
    RDExpInvulOnFly = status;
    // The same rule as for collisions: the flight's end will not lift a protection whose setting
    // is already off.
    if (!status && IsSuperFlying)
        if (auto* human = gameObject().GetComponent<Human>()) human->SetRDExpInvul(false);
}

float AnimationController::SwitchButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime,
                                              float CD) {
    const float now = engine::Time::GameTime();
    // The caller must store the result as its new start time. With a CD of 1 and a start of 10, a
    // call at 10.4 changes nothing and returns 10, while one at 11.2 toggles the buttons and
    // returns 11.2.
    if (now - CDstartTime < CD) return CDstartTime;
    for (auto& b : buttons)
        if (b) b->SetActive(!b->ActiveSelf());
    return now;
}

void AnimationController::AutoResetButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime,
                                                float CD) {
    // The first button stands for the whole list: if it is visible or null, nothing is restored.
    if (buttons.empty() || !buttons.front() || buttons.front()->ActiveSelf()) return;
    if (engine::Time::GameTime() - CDstartTime < CD) return;
    for (auto& b : buttons)
        if (b) b->SetActive(true);
}

void AnimationController::ResetDrag() {
    if (rbody) rbody->SetDrag(defaultDrag);
}

void AnimationController::ResetCollisionNormal() {
    collisionNormal = Vector3::Zero();
    // Makes the next FlyRootMotion count as near a wall for one pass, although the normal is
    // already zero.
    resetNearWalls = true;
}

void AnimationController::SetCapsuleToVertical() {
    // FlyRootMotion calls this on each step without sprint, so a capsule that is already upright
    // is left alone, its centre included.
    if (!capsule || capsule->Direction() == 1) return;
    capsule->SetDirection(1);
    capsule->SetCenter(Vector3(0, 1, 0));
}

void AnimationController::SetCapsuleToHorizontal() {
    if (!capsule) return;
    capsule->SetDirection(2);
    capsule->SetCenter(Vector3(0, 0.55f, 0));
}

void AnimationController::UpdatePlayerStats() {
    if (!isPlayer || !player || !player->stats) return;
    // Speeds are computed from the default values, so repeated calls do not compound. A multiplier
    // of 1.5 on the defaults 10 and 30 gives 15 forward, 7.5 sideways and backwards, and 45 in a
    // sprint.
    const float s = player->stats->GetPlayerStat(StatsList::SuperFlySpeedMult);
    if (s <= 0) return;  // no upgrade rows: the speeds keep their defaults
    SuperFlySpeed = SuperFlyDefaultSpeed * s;
    SuperFlyStrafeSpeed = SuperFlyBackwardsSpeed = SuperFlyDefaultSpeed * s * 0.5f;
    SuperFlySprintSpeed = SuperFlyDefaultSprintSpeed * s;
}

// ---------------------------------------------------------------------------------------------
// Contacts while flying: a static wall makes the flight slide along it.

void AnimationController::OnCollisionEnter(const engine::Collision& collision) {
    // Runs before the flight test because a rope flight can hit a wall without super flight.
    RopeContact(collision);
    if (!IsSuperFlying || !StaticLayer(collision.Layer())) return;
    // The impulse serves only as a direction here. A zero impulse gives a zero normal, which
    // FlyRootMotion reads as no wall.
    collisionNormal = NormalizedOrZero(collision.impulse);
}

void AnimationController::OnCollisionExit(const engine::Collision& collision) {
    if (!IsSuperFlying || !StaticLayer(collision.Layer())) return;
    // Without this the flight would go on sliding along a wall it has left.
    collisionNormal = Vector3::Zero();
}

// ---------------------------------------------------------------------------------------------
// Flight movement (the root-motion hand-over while super flying)

void AnimationController::FlyRootMotion() {
    // Works in three stages: a wanted rotation from the look point, corrections for ground, water
    // and walls, then rotation and velocity for the body. Rotation is applied even without stick
    // input; velocity is not.
    engine::Transform& t = transform();
    const float dt = engine::Time::DeltaTime();
    if (rbody) rbody->SetUseGravity(false);
    nearWallsFlying = collisionNormal.SqrMagnitude() >= 1e-10f;
    if (resetNearWalls) {
        nearWallsFlying = true;
        resetNearWalls = false;
    }
    // In the body's own axes, so the angles below are offsets from the present facing rather than
    // world headings.
    const Vector3 look = t.InverseTransformDirection(lookPos - t.Position());
    const bool stick = std::fabs(input.inputMove.x) >= 0.1f || std::fabs(input.inputMove.y) >= 0.1f;
    Quaternion turn = Quaternion::Identity();
    if (input.sprint) {
        // A sprint pitches the body about its right axis. A look point as far above as ahead gives
        // -45 degrees, nose up.
        float angle = -std::atan2(look.y, look.z) * engine::Mathf::Rad2Deg;
        // Turns by a share of the angle per step: at a dt of 0.02 the share is 0.2, so 45 degrees
        // becomes 9.
        if (input.smoothAimRotation) angle *= dt * 10;
        turn = Quaternion::AngleAxis(angle, t.Right());
    } else if (stick || animState == AnimState::FlyAim) {
        float angle = std::atan2(look.x, look.z) * engine::Mathf::Rad2Deg;
        if (input.smoothAimRotation) angle *= dt * 10;
        turn = Quaternion::AngleAxis(angle, Vector3::Up());
    }
    const Vector3 euler = (turn * t.Rotation()).EulerAngles();
    float P = euler.x;
    const float Y = euler.y;
    Vector3 d = cameraTransform ? cameraTransform->Forward() : t.Forward();
    const bool inWater = surfaceSensor && surfaceSensor->InWater();
    const bool nearGround = AnimOnGround || (surfaceSensor && (surfaceSensor->AboveWater() || inWater));
    if (nearGround) {
        // Any pitch above the cap (upward ones read near 360) flattens to it: no diving into the ground.
        P = std::min(P, MaxAngleNearTheGround);
        // Only forward input loses the downward part; flying backwards with the camera looking
        // down moves up and needs it. The vector is not normalised again, so a camera 60 degrees
        // down leaves half the forward speed.
        if (d.y < 0 && input.inputMove.y > 0) d.y = 0;
    }
    if (inWater) {
        Vector3 p = t.Position();
        // Closes 4 percent of the gap to the surface at a dt of 0.02. The clamp stops a long step
        // from overshooting.
        p.y += (surfaceSensor->CurrWaterSurfaceHeight() - p.y) * engine::Mathf::Clamp01(2 * dt);
        t.SetPosition(p);
    }
    Quaternion target;
    if (nearWallsFlying) {
        // By a wall, forward input loses its part into the wall and is brought back to full
        // length: (0.6, 0, -0.8) against a normal of (0, 0, 1) becomes (1, 0, 0). Heading straight
        // in leaves zero, so the push stops.
        turnAnimMult = -1;
        const float sqr = collisionNormal.SqrMagnitude();
        if (Vector3::Dot(d, collisionNormal) < 0 && input.inputMove.y > 0 && sqr >= kSmallestFloat)
            d = NormalizedOrZero(d - collisionNormal * (Vector3::Dot(d, collisionNormal) / sqr));
        // Only the sprint branch reads target, so a sprint by a wall holds its rotation, while
        // slower flight still turns toward Y.
        target = t.Rotation();
    } else {
        turnAnimMult = 1;
        target = Quaternion::Euler(P, Y, 0);
    }
    float speed, strafe;
    if (input.sprint) {
        speed = SuperFlySprintSpeed;
        strafe = 0;
        t.SetRotation(target);
        SetCapsuleToHorizontal();
    } else {
        speed = input.inputMove.y >= 0 ? SuperFlySpeed : SuperFlyBackwardsSpeed;
        strafe = SuperFlyStrafeSpeed;
        // Levels the body while it turns, since only the yaw is passed on.
        t.SetRotation(Quaternion::Slerp(t.Rotation(), Quaternion::Euler(0, Y, 0), dt * FlyRotationLerpMult));
        SetCapsuleToVertical();
    }
    if (!rbody) return;
    rbody->MoveRotation(t.Rotation());
    if (!stick) return;  // the drag of 1 slows the body down
    if (input.sprint) {
        // Away from the ground a sprint follows the body's nose; near it, the direction already
        // cleared of its dive.
        const Vector3 D = nearGround ? d : t.Forward();
        rbody->SetVelocity(D * (forwardAmount * speed));
    } else {
        const Vector3 right = cameraTransform ? cameraTransform->Right() : t.Right();
        rbody->SetVelocity(d * (forwardAmount * speed) + right * (strafeAmount * strafe));
    }
}

// ---------------------------------------------------------------------------------------------
// Gliding

bool AnimationController::EnoughHeightForGlide() const {
    // A glide that has begun is not ended by this test, however near the ground comes; the height
    // matters only for starting.
    if (gliding) return true;
    // Starts 0.1 above the origin so that ground level with the feet is still hit. With a height
    // of 5 the ray ends 4.9 below the body.
    const engine::Ray ray(transform().Position() + Vector3::Up() * 0.1f, Vector3::Down());
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray, MinHeightForGlide, advancedSettings.GroundLayerMask))
        if (h.collider && !h.collider->IsTrigger()) return false;
    return true;
}

void AnimationController::SetGliding(bool on) {
    CameraManager* cm = CameraManager::Instance();
    if (!on) {
        if (!gliding) return;
        // The camera is reset only if a fly mode was switched on; the rope flight shares this
        // flag.
        if (cm && flyCameraEnabled) cm->ResetCameraMode();
        flyCameraEnabled = gliding = false;
        return;
    }
    // Camera and flag change once, on entry, while the velocity below is set again on each call.
    if (!gliding) {
        if (cm && cm->Modes().count(Modes2::Type::Fly)) {
            cm->SetMode(Modes2::Type::Fly, false);
            flyCameraEnabled = true;
        }
        gliding = true;
    }
    Vector3 f = transform().Forward();
    f.y = 0;
    f = NormalizedOrZero(f) * superheroAirSpeed;
    // Forward drift plus steering, with the vertical speed untouched. Facing z with the defaults 5
    // and 10, full forward input gives 15 and no input gives 5.
    velocity.x = f.x + input.camMove.x * superheroFastAirSpeed;
    velocity.z = f.z + input.camMove.z * superheroFastAirSpeed;
}
