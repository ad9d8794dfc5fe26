/*
 * Walks a mech by letting its animation move it. The controller gathers stick and buttons into one
 * input record and hands it to the animation component, which sets the animator's parameters; the
 * clips' motion then comes back through OnAnimatorMove onto the rigid body. Boarding plays the
 * stand-up, leaving plays the sit-down and switches the animator off after a delay. Footsteps run
 * before the inputs are read, so the sound follows the stick of the previous step. The big-foot
 * adds sounds for its turns, and the spider additionally aligns itself with the ground.
 */
#include "vehicles/MechController.h"

#include <cmath>

#include "camera/CameraManager.h"
#include "controls/Controls.h"
#include "controls/InputManager.h"
#include "controls/MechControlPanel.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "framework/SoundManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {
Transform* GameCamera() {
    CameraManager* cameras = CameraManager::Instance();
    return cameras && cameras->UnityCamera ? &cameras->UnityCamera->transform() : nullptr;
}
}  // namespace

// ---- body

void DrivableMech::FreezeRotation(bool freeze) {
    Rigidbody* rb = MainRigidbody();
    if (!rb) return;
    // Freezing replaces the whole constraint set with X and Z, so any constraint added earlier is
    // lost. Releasing clears the three rotation bits and keeps the rest.
    rb->SetConstraints(freeze ? (kFreezeRotationX | kFreezeRotationZ) : (rb->Constraints() & ~kFreezeRotation));
}

void DrivableMech::Init() {
    DrivableVehicle::Init();
    if (Rigidbody* rb = MainRigidbody()) rb->ResetInertiaTensor();
    if (!AnimationController) AnimationController = GetComponent<MechAnimationController>();
    FreezeRotation(true);  // parked upright until someone climbs in
}

void DrivableMech::DeInit() {
    DrivableVehicle::DeInit();
    if (Rigidbody* rb = MainRigidbody()) rb->ResetInertiaTensor();
    ReturnGunController(gunControll);
}

void DrivableMech::Drive(HitEntity* driver) {
    FreezeRotation(true);  // before the controller, which adds its own constraint
    DrivableVehicle::Drive(driver);
    if (!controller) return;
    if (GunControllerPrefab && !gunControll) gunControll = MountGunController(*this, GunControllerPrefab.Get(), driver);
}

void DrivableMech::GetOut() {
    DrivableVehicle::GetOut();
    // Without a driver the mech can be tipped over by contacts; StandUp puts it upright again for
    // the next one.
    FreezeRotation(false);
    ReturnGunController(gunControll);
}

// ---- animation

void MechAnimationController::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (!animator) animator = GetComponentInChildren<Animator>(true);
    if (!drivableMech) drivableMech = GetComponent<DrivableMech>();
}

void MechAnimationController::Move(const MechInputs& inputs) {
    Animator* a = animator.Get();
    if (!a) return;
    a->SetFloat("Forward", inputs.move.y);
    a->SetFloat("Turn", inputs.move.x);
    // The spider takes only the two walking values; step turns and the shooting flag below are for
    // the other mechs.
    if (isSpider) return;
    makeShoot = false;
    bool fired = false;
    // One trigger per press: holding the stick at -1 fires Turn180 once. The next turn needs both
    // buttons released and the stick back up. If several are asked for together, right wins over
    // left, and left over the half turn.
    if (buttonsAvailableForUse) {
        if (inputs.right90) a->SetTrigger("Right90"), fired = true;
        else if (inputs.left90) a->SetTrigger("Left90"), fired = true;
        else if (inputs.move.y <= turnBackInputValue) a->SetTrigger("Turn180"), fired = true;
    }
    if (fired) buttonsAvailableForUse = false;
    else if (!inputs.right90 && !inputs.left90 && inputs.move.y >= turnBackInputValue) buttonsAvailableForUse = true;
    // Shooting needs a stick that is neither forward nor sideways by 0.1 or more, and a look
    // direction the guns permit. With no gun controller any direction will do.
    if (inputs.move.y < 0.1f && std::abs(inputs.move.x) < 0.1f && inputs.fire && drivableMech) {
        VehicleGunController* guns = drivableMech->GunController();
        Transform* cam = GameCamera();
        const Vector3 look = cam ? cam->Forward() : drivableMech->transform().Forward();
        makeShoot = !guns || guns->DirectionPermittedForShooting(look);
    }
    a->SetBool("MakeShoot", makeShoot);
}

void MechAnimationController::ResetMechPosition() {
    if (!drivableMech) return;
    // Upright, keeping the heading it was left with.
    drivableMech->transform().SetRotation(Quaternion::Euler(0, drivableMech->transform().EulerAngles().y, 0));
}

void MechAnimationController::StandUp() {
    if (disablePending) {
        // The last sit-down may still be waiting to switch the animator off, which would freeze
        // the mech under its new driver.
        StopCoroutine(disableRoutine);
        disablePending = false;
    }
    ResetMechPosition();
    if (Animator* a = animator.Get()) {
        // Enabled before the trigger is set, because an earlier sit-down has usually left the
        // animator off.
        a->SetEnabled(true);
        a->SetTrigger("Up");
    }
}

void MechAnimationController::Down() {
    if (Animator* a = animator.Get()) a->SetTrigger("Down");
    // The animator stays on for DisableAnimatorDelay so the sit-down can play. A second call
    // restarts the wait, leaving a single one pending.
    if (disablePending) StopCoroutine(disableRoutine);
    disablePending = true;
    disableRoutine = StartCoroutine(DisableLater());
}

Routine MechAnimationController::DisableLater() {
    co_await WaitForSeconds{DisableAnimatorDelay};
    disablePending = false;
    DisableAnimator();
}

void MechAnimationController::DisableAnimator() {
    if (Animator* a = animator.Get()) a->SetEnabled(false);
}

void MechAnimationController::OnAnimatorMove() {
    Animator* a = animator.Get();
    Rigidbody* rb = drivableMech ? drivableMech->MainRigidbody() : nullptr;
    if (!a || !rb) return;
    const Vector3 v = a->Velocity();
    rb->SetVelocity({v.x, rb->Velocity().y, v.z});  // the ground's work stays gravity's
    rb->SetAngularVelocity(Vector3::Zero());         // the feet's scuffing does not turn it
    Transform& t = rb->transform();
    // The clip's turn is multiplied on the right, so it is applied relative to the way the body
    // faces now.
    t.SetRotation(t.Rotation() * a->DeltaRotation());
}

// ---- controller

MechController::MechController() {
    vehicleType = VehicleType::Mech;
    ConfigName = "Mech";
    GroundMask = LayerMask::GetMask({"Default", "Terrain", "SimpleStaticObject", "ComplexStaticObject"});
}

void MechController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    drivableMech = dynamic_cast<DrivableMech*>(&vehicle);
    animationController = GetComponentInParent<MechAnimationController>();
    // Falls back to the component that the body looked up in its own Init.
    if (!animationController && drivableMech) animationController = drivableMech->AnimationController;
    // The controller is reused, so the last driver's stick and a running special sound are
    // forgotten.
    inputs = MechInputs{};
    timerForSpecialSound = 0;
    // The clips set its heading; contacts must not turn it on their own.
    if (MainRigidbody) MainRigidbody->SetConstraints(MainRigidbody->Constraints() | kFreezeRotationY);
    if (MechAnimationController* a = animationController.Get()) {
        a->SetEnabled(true);
        a->StandUp();
    }
    EffectForEnableOrDisable(true);
}

void MechController::EffectForEnableOrDisable(bool enable) {
    const std::shared_ptr<AudioClip>& clip = enable ? StadUp : SitDown;
    if (clip) SoundManager::PlaySoundAtPosition(clip, transform().Position(), SoundManager::SoundType::GameSound);
}

void MechController::FixedUpdate() {
    if (!IsInitialized || !drivableMech) return;
    if (drivableMech->DeepInWater) {
        // The request is repeated on each step for as long as this controller stays attached, and
        // the inputs are not read meanwhile.
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->GetOutFromVehicle(false);
        return;
    }
    Footsteps();
    Inputs();
}

void MechController::Inputs() {
    Vector2 move{Controls::GetAxis(SteerAxeName), Controls::GetAxis(ThrottleAxeName)};
    if (InputManager* input = InputManager::Instance()) {
        // The recorded move replaces the axes only if it is valid, holds a vector and is not zero,
        // so an idle record does not cancel the axes.
        const controls::Input& record = input->GetInput(InputType::Move);
        if (record.Valid)
            if (const Vector2* m = std::get_if<Vector2>(&record.Value); m && m->SqrMagnitude() > 0) move = *m;
    }
    inputs.move = move;
    inputs.fire = Controls::GetButton(LaserShootStateName);
    inputs.right90 = Controls::GetButton("TurnRight");
    inputs.left90 = Controls::GetButton("TurnLeft");
    if (animationController) animationController->Move(inputs);
}

void MechController::Footsteps() {
    const float dt = Time::DeltaTime();
    // A special sound plays on the same source, so footsteps stay away until its time has run out.
    if (timerForSpecialSound > 0) {
        timerForSpecialSound -= dt;
        return;
    }
    AudioSource* source = EngineAudioSource.Get();
    if (!source) return;
    const float x = inputs.move.x, y = inputs.move.y, m = inputs.move.Magnitude();
    // The factor evens out the pace. Full forward has length 1 and factor 1, giving pitch 0.4 +
    // 0.8 / 1.2, about 1.07. A pure side push gets factor 1.2 and pitch 1.2, while a full diagonal
    // of length 1.41 is held to about 1.06 by the 0.7.
    const float k = std::abs(y) <= 0.45f && std::abs(x) >= 0.75f ? 1.2f : (m < 1.25f ? 1.0f : 0.7f);
    if (std::abs(y) <= 0.2f && std::abs(x) <= 0.2f) {
        if (!animationController || !animationController->Enabled()) return;
        source->SetClip(IdleClip);
        source->SetPitch(IdlePitch);
    } else {
        source->SetClip(FootStepsClip);
        source->SetPitch(minMovePitch + m * k * (maxMovePitch - minMovePitch) / 1.2f);
    }
    if (source->Clip() && !source->IsPlaying()) source->Play();
}

void MechController::DeInit(std::function<void()> callback) {
    if (MainRigidbody) {
        MainRigidbody->ResetInertiaTensor();
        // Takes back only the Y freeze that Init added; X and Z belong to the body's
        // FreezeRotation.
        MainRigidbody->SetConstraints(MainRigidbody->Constraints() & ~kFreezeRotationY);
    }
    inputs.move = Vector2::Zero();
    inputs.fire = inputs.right90 = inputs.left90 = false;
    if (MechAnimationController* a = animationController.Get()) {
        // Passing the emptied inputs through once clears the walking values in the animator and
        // makes the step turns available again before the sit-down starts.
        a->Move(inputs);
        a->Down();
    }
    EffectForEnableOrDisable(false);
    drivableMech = nullptr;
    VehicleController::DeInit(std::move(callback));
}

void MechBigfootController::Init(DrivableVehicle& vehicle) {
    MechController::Init(vehicle);
    if (MechControlPanel::IsInitialized()) MechControlPanel::Instance().EnableToSideRotationButtons();
}

void MechBigfootController::Footsteps() {
    auto playSpecial = [this](const std::shared_ptr<AudioClip>& clip) {
        // The timer set by the first sound blocks the second, so a side turn wins when both are
        // asked for in the same step.
        if (!clip || !EngineAudioSource || timerForSpecialSound > 0) return;
        EngineAudioSource->SetPitch(1);
        EngineAudioSource->SetClip(clip);
        EngineAudioSource->Play();
        timerForSpecialSound = clip->Length();
    };
    if (Controls::GetButton("TurnRight") || Controls::GetButton("TurnLeft")) playSpecial(toSideRotation);
    // This class's own threshold of -0.8 applies here, while the animation starts its half turn at
    // -0.9.
    if (inputs.move.y <= turnBackInputValue) playSpecial(toBackRotation);
    // Called last, so a turn sound started just now already holds the footsteps back.
    MechController::Footsteps();
}

void MechSpiderController::Init(DrivableVehicle& vehicle) {
    MechController::Init(vehicle);
    if (animationController) animationController->isSpider = true;
    cameraTransform = GameCamera();
    targetRotation = Quaternion::Identity();
}

void MechSpiderController::FixedUpdate() {
    MechController::FixedUpdate();
    // Tested again because the base step may have put the driver out in deep water.
    if (!IsInitialized || !MainRigidbody) return;
    const Transform& t = MainRigidbody->transform();
    RaycastHit hit;
    if (Physics::Raycast(MainRigidbody->Position(), -t.Up(), hit, RayDistance, GroundMask))
        targetRotation = Quaternion::FromToRotation(t.Up(), hit.normal) * t.Rotation();
    else
        targetRotation = Quaternion::Identity();
}

void MechSpiderController::Update() {
    if (!IsInitialized || !drivableMech) return;
    Transform& t = drivableMech->transform();
    // Closes a share of the gap per frame, about 8 percent at 60 frames per second, which smooths
    // targets that change only with the physics steps.
    t.SetRotation(Quaternion::Lerp(t.Rotation(), targetRotation, 5 * Time::DeltaTime()));
    // CameraOffset is negative, so subtracting it puts the point 100 units ahead of the camera.
    if (drivableMech->rotatedPart && cameraTransform)
        drivableMech->rotatedPart->LookAt(cameraTransform->Position() - cameraTransform->Forward() * CameraOffset);
}
