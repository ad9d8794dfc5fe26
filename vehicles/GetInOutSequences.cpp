/*
 * Moves the player into and out of each kind of vehicle. Entering usually readies the body and
 * sends the player walking to a door point; the tank and the mech skip the walk and start the
 * interaction at once. Leaving puts the character's hips back first, then ends in a jump from a
 * moving or flying vehicle or in the ordinary exit. What changes is kept on the player, the
 * interactions manager and the vehicle, so one constant object can serve all vehicles of its kind.
 */
#include "vehicles/GetInOutSequences.h"

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationController.h"
#include "character/Player.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleController.h"
#include "vehicles/VehicleKinds.h"

using engine::Vector3;

namespace {

// A door point's position; the vehicle's own when the template lacks that point.
Vector3 EntryPoint(const DrivableVehicle& v, size_t i) {
    const auto& points = v.VehiclePoints.EnterFromPositions;
    return i < points.size() && points[i] ? points[i]->Position() : v.transform().Position();
}

void WalkTo(Player& player, const Vector3& point) {
    player.MoveToCar = true;
    player.CarToMove = point;
}

// Length of the whole velocity, so sliding and falling count too, unlike the signed forward km/h
// of DrivableVehicle::Speed. A vehicle without a body reads as standing still.
float BodySpeed(DrivableVehicle& v) {
    engine::Rigidbody* rb = v.MainRigidbody();
    return rb ? rb->Velocity().Magnitude() : 0.0f;
}

engine::Animator* MainAnimator(Player& player) {
    AnimationController* ac = player.Controller();
    return ac ? ac->MainAnimator.Get() : nullptr;
}

// Keeps pitch and yaw, drops the roll.
void ZeroRoll(engine::Transform& t) {
    const Vector3 e = t.EulerAngles();
    t.SetEulerAngles({e.x, e.y, 0});
}

void SetRootModelShown(Player& player, bool shown) {
    if (player.rootModel) player.rootModel->SetActive(shown);
}

}  // namespace

// ---- car

void CarGetInOut::In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const {
    WalkTo(player, EntryPoint(vehicle, 0));
    if (auto* car = dynamic_cast<DrivableCar*>(&vehicle)) car->isPlayerCar = true;
    pim.skeletonOfCharacter = player.GetMetarig();
    pim.tweakTimeOut = 3;
}

void CarGetInOut::Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool /*isRagdoll*/) const {
    if (auto* car = dynamic_cast<DrivableCar*>(&vehicle)) car->isPlayerCar = false;
    VehicleController* controller = vehicle.controller.Get();
    // A missing controller, or one that does not allow the exit, makes this a crash exit. The
    // result goes where the motorbike passes isRagdoll, and only the ordinary exit below uses it.
    const bool crash = !controller || !controller->EnabledToExit();
    // Speed alone is not enough: a vehicle without an exit animation takes the ordinary exit
    // however fast it is. Only that branch stops the controller; after a jump the car is left
    // rolling.
    if (BodySpeed(vehicle) >= CarJumpOutSpeed && vehicle.HasExitAnimation()) {
        pim.ResetCharacterHipsPlace();
        player.JumpOutFromVehicle(true, 1.05f, true, true, false, false, &vehicle);
    } else {
        if (controller) controller->StopVehicle(true);
        pim.ResetCharacterHipsPlace();
        player.GetInOutVehicle(false, false, &vehicle, crash);
        player.ResetRotation();
    }
}

// ---- motorbike

void MotoGetInOut::In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const {
    engine::Transform& t = vehicle.transform();
    // Lying or steeply tilted: lifted clear of the ground before it is stood up.
    if (Vector3::Dot(t.Up(), Vector3::Up()) <= 0.2f) t.SetPosition(t.Position() + Vector3::Up());
    for (SimpleWheelController* wheel : vehicle.GetComponentsInChildren<SimpleWheelController>(true)) wheel->ResetWheelCollider();
    // Looking along its own forward axis keeps the heading and pitch and removes the roll; the
    // distance of 2 does not matter, only the direction.
    t.LookAt(t.Position() + t.Forward() * 2);
    if (engine::Rigidbody* rb = vehicle.MainRigidbody()) {
        // Holds the bike upright while the player walks up to it. The jump in Out lifts this
        // constraint again, so the abandoned bike can fall over.
        rb->SetConstraints(engine::kFreezeRotationZ);
        rb->SetVelocity(Vector3::Zero());
    }
    // Point 1 serves a player on the left, point 0 one on the right.
    WalkTo(player, EntryPoint(vehicle, vehicle.PointOnTheLeft(player.transform().Position()) ? 1 : 0));
    pim.tweakTimeOut = 3;
    engine::Log::Info("Motorbike: walking to the seat");
}

void MotoGetInOut::Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const {
    const float speed = BodySpeed(vehicle);
    // A ragdoll exit takes the other branch at any speed. Otherwise there are two steps: from
    // MotoJumpOutSpeed the rider jumps, and from MotoRagdollJumpSpeed the third argument of the
    // jump turns true as well.
    if (speed >= MotoJumpOutSpeed && !isRagdoll) {
        // Detached before the resets, so that they work on a player who no longer moves and leans
        // with the bike.
        player.transform().SetParent(nullptr);
        pim.ResetCharacterHipsPlace();
        player.ResetRotation();
        player.JumpOutFromVehicle(true, 0.2f, speed >= MotoRagdollJumpSpeed, true, false, false, &vehicle);
        if (engine::Rigidbody* rb = vehicle.MainRigidbody()) rb->SetConstraints(engine::kFreezeNone);
        if (engine::Animator* a = MainAnimator(player)) a->SetBool("CustomEnterBikeNow", false);
        pim.StartCoroutine(pim.DelayedBikeEnterAnimatorParameterChange(false));
    } else {
        pim.ResetCharacterHipsPlace();
        player.ResetRotation();
        vehicle.StopVehicle();
        player.GetInOutVehicle(false, false, &vehicle, isRagdoll);
        pim.StartCoroutine(pim.DelayedBikeExitAnimatorParameterChange(true));
    }
    engine::Log::Info("Motorbike: the rider is off");
}

// ---- bicycle

void BikeGetInOut::In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const {
    // Stood up and held like the motorbike, but its velocity is left alone.
    ZeroRoll(vehicle.transform());
    if (engine::Rigidbody* rb = vehicle.MainRigidbody()) rb->SetConstraints(engine::kFreezeRotationZ);
    WalkTo(player, EntryPoint(vehicle, 0));
    pim.tweakTimeOut = 3;
}

// The bicycle has a single exit: neither speed nor isRagdoll changes it. The skeletons are
// switched after the hips are back and before the exit starts.
void BikeGetInOut::Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool /*isRagdoll*/) const {
    pim.ResetCharacterHipsPlace();
    pim.SwitchSkeletons(false, true);
    player.GetInOutVehicle(false, false, &vehicle, false);
}

// ---- tank and mech

void TankGetInOut::In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& /*vehicle*/) const {
    // The model stays hidden for the whole ride; Out must show it again before the exit starts.
    SetRootModelShown(player, false);
    pim.InteractionWithVehicle();
}

void TankGetInOut::Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool /*isRagdoll*/) const {
    pim.ResetCharacterHipsPlace();
    SetRootModelShown(player, true);
    player.GetInOutVehicle(false, false, &vehicle, false);
}

// Entering is inherited from the tank. Leaving also puts the camera mode back to its "Default"
// configuration, which is skipped when there is no camera manager or current mode.
void MechGetInOut::Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const {
    TankGetInOut::Out(pim, player, vehicle, isRagdoll);
    if (CameraManager* cameras = CameraManager::Instance())
        if (CameraMode* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
}

// ---- helicopter

void HelicopterGetInOut::In(PlayerInteractionsManager& /*pim*/, Player& player, DrivableVehicle& vehicle) const {
    WalkTo(player, EntryPoint(vehicle, 0));
    ZeroRoll(vehicle.transform());
}

void HelicopterGetInOut::Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool /*isRagdoll*/) const {
    pim.ResetCharacterHipsPlace();
    pim.StartCoroutine(pim.DelayedHelicopterParameterDisable());
    if (engine::Animator* a = MainAnimator(player)) a->Play("HelicopterCustomExit");
    auto* heli = dynamic_cast<DrivableHelicopter*>(&vehicle);
    // A vehicle that is not a DrivableHelicopter counts as grounded and gets the ordinary exit;
    // only a helicopter known to be in the air is jumped from.
    if (!heli || heli->IsGrounded()) {
        player.GetInOutVehicle(false, false, &vehicle, false);
        engine::Log::Error("Heli is on Ground");
    } else {
        player.JumpOutFromVehicle(true, 2.7f, false, false, true, true, &vehicle);
        engine::Log::Error("Heli is in Air");
    }
}

// The objects are built on the first call and shared from then on, so callers must not delete them
// and the sequences must hold no state of a single ride. Other types give null, which the caller
// has to test.
const GetInOutSequence* SequenceFor(VehicleType type) {
    static const CarGetInOut car;
    static const MotoGetInOut moto;
    static const BikeGetInOut bike;
    static const TankGetInOut tank;
    static const MechGetInOut mech;
    static const HelicopterGetInOut heli;
    switch (type) {
        case VehicleType::Car: return &car;
        case VehicleType::Motorbike: return &moto;
        case VehicleType::Bicycle: return &bike;
        case VehicleType::Tank: return &tank;
        case VehicleType::Copter: return &heli;
        case VehicleType::Mech: return &mech;
        default: return nullptr;
    }
}
