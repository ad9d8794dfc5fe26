#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

// The vehicle model a specific belongs to; quests and achievements compare it. Stored values.
enum class VehicleList : int32_t {
    None = 0, F80Guard = 1, Pregunta = 2, Alpine = 3, SteelSnake = 4, ZBird = 5, Arancione = 6, SkyRay = 7,
    Cervo = 8, Bike = 9, MamasCar = 10, Jeep = 11, Van = 12, Universal = 13, Ambulance = 14, Police = 15,
    Helicopter = 16, MotoCrosser = 17, ShadowFighter = 18, RateSpacer = 19, Avalanche = 20, Longcarr = 21,
    Hammster = 22, Taxi = 23, Bigfoot = 24, Spider = 25, Steam = 26, Skull = 27, NimbusOver9K = 28, HoneyBadger = 29,
};

enum class VehicleDoor : int32_t { LeftDoor = 0, RightDoor = 1 };

// The pooled per-model detail of a driven vehicle (seat skeletons, sizes, the traffic driver's
// forces). Taken by the driving controller while the player drives, or by a parked car while a
// door opens.
class VehicleSpecific : public engine::Behaviour {
public:
    VehicleList Name = VehicleList::None;
    engine::Ref<engine::Transform> Skeleton;
    engine::Ref<engine::Transform> SkeletonDead;
    engine::Vector3 DriverStatusPosition;
    engine::Vector3 DriverStatusRotation;
    engine::Ref<engine::Transform> PlayerOnlySkeleton;
    engine::Ref<engine::Transform> PlayerOnlyDeadSkeleton;
    engine::Vector3 PlayerDriverStatusPosition;
    engine::Vector3 PlayerDriverStatusRotation;
    float MaxLength = 3;
    float MaxHeight = 2;
    float MaxWidth = 2.5f;
    bool HasRadio = true;
    float forceGetOutAnimationLength = 3;
    int PullForce = 300000;
    int EngineTorque = 10000;
    int RotateForce = 10000;
    float BrakeTorque = 50;
    int SteerMaxAngle = 60;
    engine::Vector3 ArrowPosOffset;

    engine::Transform* PlayerSkeleton() const { return PlayerOnlySkeleton ? PlayerOnlySkeleton.Get() : Skeleton.Get(); }
    engine::Transform* PlayerDeadSkeleton() const {
        return PlayerOnlyDeadSkeleton ? PlayerOnlyDeadSkeleton.Get() : SkeletonDead.Get();
    }
};

// The detail of a car: door animator, engine clips per gear, taillights, brake squeal.
class CarSpecific : public VehicleSpecific {
public:
    engine::Ref<engine::Animator> CarAnimator;  // triggers "LeftOpen", "RightOpen"; bool "EnterInCar"
    float GetOutAnimationTime = 3;
    float PitchOffset = 0;
    std::vector<engine::Ref<engine::GameObject>> Taillights;
    std::shared_ptr<engine::AudioClip> GearShiftSound;
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;
    std::shared_ptr<engine::AudioClip> BrakeSound;
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;
};

// The body's sound template: the gear-shift clip and the engine clips.
class VehicleSound : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> GearShiftSound;
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;
};
