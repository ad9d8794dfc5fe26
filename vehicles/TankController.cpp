/*
 * Turns the player's throttle and steering into motor, brake and turning torque for a tracked
 * body, and poses its drawn wheels, gears, track bones and textures from the wheel colliders. The
 * body checks its track lists in Awake; Init reads that verdict and copies the lists into the
 * pooled controller, or empties them when refused. Each physics step drives and brakes with the
 * inputs stored by the step before, then reads new ones. Update does the drawing, advancing the
 * rotation angles that the gears and textures share. DeInit brakes the wheels and gives back what
 * Init took.
 */
#include "vehicles/TankController.h"

#include <algorithm>
#include <cmath>

#include "character/BaseStatusNPC.h"
#include "character/StatsManager.h"
#include "controls/Controls.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {
using Wheels = std::vector<Ref<WheelCollider>>;
using Transforms = std::vector<Ref<Transform>>;

// Five wheels give index 2, three give index 1. This wheel's angle stands for the whole side, so
// all drawn parts of a track turn together.
size_t Middle(const Wheels& side) { return side.size() / 2; }
// An index past the end reads as 0, so an empty rotation list means no spin rather than a bad
// access.
float At(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; }

// Returns the first problem found, or an empty string for a usable side.
std::string SideProblem(const char* side, const Wheels& colliders, const Transforms& wheels, const Transforms& gears, const Transforms& bones) {
    const size_t n = colliders.size();
    if (n < static_cast<size_t>(DrivableTank::MinWheelsPerTrack))
        return std::string("the ") + side + " track has " + std::to_string(n) + " wheel colliders, it needs at least 3";
    // Fewer drawn parts than colliders are accepted, because the drawing loops stop at the shorter
    // list.
    if (wheels.size() > n || gears.size() > n || bones.size() > n)
        return std::string("the ") + side + " track has more drawn wheels, gears or track bones than its " + std::to_string(n) + " wheel colliders";
    for (const Ref<WheelCollider>& w : colliders)
        if (!w) return std::string("the ") + side + " track has an empty wheel collider slot";
    return {};
}
}  // namespace

// ---- body

std::string DrivableTank::TrackProblem() const {
    std::string left = SideProblem("left", WheelCollidersLeft, WheelTransformLeft, UselessGearTransformsLeft, TrackBoneTransformsLeft);
    if (!left.empty()) return left;
    return SideProblem("right", WheelCollidersRight, WheelTransformsRight, UselessGearTransformsRight, TrackBoneTransformsRight);
}

// A refused track is logged here but does not stop the body from being used: tracksUsable makes
// Init leave the controller's wheel lists empty.
void DrivableTank::Awake() {
    DrivableVehicle::Awake();
    const std::string problem = TrackProblem();
    tracksUsable = problem.empty();
    if (!tracksUsable) Log::Error(gameObject().Name() + " DrivableTank: " + problem + "; its tracks are not driven");
}

void DrivableTank::Drive(HitEntity* driver) {
    DrivableVehicle::Drive(driver);
    // The base call comes first because the gun is mounted only when the body has a controller.
    // The last test keeps a gun that is already mounted from being replaced.
    if (controller && GunController && !gunControll) gunControll = MountGunController(*this, GunController.Get(), driver);
}

void DrivableTank::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGunController(gunControll);
}

void DrivableTank::DeInit() {
    DrivableVehicle::DeInit();
    ReturnGunController(gunControll);
}

void DrivableTank::OnCollisionSpecific(const Collision& collision) {
    if (!collision.collider || collision.contacts.empty()) return;
    auto* npc = collision.collider->GetComponentInParent<BaseStatusNPC>();
    // Only a collider at or below a BaseStatusNPC is hurt. The damage is the fixed RamDamage
    // whatever the impact speed, placed at the first contact and credited to the current driver.
    if (!npc) return;
    const ContactPoint& c = collision.contacts[0];
    npc->OnHit(DamageType::Collision, CurrentDriver.Get(), RamDamage, c.point, c.normal, 0);
}

// ---- controller

TankController::TankController() {
    vehicleType = VehicleType::Tank;
    ConfigName = "Tank";
    // The torque factor falls in a straight line from 1 at standstill to 0.3 at speed 80, so at 40
    // it is 0.65.
    EngineTorqueCurve = AnimationCurve::Linear(0, 1, 80, 0.3f);
    groundMask = LayerMask::GetMask({"Default", "Terrain", "SimpleStaticObject", "ComplexStaticObject"});
}

void TankController::Init(DrivableVehicle& vehicle) {
    engineEnabled = true;
    VehicleController::Init(vehicle);
    SoundManager& sounds = SoundManager::instance();
    // Read before SoundInit, which starts the engine loop at this volume.
    currentVolume = sounds.GetSoundValue();
    // The handle stays negative while unsubscribed, so a repeated Init does not add a second
    // handler.
    if (soundSubscription < 0)
        soundSubscription = sounds.GameSoundChanged.Add(*this, [this](float v) { currentVolume = SoundManager::instance().GetSoundValue() * v; });
    SoundInit(EngineRunningAudioSource.Get(), EngineRunningAudioClip);
    auto* tank = dynamic_cast<DrivableTank*>(&vehicle);
    if (tank && !tank->TracksUsable()) {
        // Refused tracks: nothing to drive or draw (the indices below would not hold).
        WheelTransformLeft.clear(), WheelTransformsRight.clear(), WheelCollidersLeft.clear(), WheelCollidersRight.clear();
        // The controller is reused, so clearing also drops whatever lists an earlier tank left in
        // it.
        UselessGearTransformsLeft.clear(), UselessGearTransformsRight.clear(), TrackBoneTransformsLeft.clear(), TrackBoneTransformsRight.clear();
    } else if (tank) {
        WheelTransformLeft = tank->WheelTransformLeft;
        WheelTransformsRight = tank->WheelTransformsRight;
        WheelCollidersLeft = tank->WheelCollidersLeft;
        WheelCollidersRight = tank->WheelCollidersRight;
        UselessGearTransformsLeft = tank->UselessGearTransformsLeft;
        UselessGearTransformsRight = tank->UselessGearTransformsRight;
        TrackBoneTransformsLeft = tank->TrackBoneTransformsLeft;
        TrackBoneTransformsRight = tank->TrackBoneTransformsRight;
        TrackObjectLeft = tank->TrackObjectLeft;
        TrackObjectRight = tank->TrackObjectRight;
        ExhaustGasPoint = tank->ExhaustGasPoint;
    }
    StatsManager* stats = StatsManager::Instance();
    // The driving skill scales the body's limit; without a StatsManager the factor is 1.
    MaxSpeed = vehicle.MaxSpeed * (stats ? stats->GetPlayerStat(StatsList::DrivingMaxSpeed) : 1.0f);
    // Must follow the copying above and come before the brake release below, since it builds
    // allWheelColliders from the two sides.
    SmokeInit();
    if (MainRigidbody) MainRigidbody->SetMaxAngularVelocity(MaxAngularVelocity);
    rotationValueLeft.assign(WheelCollidersLeft.size(), 0);
    rotationValueRight.assign(WheelCollidersRight.size(), 0);
    // DeInit leaves its parking brake on the body's wheels, so it has to be released before the
    // tank can move again.
    for (const Ref<WheelCollider>& w : allWheelColliders)
        if (w) w->brakeTorque = 0;
    // Clears what the previous drive left, so the first step does not act on old inputs or compute
    // a false acceleration from an old velocity.
    speed = acceleration = lastVelocity = motorInput = steerInput = 0;
    reversing = false;
}

void TankController::SoundInit(AudioSource* source, const std::shared_ptr<AudioClip>& clip) {
    if (!source) return;
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetVolume(currentVolume);
    source->Play();
}

void TankController::SmokeInit() {
    // The joined list is built before any early return because the engine and brakes need it even
    // without slip effects. Left wheels come first, so index 0 is the left track's first wheel
    // whenever that side has any.
    allWheelColliders = WheelCollidersLeft;
    allWheelColliders.insert(allWheelColliders.end(), WheelCollidersRight.begin(), WheelCollidersRight.end());
    // Effects from an earlier Init go back first; otherwise the new ones would pile up beside
    // them.
    ReturnWheelSlips();
    if (!WheelSlipPrefab || !PoolManager::IsInitialized() || !MainRigidbody) return;
    for (const Ref<WheelCollider>& w : allWheelColliders) {
        if (!w) continue;
        GameObject* fx = PoolManager::Instance().GetFromPool(WheelSlipPrefab.Get(), w->transform().Position(), MainRigidbody->transform().Rotation());
        if (!fx) continue;
        fx->transform().SetParent(&w->transform(), true);
        wheelSlips.emplace_back(fx);
    }
}

void TankController::ReturnWheelSlips() {
    for (const Ref<GameObject>& fx : wheelSlips)
        if (fx && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(fx.Get());
    wheelSlips.clear();
}

// An empty side or a missing first wheel counts as standing still.
float TankController::FirstRpm(const Wheels& side) const { return !side.empty() && side[0] ? side[0]->rpm() : 0.0f; }

void TankController::FixedUpdate() {
    VehicleController::FixedUpdate();
    // Tested after the base step, which may have just called Drowning and switched the engine off.
    // The torques set there then stay on the wheels, since nothing below overwrites them.
    if (!IsInitialized || !engineEnabled || !MainRigidbody) return;
    AnimateGears(UselessGearTransformsRight, WheelCollidersRight, rotationValueRight);
    AnimateGears(UselessGearTransformsLeft, WheelCollidersLeft, rotationValueLeft);
    Engine();
    Braking();
    Inputs();
    AudioSetup();
}

void TankController::Update() {
    if (IsInitialized) WheelsAlign();
}

void TankController::AnimateGears(const Transforms& gears, const Wheels& colliders, const std::vector<float>& rotations) {
    if (colliders.empty()) return;
    const float spin = At(rotations, Middle(colliders));
    for (size_t i = 0; i < gears.size() && i < colliders.size(); ++i) {
        if (!gears[i] || !colliders[i]) continue;
        gears[i]->SetRotation(colliders[i]->transform().Rotation() * Quaternion::Euler(spin, colliders[i]->steerAngle, 0));
    }
}

void TankController::Engine() {
    // Over the limit the motors are cut but no brake is applied here, so the tank coasts back
    // under it.
    if (speed > MaxSpeed) {
        for (const Ref<WheelCollider>& w : allWheelColliders)
            if (w) w->motorTorque = 0;
    } else {
        ApplyingMotorTorque(WheelCollidersLeft, 1);
        ApplyingMotorTorque(WheelCollidersRight, -1);
    }
    // The hull is turned only while the third wheel of either track touches the ground, so a tank
    // in the air cannot be steered.
    const bool thirdGrounded = (WheelCollidersLeft.size() > 2 && WheelCollidersLeft[2] && WheelCollidersLeft[2]->isGrounded()) ||
                               (WheelCollidersRight.size() > 2 && WheelCollidersRight[2] && WheelCollidersRight[2]->isGrounded());
    Rigidbody& rb = *MainRigidbody;
    // The push stops once the yaw rate reaches 1 radian per second, which limits how fast steering
    // spins the hull. Reversing flips its direction.
    if (thirdGrounded && std::abs(rb.LocalAngularVelocity().y) < 1)
        rb.AddRelativeTorque(Vector3::Up() * (steerInput * SteerTorque * (reversing ? -1.0f : 1.0f)), ForceMode::Acceleration);
}

float TankController::MotorTorqueFor(const WheelCollider& wheel, int k) const {
    // In reverse both tracks get the same torque, so steering comes from the hull torque alone.
    // Full reverse gives -250 until the speed reaches 30, then 0.
    if (reversing) return speed < ReverseTorqueSpeedLimit ? motorInput * EngineTorque : 0.0f;
    if (!wheel.isGrounded() || std::abs(wheel.rpm()) >= MaxWheelRpm) return 0;
    // Steering adds to the left track (k = 1) and takes from the right (k = -1). Throttle 1 with
    // steer 0.5 gives 1 and 0.5, which at speed 40 is 162.5 and 81.25. Steer 1 without throttle
    // gives 1 and -1, a turn on the spot. Pulling back counts as no throttle here.
    const float c = std::clamp(Mathf::Clamp01(motorInput) + std::clamp(steerInput * static_cast<float>(k), -1.0f, 1.0f), -1.0f, 1.0f);
    return c * EngineTorque * EngineTorqueCurve.Evaluate(speed);
}

void TankController::ApplyingMotorTorque(const Wheels& wheels, int k) {
    for (const Ref<WheelCollider>& w : wheels)
        if (w) w->motorTorque = MotorTorqueFor(*w, k);
}

float TankController::BrakeTorqueFor(float firstWheelRpm) const {
    // With the throttle released, a slow tank going straight gets a light 250 / 5 = 50. Steering
    // frees the wheels, as a brake would fight the turn on the spot.
    if (motorInput == 0) return speed < SmoothBrakeSpeed && std::abs(steerInput) < 0.1f ? BrakeTorque / SmoothBrakeTorqueReducer : 0.0f;
    // Pulling back halfway while the wheel turns faster than 50 rpm brakes with 125. Below that
    // rpm Inputs selects reverse instead, so the brake must let go.
    if (motorInput < -0.1f && firstWheelRpm > MinSpeedToHardBrake) return BrakeTorque * std::abs(motorInput);
    return 0;
}

void TankController::Braking() {
    const float brake = BrakeTorqueFor(allWheelColliders.empty() || !allWheelColliders[0] ? 0.0f : allWheelColliders[0]->rpm());
    for (const Ref<WheelCollider>& w : allWheelColliders)
        if (w) w->brakeTorque = brake;
}

void TankController::Inputs() {
    motorInput = Controls::GetAxis(ThrottleAxeName);
    steerInput = Controls::GetAxis(SteerAxeName);
    const float first = allWheelColliders.empty() || !allWheelColliders[0] ? 0.0f : allWheelColliders[0]->rpm();
    // Pulling back at 80 rpm still means braking; once the first wheel drops under 50 rpm the same
    // input means reverse.
    reversing = motorInput < 0 && first < SpeedToReversing;
    // Rolling backwards without reverse input: the tracks steer the other way round.
    if (FirstRpm(WheelCollidersLeft) < MoveDownRpm && FirstRpm(WheelCollidersRight) < MoveDownRpm && !reversing) steerInput = -steerInput;
    Rigidbody& rb = *MainRigidbody;
    // Made from the velocity's length, so it is positive in reverse too: 10 m/s either way shows
    // as 30.
    speed = ToShowSpeedMultipler * rb.Velocity().Magnitude();
    const float dt = Time::DeltaTime();
    const float forward = rb.LocalVelocity().z;
    acceleration = dt > 0 ? (forward - lastVelocity) / dt : 0.0f;
    lastVelocity = forward;
    // Gaining speed raises the drag: 5 m/s² gives 0.5, and 10 or more gives 1. Slowing down clamps
    // to 0.
    rb.SetDrag(Mathf::Clamp01(acceleration / AccelerationReducer));
    // The two sides are added before the absolute value, so tracks turning against each other
    // cancel out and the engine idles. Both at 100 rpm give 1000 + 200 * 5 = 2000.
    engineRPM = std::clamp(MinEngineRPM + std::abs(FirstRpm(WheelCollidersLeft) + FirstRpm(WheelCollidersRight)) * EngineRpmMultipler, MinEngineRPM,
                           MaxEngineRPM);
}

void TankController::AudioSetup() {
    AudioSource* source = EngineRunningAudioSource.Get();
    if (!source) return;
    // Pitch and volume close this share of the gap each step, 4% at 0.02 s, so the sound glides
    // instead of jumping.
    const float k = Mathf::Clamp01(2 * Time::DeltaTime());
    const float load = std::clamp(Mathf::Clamp01(motorInput) + std::min(std::abs(steerInput), 0.5f), 0.35f, 0.85f);
    // Idling at 1000 rpm gives about 0.06 + 0.35, a pitch near 0.64. At 5000 rpm under full
    // throttle the sum passes 1 and the pitch stops at 1.
    const float t = (engineRPM - MinEngineRPM / 1.5f) / (MinEngineRPM + MaxEngineRPM) + load;
    const float pitch = 0.4f + 0.6f * Mathf::Clamp01(t);
    source->SetPitch(source->Pitch() + (pitch - source->Pitch()) * k);
    const float volume = currentVolume * std::clamp(std::min(std::abs(motorInput), 1.0f) + std::min(std::abs(steerInput), 1.0f), 0.35f, 0.85f);
    source->SetVolume(source->Volume() + (volume - source->Volume()) * k);
}

// The wheels go first because they advance the rotation angles that the texture offsets then read.
void TankController::WheelsAlign() {
    CalculateWheelsTransform(WheelCollidersRight, WheelTransformsRight, TrackBoneTransformsRight, rotationValueRight);
    CalculateWheelsTransform(WheelCollidersLeft, WheelTransformLeft, TrackBoneTransformsLeft, rotationValueLeft);
    CalculateTextureOffset(TrackObjectLeft.Get(), WheelCollidersLeft, rotationValueLeft);
    CalculateTextureOffset(TrackObjectRight.Get(), WheelCollidersRight, rotationValueRight);
}

void TankController::CalculateWheelsTransform(const Wheels& colliders, const Transforms& transforms, const Transforms& bones,
                                              std::vector<float>& rotations) {
    if (!MainRigidbody || colliders.empty()) return;
    const float s = MainRigidbody->transform().LocalScale().y;
    // Taken before the loop adds this frame's turn, so each wheel on the side is drawn at the same
    // angle.
    const float spin = At(rotations, Middle(colliders));
    const float dt = Time::DeltaTime();
    const size_t n = std::min(colliders.size(), transforms.size());
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* w = colliders[i].Get();
        if (!w) continue;
        const Transform& t = w->transform();
        const Vector3 up = t.Up();
        const Vector3 origin = t.TransformPoint(w->center);
        RaycastHit hit;
        Vector3 wheelAt, boneAt;
        // The ray covers the full suspension travel plus the radius. With travel 0.3, radius 0.5
        // and scale 1 it is 0.8 long; ground at 0.6 puts the wheel centre 0.1 below the origin.
        if (Physics::Raycast(origin, -up, hit, (w->suspensionDistance + w->radius) * s, groundMask)) {
            wheelAt = hit.point + up * (w->radius * s);
            boneAt = hit.point + up * (TrackOffset * s);
        } else {
            // With no ground in reach the wheel hangs at full travel, 0.3 down in that example,
            // and the bone lies near its lower edge.
            wheelAt = origin - up * (w->suspensionDistance * s);
            boneAt = origin - up * ((w->suspensionDistance + w->radius - TrackOffset) * s);
        }
        if (transforms[i]) {
            transforms[i]->SetPosition(wheelAt);
            transforms[i]->SetRotation(t.Rotation() * Quaternion::Euler(spin, 0, 0));
        }
        if (i < bones.size() && bones[i]) bones[i]->SetPosition(boneAt);
        // One rpm is 6 degrees per second, so 60 rpm adds 360 degrees each second.
        if (i < rotations.size()) rotations[i] += w->rpm() * RpmMultipler * dt;
    }
}

void TankController::CalculateTextureOffset(Renderer* track, const Wheels& colliders, const std::vector<float>& rotations) {
    if (!track || colliders.empty()) return;
    // 500 degrees of turn shift the texture by half its width at scroll speed 1. Both maps get the
    // same offset so the relief stays on the picture.
    const Vector2 offset{At(rotations, Middle(colliders)) / OffsetReducer * TrackScrollSpeedMultipler, 0};
    if (std::shared_ptr<Material> m = track->GetMaterial()) {
        m->SetTextureOffset("_MainTex", offset);
        m->SetTextureOffset("_BumpMap", offset);
    }
}

void TankController::BrakeAll(float torque) {
    for (const Ref<WheelCollider>& w : allWheelColliders)
        if (w) {
            // The motor torque is cleared as well, or the last drive torque would keep working
            // against the brake.
            w->motorTorque = 0;
            w->brakeTorque = torque;
        }
}

void TankController::DeInit(std::function<void()> callback) {
    engineEnabled = false;
    // What Init took is given back: the slip effects to the pool, the volume subscription.
    ReturnWheelSlips();
    if (soundSubscription >= 0) {
        SoundManager::instance().GameSoundChanged.Remove(soundSubscription);
        soundSubscription = -1;
    }
    // Ten times the normal brake, 2500 by default, holds the abandoned tank in place.
    BrakeAll(BrakeTorque * DeInitBrakeMultipler);
    if (EngineRunningAudioSource) EngineRunningAudioSource->Stop();
    // Comes last because its callback may hand this controller back to the pool, so nothing here
    // may be left to do afterwards.
    VehicleController::DeInit(std::move(callback));
}

void TankController::DisableEngine() {
    // The base returns early when engineEnabled is already false, so clearing the flag before this
    // call would leave the radio playing.
    VehicleController::DisableEngine();
    if (EngineRunningAudioSource) EngineRunningAudioSource->Stop();
    engineEnabled = false;
}

// The base physics step calls this on each step in deep water. The brake is needed because
// FixedUpdate then skips Engine and Braking, which would leave the last drive torque on the
// wheels.
void TankController::Drowning() {
    DisableEngine();
    BrakeAll(BrakeTorque);
}
