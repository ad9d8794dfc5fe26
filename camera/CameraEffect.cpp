/*
 * Runs timed camera shakes. Play resets the clock; PostUpdate then advances it once a frame, works
 * out the fade weights, loops or stops the effect at its end and calls OnUpdate, where each kind
 * moves or turns the camera. Turning kinds remember their last offset and take it out before
 * adding the next, so the turn does not build up. Init must have run before the camera is used,
 * since it stores the camera reference.
 */
#include "camera/CameraEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "camera/EffectManager.h"
#include "camera/SmoothRandom.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// Eased with s = t + t^2 - t^3 (full speed at the start, at rest at the end).
float EaseOut(float a, float b, float t) { return a + (b - a) * (t + t * t - t * t * t); }
// Meant for t within 0 to 1: at 0.5 the weight is 0.5 + 0.25 - 0.125 = 0.625, and at 1 it is
// exactly 1.
Vector3 EaseOut(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * (t + t * t - t * t * t); }
// Smoothstep 3t^2 - 2t^3.
float SmoothStep(float a, float b, float t) { return a + (b - a) * (t * t * (3 - 2 * t)); }
}  // namespace

// ---- Spring

void Spring::Setup(float m, float dist, float springStrength, float damp) {
    // Cleared before the mass is checked, so a refused setup also ends motion left from an earlier
    // play.
    velocity = 0;
    acceleration = 0;
    springForce = 0;
    // The finite test rejects infinity, which would pass the comparison with 0.
    valid_ = std::isfinite(m) && m > 0;
    if (!valid_) {
        engine::Log::Error("Spring: a mass of " + std::to_string(m) + " is refused; the spring stays at rest");
        mass = 0;
        distance = 0;
        springConstant = 0;
        damping = 0;
        return;
    }
    mass = m;
    distance = dist;
    springConstant = springStrength;
    damping = damp;
}

// The new velocity, not the old one, moves the distance. With mass 1, distance 1, constant 100, no
// damping and a step of 0.01, the force is -100, the velocity becomes -1 and the distance 0.99.
float Spring::Calculate(float timeStep) {
    if (!valid_) return distance;
    springForce = -springConstant * distance - damping * velocity;
    acceleration = springForce / mass;
    velocity += acceleration * timeStep;
    distance += velocity * timeStep;
    return distance;
}

// ---- CameraEffect

void CameraEffect::Init() {
    playing_ = false;
    // Makes a later Start return early, so the effect is not registered and set up a second time.
    initialized_ = true;
    EffectManager* manager = EffectManager::Instance();
    unityCamera = manager ? manager->TargetCamera() : engine::Camera::Main();
}

void CameraEffect::Start() {
    if (initialized_) return;  // made by Create
    if (EffectManager* manager = EffectManager::Instance()) manager->Register(this);
    Init();
}

void CameraEffect::Play() {
    // Must be read before playing_ is set below. OnPlay uses it to decide whether an old offset is
    // still in the view, and it is cleared again afterwards.
    replayed_ = playing_;
    timeout = 0;
    playing_ = true;
    // The inner max keeps the upper bound at 0 or more, as std::clamp needs. The result is stored,
    // so lengthening the effect later does not bring back a shortened fade.
    FadeIn = std::clamp(FadeIn, 0.0f, std::max(Length, 0.0f));
    FadeOut = std::clamp(FadeOut, 0.0f, std::max(Length, 0.0f));
    OnPlay();
    replayed_ = false;
}

void CameraEffect::Stop() {
    playing_ = false;
    OnStop();
}

void CameraEffect::Delete() {
    if (EffectManager* manager = EffectManager::Instance()) manager->Delete(this);
}

void CameraEffect::PostUpdate() {
    timeout += engine::Time::DeltaTime();
    // A length of 0 or less counts as finished and avoids the division.
    timeoutNormalized = Length > 0 ? std::clamp(timeout / Length, 0.0f, 1.0f) : 1.0f;
    fadeState = FadeState::Full;
    if (FadeIn > 0) {
        if (timeout < FadeIn) {
            fadeInNormalized = timeout / FadeIn;
            fadeState = FadeState::FadeIn;
        } else {
            fadeInNormalized = 1;
        }
    }
    if (FadeOut > 0) {
        // Tested after the fade-in, so the fade-out wins where they overlap. With Length 1 and
        // FadeOut 0.5, a timeout of 0.75 gives 0.5.
        if (timeout > Length - FadeOut) {
            fadeOutNormalized = (timeout - (Length - FadeOut)) / FadeOut;
            fadeState = FadeState::FadeOut;
        } else {
            fadeOutNormalized = 0;
        }
    }
    // When looping, playing_ is still true inside Play, so the turning kinds see a replay and keep
    // their last offset for removal.
    if (timeout > Length) {
        if (Loop) {
            Play();
        } else {
            Stop();
        }
    }
    // Also runs in the frame that stops the effect, which lets a kind apply its closing offset.
    OnUpdate();
}

// Halfway through either fade the factor is 0.375, so a value of 8 becomes 3.
float CameraEffect::Faded(float x) const {
    switch (fadeState) {
        case FadeState::FadeIn: return FadeInFactor(x);
        case FadeState::FadeOut: return FadeOutFactor(x);
        case FadeState::Full: break;
    }
    return x;
}

void CameraEffect::ApplyRotation(const Vector3& offset, Vector3& last, bool local) {
    engine::Camera* cam = Cam();
    if (!cam) {
        last = offset;
        return;
    }
    engine::Transform& t = cam->transform();
    const Vector3 angles = (local ? t.LocalRotation() : t.Rotation()).EulerAngles();
    // An angle of 10 that contains a last offset of 2 becomes 11 for a new offset of 3. The caller
    // must pass the same last and the same local flag each frame.
    const Quaternion q = Quaternion::Euler(angles - last + offset);
    if (local) {
        t.SetLocalRotation(q);
    } else {
        t.SetRotation(q);
    }
    last = offset;
}

// ---- the kinds
// The spring kinds fade their displacement d by the fade weight (0..1), so a fade scales d once:
// weighting by a fade of d itself would square it, lose its sign and break the landing's cap.

void NoiseShake::OnUpdate() {
    size = Faded(Size);
    ApplyRotation(SmoothRandom::GetVector3(Speed) * size, diff);
}

void ExplosionCFX::Init() {
    CameraEffect::Init();
    // A new spring is not valid yet and returns distance 0, so it gives no push until OnPlay sets
    // it up.
    posSpring = Spring();
}

void ExplosionCFX::OnPlay() {
    posSpring.Setup(Mass, Distance, Strength, Damping);
    const engine::Camera* cam = Cam();
    const Vector3 d = cam ? position - cam->transform().Position() : Vector3::Zero();
    // The direction is fixed when the play starts. A blast practically at the camera has no usable
    // direction, so the push is zero while the noisy turn still runs.
    v0 = d.Magnitude() < 1e-5f ? Vector3::Zero() : d.Normalized();
    if (!Replayed()) diff = Vector3::Zero();
}

void ExplosionCFX::OnUpdate() {
    const float d = posSpring.Calculate(engine::Time::DeltaTime());
    const float k = Faded(1.0f);
    size = Faded(Size);
    ApplyRotation(SmoothRandom::GetVector3(Speed) * size, diff);
    if (engine::Camera* cam = Cam()) cam->transform().SetPosition(cam->transform().Position() + v0 * (k * d));
}

void Stomp::Init() {
    CameraEffect::Init();
    spring = Spring();
}

void Stomp::OnUpdate() {
    // The spring advances even without a camera, so its motion stays in step with the effect's
    // time.
    const float d = spring.Calculate(engine::Time::DeltaTime());
    const float k = Faded(1.0f);
    if (engine::Camera* cam = Cam()) cam->transform().SetPosition(cam->transform().Position() + Vector3::Up() * (k * d));
}

void Fall::Init() {
    CameraEffect::Init();
    spring = Spring();
    // Set up as a play would be, quietly while untuned: the mass is checked again when it plays.
    if (Mass > 0) OnPlay();
}

void Fall::OnPlay() {
    frameCounter = static_cast<float>(ForceFrames);
    spring.Setup(Mass, Distance, Strength, Damping);
}

void Fall::OnUpdate() {
    // All pulses go in during the first update after a play: 3 frames of force 2 add 6 to the
    // velocity at once, whatever the frame rate.
    while (frameCounter > 0) {
        spring.AddForce(Force);
        frameCounter -= 1;
    }
    const float d = spring.Calculate(engine::Time::DeltaTime());
    const float k = Faded(1.0f);
    // An impact of 5 allows a dip of 1, and 10 or more allows 2.
    DistanceMax = 2.0f * std::clamp(ImpactVelocity / 10.0f, 0.0f, 1.0f);
    // Capped before fading, so the fade scales the capped dip. The cap leaves negative distances,
    // the upward swing, alone.
    lastDip_ = std::min(d, DistanceMax) * k;
    if (engine::Camera* cam = Cam()) cam->transform().SetPosition(cam->transform().Position() - Vector3::Up() * lastDip_);
}

void HeadMotion::OnPlay() {
    if (!Replayed()) diff = 0;
    if (const engine::Camera* cam = Cam()) origPos = cam->transform().Position();
    currPos = origPos;
}

void HeadMotion::OnUpdate() {
    engine::Camera* cam = Cam();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    size = Faded(Angle);
    // The camera's present position is read here, before SetPosition below overwrites it.
    currPos = fadeState == FadeState::FadeOut ? EaseOut(origPos, t.Position(), fadeOutNormalized) : origPos;
    const float s = std::sin(timeout * Speed);
    t.SetPosition(currPos);
    const bool sideways = Sideways();
    Vector3 angles = (sideways ? t.LocalRotation() : t.Rotation()).EulerAngles();
    (sideways ? angles.y : angles.x) += size * s - diff;
    // The line above adds just the change: a last offset of 0.4 and a new one of 1 turn the view
    // by 0.6.
    diff = size * s;
    if (sideways) {
        t.SetLocalRotation(Quaternion::Euler(angles));
    } else {
        t.SetRotation(Quaternion::Euler(angles));
    }
}

void FireKick::OnPlay() {
    if (!Replayed()) diff = 0;
    KickTime = std::clamp(KickTime, 0.0f, std::max(Length, 0.0f));
}

void FireKick::OnUpdate() {
    float a;
    // With a KickTime of 0 this branch is not taken, so the division is never by zero.
    if (timeout < KickTime) {
        a = EaseOut(0, KickAngle, timeout / KickTime);
    } else {
        // With Length 1 and KickTime 0.2 the span is 0.8, so at 0.6 half of KickAngle is left.
        const float span = Length - KickTime;
        // Clamped, so the frame that ends the kick hands the view back whole.
        a = SmoothStep(KickAngle, 0, span > 0 ? std::clamp((timeout - KickTime) / span, 0.0f, 1.0f) : 1.0f);
    }
    if (engine::Camera* cam = Cam()) {
        engine::Transform& t = cam->transform();
        Vector3 angles = t.Rotation().EulerAngles();
        // Up is negative pitch and diff holds the negated last kick: going from 2 to 3 turns -2
        // into -2 + 2 - 3 = -3.
        angles.x = angles.x - diff - a;
        t.SetRotation(Quaternion::Euler(angles));
    }
    diff = -a;
}
