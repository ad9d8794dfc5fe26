/*
 * Moves a robot body between its own shape and a pooled car. A request enters through Transform,
 * which checks the retry delay and the room, then starts one of two coroutines that swap the
 * models, wait out the animation and set currentForm. FixedUpdate grows the collider during the
 * change to a car and lets the car's status follow the robot's health. Both ways back, animated or
 * immediate, go through LeaveCar, which detaches and places the robot before ReleaseCar gives the
 * car up. The transformating flag blocks overlapping changes. Init must run first, since it finds
 * the components used here.
 */
#include "character/Transformer.h"

#include <cmath>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/HitEntity.h"
#include "common/Drivable.h"
#include "common/Services.h"
#include "common/SharedHealth.h"
#include "controls/InputManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"
#include "camera/CameraEffect.h"
#include "camera/EffectManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {
IDrivable* VehicleOf(GameObject* car) { return car ? car->GetComponentInChildren<IDrivable>(true) : nullptr; }
ISharedHealth* StatusOf(GameObject* car) { return car ? car->GetComponentInChildren<ISharedHealth>(true) : nullptr; }
IPlayerInteractions* Interactions() { return Services::Current().interactions.Get(); }
}  // namespace

void Transformer::Debug(const char* text) const {
    if (DebugLog) engine::Log::Info(text);
}

void Transformer::PlaySound(const Vector3& at, TypeOfSound type) const {
    if (PointSoundManager* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(at, type);
}

// Turns an offset in the body's axes into a world offset, without applying scale. For a body
// facing world +x, (0, 0, 2) becomes (2, 0, 0).
Vector3 Transformer::InBodyAxes(const Vector3& v) const {
    const engine::Transform& t = transform();
    return t.Right() * v.x + t.Up() * v.y + t.Forward() * v.z;
}

// Size and centre shrink by the same share, so the box grows out of the collider's local origin. A
// size of (2, 1, 4) centred at (0, 0.5, 0) becomes (1, 0.5, 2) at (0, 0.25, 0) for a share of 0.5.
void Transformer::SetCollider(float share) {
    if (!transformationCollider) return;
    transformationCollider->SetSize(trColSize * share);
    transformationCollider->SetCenter(trColCenter * share);
}

void Transformer::SetTransformationAnimation(bool on, float speed) {
    engine::Animator* a = transformAnimator.Get();
    if (!a) return;
    // The speed is written before the flag starts the animation. When switching off it is not
    // written, so the value passed then has no effect.
    if (on) a->SetFloat(SpeedParameter, speed);
    a->SetBool(TransformatingParameter, on);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Transformer::Start() {
    bigDynamicLayer = engine::LayerMask::Bit(engine::LayerMask::NameToLayer("Terrain"));
    Init(TransformerForm::Robot);
}

void Transformer::Init(TransformerForm form) {
    // Repeated calls do nothing until DeInit clears the flag, so Start does not undo an earlier
    // Init.
    if (inited) return;
    Debug("Заинициэйтился");
    if (robotModel) robotModel->SetActive(true);
    currentForm = form;
    mainAnimator = GetComponent<engine::Animator>();
    transformAnimator = transformationModel ? transformationModel->GetComponentInChildren<engine::Animator>(true) : nullptr;
    if (transformationModel) transformationModel->SetActive(false);
    mainController = GetComponent<::AnimationController>();
    // The interface is kept as a Behaviour because that is what the Ref holds; Npc() casts it back
    // when it is needed.
    baseNpc = engine::Ref<engine::Behaviour>(dynamic_cast<engine::Behaviour*>(GetComponent<INpcControllers>()));
    if (transformationCollider) {
        // The full shape is read once: the collider is kept at size zero between changes, so a
        // second initialisation (after a death) would otherwise read zero and never grow.
        if (!colliderShapeKept_) {
            trColSize = transformationCollider->Size();
            trColCenter = transformationCollider->Center();
            colliderShapeKept_ = true;
        }
        transformationCollider->SetSize(Vector3::Zero());
        transformationCollider->gameObject().SetActive(false);
    }
    owner = GetComponent<HitEntity>();
    dontGoThroughThings = GetComponent<::DontGoThroughThings>();
    rb = GetComponent<engine::Rigidbody>();
    inited = true;
}

void Transformer::DeInit() {
    StopAllCoroutines();
    // A stopped coroutine never reaches the line that clears this flag, and while it is set every
    // later request would be ignored.
    transformating = false;
    if (transformationCollider) transformationCollider->gameObject().SetActive(false);
    if (transformationModel) transformationModel->SetActive(false);
    // A car form left behind (the robot died at its wheel) keeps no hold on the robot's health.
    if (InCarForm())
        if (ISharedHealth* status = StatusOf(car.Get()); status && status->SharedHealthOwner() == owner.Get()) status->ShareHealth(nullptr);
    inited = false;
}

// ---------------------------------------------------------------------------------------------
// Per frame and per physics step

void Transformer::Update() {
    if (isPlayer && !transformating && InputManager::Instance()->GetInput<bool>(InputType::Action, false)) Transform();
    // Root motion is off during a change so that the animator does not move the body.
    if (mainAnimator) mainAnimator->SetApplyRootMotion(!transformating);
}

void Transformer::FixedUpdate() {
    // Falls by 2 per second and stops just past -1. From the 1 set by a hit sound it drops below 0
    // in about half a second, which spaces those sounds out.
    if (hitTimer > -1) hitTimer -= 2 * engine::Time::FixedDeltaTime();
    if (transformating && currentForm == TransformerForm::Robot) {
        // The share of the animation already played: a start at 10.0 and a time of 11.77 with a
        // length of 3.54 give 0.5, so the box has half its full size.
        const float p = engine::Mathf::Clamp01((engine::Time::GameTime() - transformationStartTime) / timeToTransformation);
        SetCollider(p);
    }
    // Whatever hurt the robot itself shows on the car's status too.
    if (InCarForm())
        if (ISharedHealth* status = StatusOf(car.Get())) status->FollowSharedHealth();
}

void Transformer::OnCollisionEnter(const engine::Collision& collision) { Effects(collision); }

// ---------------------------------------------------------------------------------------------
// Requests and room

void Transformer::Transform(GameObject* existingCar, HitEntity* target) {
    const float now = engine::Time::GameTime();
    if (now < transformationTryTime + transformationTryCD || transformating) return;
    // Stamped before the room check, so a refused request also starts the delay. With a delay of
    // 1, a refusal at 10.0 means nothing more is tried, and no sound is played, until 11.0.
    transformationTryTime = now;
    if (currentForm == TransformerForm::Robot) {
        if (EnoughSpaceForCar()) StartCoroutine(TransformToCarCorutine());
    } else if (EnoughSpaceForRobot()) {
        StartCoroutine(TransformToRobotCorutine(engine::Ref<GameObject>(existingCar), engine::Ref<HitEntity>(target)));
    }
    // Depends on the started coroutine having run up to its first wait, where transformating is
    // already true. A refusal leaves it false and the "Fail" sound plays.
    PlaySound(transform().Position(), transformating ? TypeOfSound::TransformationMain : TypeOfSound::Fail);
}

bool Transformer::EnoughSpaceForCar() const {
    if (currentForm == TransformerForm::Car || !transformationCollider) return true;
    const engine::Transform& box = transformationCollider->transform();
    const Vector3 centre = box.Position() + trColCenter;
    // Uses the kept full shape, because the collider itself does not have its full size before the
    // change. A scale of 1 and a size of (2, 1.5, 4) give half extents of (1, 0.75, 2).
    const Vector3 half = Vector3::Scale(box.LocalScale(), trColSize) * 0.5f;
    return engine::Physics::OverlapBox(centre, half, box.Rotation(), SpaceCheckMask & ~bigDynamicLayer).empty();
}

bool Transformer::EnoughSpaceForRobot() const {
    if (currentForm == TransformerForm::Robot) return true;
    const engine::Transform* parent = transform().Parent();
    if (!parent) return true;
    // The parent is the car the robot hangs under, so taking the offset away gives the spot where
    // the robot will stand. The ray starts 0.2 above it and needs 4 units free overhead.
    const Vector3 origin = parent->Position() - InBodyAxes(carOffset) + Vector3::Up() * 0.2f;
    return !engine::Physics::Raycast(origin, Vector3::Up(), 4.0f, SpaceCheckMask);
}

// ---------------------------------------------------------------------------------------------
// The changes

engine::Routine Transformer::TransformToCarCorutine() {
    transformating = true;
    if (isPlayer) {
        if (mainController) mainController->useIKLook = false;
        if (CameraManager* cameras = CameraManager::Instance())
            if (CameraMode* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
        if (EffectManager* effects = EffectManager::Instance())
            if (auto* shake = effects->GetComponent<SprintShake>(); shake && shake->Playing()) shake->Stop();
    }
    // Gives the main animator time to reach its pose before it is switched off and the models are
    // swapped.
    co_await engine::WaitForSeconds{timeToTPose};

    if (mainAnimator) mainAnimator->SetEnabled(false);
    transformationStartTime = engine::Time::GameTime();
    if (transformationCollider) {
        // FixedUpdate may have sized the box from an older start time during the wait above, so it
        // goes back to zero before it is switched on.
        SetCollider(0);
        transformationCollider->gameObject().SetActive(true);
    }
    if (rb) {
        rb->SetVelocity(Vector3::Zero());
        // The body is held still while the animation plays; each path back to robot form has to
        // release it again.
        rb->SetIsKinematic(true);
    }
    if (robotModel) robotModel->SetActive(false);
    if (transformationModel) transformationModel->SetActive(true);
    // The opposite sign to the change back, so one animation serves both directions.
    SetTransformationAnimation(true, -animationDirection);
    co_await engine::WaitForSeconds{timeToTransformation};

    SetTransformationAnimation(false, 0);
    if (transformationModel) transformationModel->SetActive(false);
    currentForm = TransformerForm::Car;
    SetCollider(1);  // the last physics step may have fallen just short of the end
    if (transformationCollider) transformationCollider->gameObject().SetActive(false);
    if (isPlayer && mainController) mainController->ExitAnimEnd();

    GameObject* made = nullptr;
    // Placed at the robot's position plus carOffset, which PlaceRobotAt later takes away again.
    // With an offset of (0, 1, 0) an upright robot at height 0 gets a car at height 1 and returns
    // to 0.
    if (carPrefab && PoolManager::IsInitialized())
        made = PoolManager::Instance().GetFromPool(carPrefab.Get(), transform().Position() + InBodyAxes(carOffset), transform().Rotation());
    IDrivable* vehicle = VehicleOf(made);
    if (!vehicle) {
        // No car to become: the robot stands up again rather than hang in car form without one.
        engine::Log::Error("Transformer '" + gameObject().Name() + "' has no car to turn into");
        if (made) (void)PoolManager::Instance().ReturnToPool(made);
        currentForm = TransformerForm::Robot;
        if (robotModel) robotModel->SetActive(true);
        if (mainAnimator) mainAnimator->SetEnabled(true);
        if (rb) rb->SetIsKinematic(false);
        if (isPlayer && mainController) mainController->useIKLook = true;
        transformating = false;
        co_return;
    }
    car = made;
    if (ISharedHealth* status = StatusOf(made)) {
        if (owner) {
            status->ShareHealth(owner.Get());
            status->Entity().Defence.Set(owner->Defence);
            status->Entity().Faction = owner->Faction;
        }
        engine::Ref<HitEntity> held(&status->Entity());
        // Ends the sharing however the car gets back to the pool, so its next user does not
        // inherit this robot's health. The callback holds a Ref to the car's entity rather than
        // this robot, which may be gone by then.
        PoolManager::Instance().AddBeforeReturnEvent(made, [held](GameObject*) {
            if (auto* shared = dynamic_cast<ISharedHealth*>(held.Get())) shared->ShareHealth(nullptr);
        });
    }
    made->SetActive(true);
    if (engine::Rigidbody* carBody = vehicle->MainRigidbody(); carBody && rb) carBody->SetVelocity(rb->Velocity());
    // EnoughSpaceForRobot relies on this parent to find the car.
    transform().SetParent(&made->transform());

    if (isPlayer) {
        if (IPlayerInteractions* pim = Interactions()) pim->InstantEnterVehicle(*vehicle, true);
        transformating = false;
        if (mainController) mainController->ExitAnimStart();
    } else {
        transformating = false;
        // The robot's own controller stays off for as long as it is a car; the way back switches
        // it on again.
        if (INpcControllers* npc = Npc()) npc->SetCurrentControllerEnabled(false);
    }
}

void Transformer::PlaceRobotAt(const Vector3& carPosition, const Vector3& carForward) {
    // The offset is taken in the axes the body has before the turn below, so swapping the two
    // steps would change the position.
    transform().SetPosition(carPosition - InBodyAxes(carOffset));
    Vector3 flat(carForward.x, 0, carForward.z);
    // Only the heading is kept, so the robot stands upright after a tilted car: a forward of (0.6,
    // 0.8, 0) gives (1, 0, 0). A car pointing straight up or down has no heading, and the robot
    // keeps its rotation.
    if (flat.SqrMagnitude() > 1e-8f) transform().SetRotation(engine::Quaternion::LookRotation(flat.Normalized(), Vector3::Up()));
}

void Transformer::LeaveCar(bool asTransformer) {
    if (isPlayer) {
        if (mainController) mainController->ExitAnimStart();
        if (dontGoThroughThings) dontGoThroughThings->SetPrevPostion(transform().Position());
        if (IPlayerInteractions* pim = Interactions()) pim->InstantExitVehicle(asTransformer);
    }
    // The interaction manager detaches the player; an NPC (or a player without one) detaches here.
    transform().SetParent(nullptr);
    // Must come before ReleaseCar, while the car still stands where the robot should appear.
    if (GameObject* c = car.Get()) PlaceRobotAt(c->transform().Position(), c->transform().Forward());
    ReleaseCar();
}

void Transformer::ReleaseCar() {
    GameObject* c = car.Get();
    if (!c) return;
    if (ISharedHealth* status = StatusOf(c)) status->ShareHealth(nullptr);
    // A car that the pool does not take back is destroyed, so it is not left in the scene.
    if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(c)) engine::Destroy(c);
}

engine::Routine Transformer::TransformToRobotCorutine(engine::Ref<GameObject> existingCar, engine::Ref<HitEntity> target) {
    transformating = true;
    if (existingCar) {
        // Does nothing for a robot that is already initialised; otherwise it finds the components
        // the steps below use.
        Init(TransformerForm::Robot);
        car = existingCar;
    }
    if (rb) rb->SetIsKinematic(true);
    if (isPlayer && mainController) mainController->useIKLook = false;
    if (!isPlayer)
        if (INpcControllers* npc = Npc()) npc->SetCurrentControllerEnabled(false);
    if (robotModel) robotModel->SetActive(false);
    if (transformationModel) transformationModel->SetActive(true);
    SetTransformationAnimation(true, animationDirection);
    // The car is given up at the start of the animation, so the transformation model plays in its
    // place.
    LeaveCar(true);
    Debug("Начал проигрывать трансформацию");
    co_await engine::WaitForSeconds{timeToTransformation};

    Debug("Закончил проигрывать трансформацию");
    SetTransformationAnimation(false, 0);
    if (robotModel) robotModel->SetActive(true);
    if (transformationModel) transformationModel->SetActive(false);
    if (mainAnimator) mainAnimator->SetEnabled(true);
    currentForm = TransformerForm::Robot;
    if (rb) rb->SetIsKinematic(false);
    if (isPlayer && mainController) {
        mainController->useIKLook = true;
        mainController->ExitAnimEnd();
    }
    if (!isPlayer)
        if (INpcControllers* npc = Npc()) {
            npc->SetCurrentControllerEnabled(true);
            // The target is held as a Ref and tested only after the wait, since it may have been
            // destroyed meanwhile. The controller is enabled before it is told to fight.
            if (target) npc->FightTarget(target.Get());
        }
    transformating = false;
}

// Does nothing in robot form, even while a change to a car is running. In car form it ends any
// running coroutine and then takes over that coroutine's closing steps, including clearing
// transformating.
void Transformer::ResetToRobotForm() {
    if (!InCarForm()) return;
    StopAllCoroutines();
    transformating = false;
    LeaveCar(false);
    if (mainAnimator) mainAnimator->SetEnabled(true);
    currentForm = TransformerForm::Robot;
    // Unlike the animated change nothing else frees the body: it must not stay hung in the air.
    if (rb) rb->SetIsKinematic(false);
    if (robotModel) robotModel->SetActive(true);
    if (isPlayer && mainController) mainController->ExitAnimEnd();
    if (!isPlayer)
        if (INpcControllers* npc = Npc()) npc->SetCurrentControllerEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Collision sounds

void Transformer::Effects(const engine::Collision& collision) {
    if (collision.contacts.empty()) return;
    const int layer = collision.Layer();
    if (layer == engine::LayerMask::NameToLayer("Terrain")) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // Only the speed along the contact normal counts, so a glancing scrape is weak: a relative
    // velocity of (10, 0, 5) against a normal of (-1, 0, 0) gives 10.
    const float impact = std::fabs(Vector3::Dot(collision.relativeVelocity, contact.normal));
    if (impact > relativeSpeedForHitSmallDynamic && layer == engine::LayerMask::NameToLayer("Character")) {
        PlaySound(contact.point, TypeOfSound::CarHitHuman);
        return;
    }
    if (layer != engine::LayerMask::NameToLayer("SmallDynamic") || impact <= relativeSpeedForHitSmallDynamic) return;
    engine::Rigidbody* other = collision.rigidbody.Get();
    if (!other) {
        // Without a rigidbody, an impact above 7 and below 30 gives the plain sound, and 30 or
        // more the strong one.
        PlaySound(contact.point, impact < relativeSpeedForStrongHit ? TypeOfSound::CarHit : TypeOfSound::StrongCarHit);
    } else if (other->Mass() < 5 && hitTimer < 0) {
        hitTimer = 1;
        PlaySound(contact.point, TypeOfSound::CarHitHuman);
    }
}
