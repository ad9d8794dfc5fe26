#pragma once
#include <cstdint>

#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/HitEntity.h"
#include "common/NpcControllers.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
struct Collision;
}  // namespace engine
enum class TypeOfSound;

enum class TransformerForm : int32_t { Robot = 0, Car = 1 };

// A robot body that turns into a car and back. Turning into a car plays the transformation model
// while a box collider grows into the car's shape, then takes a pooled car where the robot stood,
// hangs the robot under it (one health stat for both) and, for the player, seats him in it. Turning
// back plays the model in reverse, returns the car to the pool and hands control to the robot.
// Each change is refused (with the "Fail" sound) when the new shape has no room.
//
// An NPC robot's controller rests while it changes form; back on its feet with a target, it fights.
class Transformer : public engine::Behaviour {
public:
    static constexpr float relativeSpeedForHitSmallDynamic = 7;
    static constexpr float relativeSpeedForStrongHit = 30;
    // The transformation animator's parameters.
    static constexpr const char* TransformatingParameter = "Transformating";
    static constexpr const char* SpeedParameter = "SpeedMultipler";

    // ---- scene data
    bool DebugLog = false;
    engine::Ref<engine::GameObject> robotModel;
    engine::Ref<engine::GameObject> transformationModel;
    engine::Ref<engine::GameObject> carPrefab;
    engine::Vector3 carOffset;  // in the robot's right, up and forward axes
    engine::Ref<engine::BoxCollider> transformationCollider;
    bool isPlayer = false;
    float animationDirection = 1;
    uint32_t SpaceCheckMask = 0;
    float timeToTPose = 0.3f;
    float timeToTransformation = 3.54f;
    float transformationTryCD = 1;

    // ---- state
    TransformerForm currentForm = TransformerForm::Robot;
    bool transformating = false;
    engine::Ref<engine::GameObject> car;
    float transformationStartTime = 0;
    float transformationTryTime = 0;
    float hitTimer = 1;
    uint32_t bigDynamicLayer = 0;  // the "Terrain" bit, left out of the car's room check
    bool inited = false;

    // ---- found at initialisation
    engine::Ref<engine::Animator> mainAnimator, transformAnimator;
    engine::Ref<::AnimationController> mainController;
    engine::Ref<engine::Behaviour> baseNpc;  // the NPC of an NPC robot (its INpcControllers)
    engine::Ref<HitEntity> owner;
    engine::Ref<::DontGoThroughThings> dontGoThroughThings;
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 trColSize, trColCenter;

    void Init(TransformerForm form);
    void DeInit();
    void Transform() { Transform(nullptr, nullptr); }
    // A request to change form: ignored within transformationTryCD of the last one or during a
    // change; otherwise the change starts when there is room, and a sound says which.
    void Transform(engine::GameObject* existingCar, HitEntity* target);
    bool EnoughSpaceForRobot() const;
    bool EnoughSpaceForCar() const;
    // Straight back to robot form without animation (the caller knows the body is in car form).
    void ResetToRobotForm();
    void Effects(const engine::Collision& collision);

    bool InCarForm() const { return currentForm == TransformerForm::Car; }
    // Where the robot stands for a car at `carPosition` with the car's forward axis.
    void PlaceRobotAt(const engine::Vector3& carPosition, const engine::Vector3& carForward);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine TransformToCarCorutine();
    engine::Routine TransformToRobotCorutine(engine::Ref<engine::GameObject> existingCar, engine::Ref<HitEntity> target);
    engine::Vector3 InBodyAxes(const engine::Vector3& v) const;
    void SetCollider(float share);
    void SetTransformationAnimation(bool on, float speed);
    // The car form's status gets a stat of its own again and the car goes back to the pool.
    void ReleaseCar();
    void LeaveCar(bool asTransformer);
    void Debug(const char* text) const;
    void PlaySound(const engine::Vector3& at, TypeOfSound type) const;

    INpcControllers* Npc() const { return dynamic_cast<INpcControllers*>(baseNpc.Get()); }
    bool colliderShapeKept_ = false;
};
