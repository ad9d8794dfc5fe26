// The player's vehicle hand-over, driver status, death and resurrection, knock-down filters and
// healing.
#include "camera/CameraManager.h"
#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/DriverStatus.h"
#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/Ragdoll.h"
#include "character/Transformer.h"
#include "character/WaterSensor.h"
#include "common/Drivable.h"
#include "common/Services.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "framework/PoolManager.h"

using engine::Vector3;

namespace {
// The controller's animator comes first; without one, an animator is searched for among the body's
// children.
engine::Animator* BodyAnimator(Player& p) {
    AnimationController* ac = p.Controller();
    return ac && ac->MainAnimator ? ac->MainAnimator.Get() : p.gameObject().GetComponentInChildren<engine::Animator>(true);
}
// A sensor on the body itself stays on while seated: it checks whether the vehicle sinks.
void SetSensorActive(Player& p, bool on) {
    if (p.CharacterSensor && &p.CharacterSensor->gameObject() != &p.gameObject()) p.CharacterSensor->gameObject().SetActive(on);
}
}  // namespace

// Handles both directions: isInOut is true for getting in, false for getting out. The parts that
// drive a walking body go off on the way in and on again on the way out, then an instant or an
// animated path is taken. Both directions end in the reload check and the event, even without a
// vehicle.
void Player::GetInOutVehicle(bool isInOut, bool force, IDrivable* vehicle, bool crash) {
    AnimationController* ac = Controller();
    if (ac) ac->SetEnabled(!isInOut);
    if (collider) collider->SetEnabled(!isInOut);
    if (dontGoThroughThings) dontGoThroughThings->SetEnabled(!isInOut);
    SetSensorActive(*this, !isInOut);
    if (!IsTransformer && rigidbody) rigidbody->SetIsKinematic(isInOut);
    engine::Animator* animator = BodyAnimator(*this);
    if (isInOut) {
        SetEnabled(false);
        HideWeapon();
    } else {
        if (animator) animator->SetEnabled(true);
        if (vehicle && (!vehicle->HasExitAnimation() || crash)) ShowWeapon();
    }
    if (isInOut) {
        // Entry is instant when the move-to-car timer has reached its limit, when there is no
        // vehicle, or when it has no enter animation. With a limit of 5, a timer at 5 or more
        // takes this path; the timer then starts again from 0.
        if (MoveToCarTimer >= MoveToCarTimeout || !vehicle || !vehicle->HasEnterAnimation()) {
            EnterToVehicleInstantly(vehicle);
            MoveToCarTimer = 0;
        } else {
            vehicle->SetAnimateGetInOut(true);
            bool left = vehicle->PointOnTheLeft(transform().Position());
            if (ac) ac->GetInOutVehicle(vehicle->GetVehicleType(), true, force, left, false, false);
        }
    } else if (vehicle) {
        Vector3 offset;
        const bool blocked = vehicle->IsDoorBlockedOffset(BlockedLayerMask, transform(), CapsuleHeight(), offset, false);
        if (blocked || crash || !vehicle->HasExitAnimation()) {
            ForcedOutOfTheVehicle(offset, vehicle);
            vehicle->ResetDriver();
        } else {
            vehicle->SetAnimateGetInOut(true);
            bool left = vehicle->PointOnTheLeft(transform().Position() + offset);
            // A motorbike is asked for the exit with left as false whichever side was worked out,
            // while the animation below still gets the real side. A transformer is not moved.
            if (!IsTransformer)
                transform().SetPosition(vehicle->GetExitPosition(vehicle->GetVehicleType() == VehicleType::Motorbike ? false : left));
            if (ac) {
                ac->SetEnabled(true);
                ac->GetInOutVehicle(vehicle->GetVehicleType(), false, force, left, false, false);
            }
            vehicle->ResetDriver();
        }
    }
    CheckReloadOnWakeUp();
    PlayerGetInOutVehicleEvent.Raise(isInOut);
}

// Skips the enter animation: the animator goes off even when there is no vehicle, and the body is
// put at the entry point if there is one. A transformer keeps its place.
void Player::EnterToVehicleInstantly(IDrivable* vehicle) {
    engine::Animator* animator = BodyAnimator(*this);
    if (vehicle) vehicle->SetAnimateGetInOut(false);
    if (animator) animator->SetEnabled(false);
    if (!vehicle) return;
    if (engine::Transform* door = vehicle->EnterFromPosition(); !IsTransformer && door) {
        transform().SetPosition(door->Position());
        transform().SetRotation(engine::Quaternion::Identity());
    }
    if (vehicle->IsControlsPlayerAnimations()) return;
    if (AnimationController* ac = Controller()) ac->SetGetInTrigger(vehicle->GetVehicleType());
    // The seat pose (hips onto the driver's, skeleton fitted) is the vehicle side's.
}

// Takes the body out without playing an animation. It is detached from its parent before being
// moved, so the new position is not tied to the vehicle. ExitAnimStart and ExitAnimEnd are called
// back to back so that the controller still goes through both ends of an exit.
void Player::ForcedOutOfTheVehicle(const Vector3& offset, IDrivable* vehicle) {
    transform().SetParent(nullptr);
    if (engine::Animator* animator = BodyAnimator(*this)) animator->Rebind();
    if (vehicle) vehicle->SetAnimateGetInOut(false);
    SetEnabled(true);
    if (vehicle) transform().SetPosition(vehicle->VehicleTransform().Position() + offset);
    if (AnimationController* ac = Controller()) {
        ac->ExitAnimStart();
        ac->ExitAnimEnd();
    }
}

void Player::ApplyOffset(const Vector3& offset) {
    if (gameObject().ActiveInHierarchy()) StartCoroutine(ApplyOffsetRoutine(offset));
}

// The offset is taken by value because the routine outlives the call that started it. It is added
// to whatever position the body has at the end of the frame.
engine::Routine Player::ApplyOffsetRoutine(Vector3 offset) {
    co_await engine::WaitForEndOfFrame{};
    transform().SetPosition(transform().Position() + offset);
}

void Player::JumpOutFromVehicle(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool /*lookOnVehicleFirst*/,
                                bool jumpInAir, bool revertYRotateOnFinish, IDrivable* vehicle) {
    if (IsTransformer) return;
    // The player himself is switched off while seated and by the exit animation's start, and a
    // switched-off behaviour runs no routines: the jump runs on his animation controller (same
    // object), switched on for it.
    AnimationController* ac = Controller();
    if (ac) ac->SetEnabled(true);
    Behaviour& runner = ac ? static_cast<Behaviour&>(*ac) : static_cast<Behaviour&>(*this);
    runner.StartCoroutine(JumpOut(canWakeUp, animationTimeLength, isReplaceOnRagdoll, jumpInAir, revertYRotateOnFinish));
    if (vehicle) vehicle->ResetDriver();
}

// Runs in three stages. The exit animation is started first; after the next physics step the body
// goes to the vehicle's jump-out point and the camera is aimed at it; after animationTimeLength
// seconds, say 1.5, the collider, physics and sensor are switched on and the body is under its own
// control again.
engine::Routine Player::JumpOut(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool jumpInAir,
                                bool revertYRotateOnFinish) {
    AnimationController* ac = Controller();
    if (ac) {
        ac->SetEnabled(true);
        ac->ExitAnimStart();
    }
    if (engine::Animator* animator = BodyAnimator(*this)) animator->SetEnabled(true);
    const IPlayerInteractions* pim = Services::Current().interactions.Get();
    IDrivable* last = pim ? pim->LastVehicle() : nullptr;
    // Held weakly across the frame: the vehicle may be gone by then.
    engine::Ref<engine::Component> held(dynamic_cast<engine::Component*>(last));
    if (ac && last) ac->GetInOutVehicle(last->GetVehicleType(), false, false, true, true, jumpInAir);
    co_await engine::WaitForFixedUpdate{};
    IDrivable* vehicle = dynamic_cast<IDrivable*>(held.Get());
    // A vehicle that has gone, one without a jump-out point, or a player who died meanwhile leaves
    // the body where it is.
    if (engine::Transform* jumpOut = vehicle ? vehicle->JumpOutPosition() : nullptr; jumpOut && !Dead)
        transform().SetPosition(jumpOut->Position());
    if (CameraManager* cm = CameraManager::Instance()) cm->SetCameraTarget(&transform());
    co_await engine::WaitForSeconds{animationTimeLength};
    transform().SetParent(nullptr);
    if (collider) collider->SetEnabled(true);
    if (rigidbody) rigidbody->SetIsKinematic(false);
    SetEnabled(true);
    SetSensorActive(*this, true);
    // Looked up again, because the pointer from before the waits may be stale.
    if ((ac = Controller())) ac->ExitAnimEnd();
    if (isReplaceOnRagdoll) ReplaceOnRagdoll(canWakeUp, false);
    if (revertYRotateOnFinish) transform().SetForward(-transform().Forward());
    if (dontGoThroughThings) dontGoThroughThings->SetEnabled(true);
    ResetRotation();
}

// Keeps the heading and drops the tilt: angles of (20, 90, 5) become (0, 90, 0).
void Player::ResetRotation() { transform().SetRotation(engine::Quaternion::Euler(0, transform().EulerAngles().y, 0)); }

// ---------------------------------------------------------------------------------------------
// Driver status

void Player::ProceedDriverStatus(IDrivable* vehicle, bool isGettingIn, float delayedActivateTime) {
    // Getting out hands the status back to the pool and clears both references, so PlayerAsTarget
    // no longer finds a driver status.
    if (!isGettingIn) {
        if (InitiatedDriverStatus && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(InitiatedDriverStatus.Get());
        InitiatedDriverStatus = {};
        initiatedDriverStatusGO = {};
        return;
    }
    // Getting in borrows a status object from the pool and hangs it on the vehicle, where it can
    // be hit in the driver's place. Without a vehicle, a template or a pool the player simply has
    // none.
    if (!vehicle || !DriverStatusPrefab || !PoolManager::IsInitialized()) return;
    engine::GameObject* go = PoolManager::Instance().GetFromPool(DriverStatusPrefab.Get());
    if (!go) return;
    auto* status = go->GetComponent<DriverStatus>();
    if (!status) {
        engine::Log::Error("Player: the driver status template has no DriverStatus");
        (void)PoolManager::Instance().ReturnToPool(go);
        return;
    }
    go->transform().SetParent(&vehicle->VehicleTransform(), false);
    go->transform().SetLocalPosition(vehicle->PlayerDriverStatusPosition());
    initiatedDriverStatusGO = engine::Ref<engine::GameObject>(go);
    InitiatedDriverStatus = engine::Ref<DriverStatus>(status);
    status->RelayTo(vehicle);
    status->Init(gameObject(), vehicle->IsDriverVulnerable());
    vehicle->SetDriver(status);
    // With a delay the status is set up in full but kept inactive until the named message arrives.
    // The name has to match the entry in Messages, or the status would stay inactive.
    if (delayedActivateTime > 0) {
        go->SetActive(false);
        Invoke("DelayedDriverStatusActivator", delayedActivateTime);
    }
}

void Player::DelayedDriverStatusActivator() {
    // Getting out may have cleared the reference before the delay ran down; then there is nothing
    // to switch on.
    if (initiatedDriverStatusGO) initiatedDriverStatusGO->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Death and life

void Player::OnDie() {
    // A second death report while already dead is ignored, so this call starts the sequence once
    // per life.
    if (Dead) return;
    OnDieAction(false);
}

void Player::OnDieAction(bool notDie) {
    if (notDie) return;
    // Set first: the base death step (registry report, died event, killed report) is the NPCs'.
    Dead = true;
    // Before the death sequence: it may bring him back at once, and that resurrection
    // initialises the transformer again.
    if (IsTransformer)
        if (auto* robot = GetComponent<Transformer>()) robot->DeInit();
    IPlayerInteractions* pim = Services::Current().interactions.Get();
    // A seated player dies through the interactions service; on foot the knock-down and the die
    // manager are used. Either way deathRequests_ goes up once, before the sequence is asked for.
    if (pim && pim->InVehicle()) {
        ++deathRequests_;
        pim->DieInCar();
    } else {
        // Dead is set: the base death step (registry, died event, killed report) is the NPCs';
        // only the drop and the knock-down run.
        // The death sequence must start whatever the knock-down meets (a camera without the mode
        // it asks for throws): otherwise the player would stay dead with nothing to bring him back.
        engine::Ref<Player> self(this);
        try {
            DropPickup();
            OnDieSpecific();
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("Player death: ") + e.what());
        }
        // The knock-down may have destroyed the player, and touching a member after that would be
        // invalid.
        if (!self) return;
        ++deathRequests_;
        if (PlayerDieManager* die = PlayerDieManager::Instance()) die->OnPlayerDie();
    }
}

void Player::OnDieSpecific() {
    if (engine::GameObject* ragdoll = GetCurrentRagdoll()) {
        // Lying already: the ragdoll stays down as dead (no die event) and its removal is timed.
        if (auto* wakeUper = ragdoll->GetComponentInChildren<::RagdollWakeUper>()) wakeUper->DeInitRagdoll(true, false, false);
        return;
    }
    ReplaceOnRagdoll(false, IsSwiming);
}

void Player::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) {
    ResetMoveState();
    Human::ReplaceOnRagdoll(canWakeUp, initRagdoll, isDrowning);
}

// Undoes what death, a ragdoll or a seat may have left behind: the ragdoll is cleared, the body is
// detached and its parts are switched on, then health and stamina are set up and the animator,
// controller and camera are reset.
void Player::Resurrect(bool reg) {
    HitEntity::Resurrect(reg);
    ClearCurrentRagdoll();
    // Routines still waiting from before death, such as a pending ApplyOffset, would otherwise
    // move the revived body.
    StopAllCoroutines();
    MoveToCar = false;
    gameObject().SetActive(true);
    transform().SetParent(nullptr);
    if (collider) collider->SetEnabled(true);
    if (rigidbody) {
        rigidbody->SetIsKinematic(false);
        rigidbody->SetVelocity(Vector3::Zero());
    }
    SetSensorActive(*this, true);
    SetEnabled(true);
    Dead = false;
    Health.Setup();
    stats->stamina.Setup();
    CheckReloadOnWakeUp();
    engine::Animator* animator = BodyAnimator(*this);
    if (animator) {
        animator->SetEnabled(true);
        animator->Rebind();
    }
    if (AnimationController* ac = Controller()) {
        ac->SetEnabled(true);
        ac->ropeIsActive = false;
        ac->ClimbEnd();  // a climb cut short by death would otherwise leave the body in Obstacle
        ac->Reset();
    }
    if (CameraManager* cm = CameraManager::Instance()) {
        cm->SetCameraTarget(&transform());
        cm->ResetCameraMode();
    }
    ResetMoveState();
    Player::ShowCharacterSubPanel(0);
    if (CharacterSensor) CharacterSensor->Reset();
    // Pairs with the DeInit in OnDieAction; the transformer comes back in robot form whatever form
    // it died in.
    if (IsTransformer) {
        if (auto* robot = GetComponent<Transformer>()) robot->Init(TransformerForm::Robot);
        if (AnimationController* ac = Controller()) ac->ExitAnimEnd();
    }
}

// Lets the ragdoll's own wake-up component take it down, telling it whether the player is dead; a
// ragdoll without that component is just cleared.
void Player::ResetRagdoll() {
    engine::GameObject* ragdoll = GetCurrentRagdoll();
    if (!ragdoll) return;
    if (auto* wakeUper = ragdoll->GetComponentInChildren<::RagdollWakeUper>()) wakeUper->DeInitRagdoll(Dead, false, true);
    else ClearCurrentRagdoll();
}

void Player::LostCurrentWeapon() {
    if (DebugLog) engine::Log::Info("Need implement this function in weapon controlle");
}

void Player::ShowWeapon() {
    if (IWeaponHolder* weapons = Weapons()) weapons->ShowWeapon();
}

void Player::HideWeapon() {
    if (IWeaponHolder* weapons = Weapons()) weapons->HideWeapon();
}

void Player::AddAmmoForCurrentWeapon() {
    if (IWeaponHolder* weapons = Weapons()) weapons->AddAmmoForHeldWeapon();
}

bool Player::CheckIsPlayerWeapon(const Weapon* weapon) const {
    IWeaponHolder* weapons = Weapons();
    return weapons && weapons->CheckIsThisWeaponControllerWeapon(weapon);
}

// The same change goes to the driver status and the ragdoll's hit entity, because each has a
// Health of its own and PlayerAsTarget may name either of them as the target.
void Player::AddHealth(float amount) {
    Health.Change(amount);
    if (InitiatedDriverStatus) InitiatedDriverStatus->Health.Change(amount);
    if (engine::GameObject* ragdoll = GetCurrentRagdoll())
        if (auto* status = ragdoll->GetComponentInChildren<HitEntity>()) status->Health.Change(amount);
}

// ---------------------------------------------------------------------------------------------
// Knock-down filters

void Player::OnCollisionEnter(const engine::Collision& collision) {
    // Filters collisions before the shared human handling. SmallDynamic hits and hits while
    // swimming are dropped; with superhero landings on, only BigDynamic hits get through. The
    // layer numbers are looked up once and kept.
    const int layer = collision.Layer();
    static const int smallDynamic = engine::LayerMask::NameToLayer("SmallDynamic");
    static const int bigDynamic = engine::LayerMask::NameToLayer("BigDynamic");
    if (layer == smallDynamic || IsSwiming) return;
    AnimationController* ac = Controller();
    if (ac && ac->useSuperheroLandings && layer != bigDynamic) return;
    Human::OnCollisionEnter(collision);
}

void Player::OnCollisionSpecific(const engine::Collision& col) {
    // Needs a controller whose current state asks for the check; a transformer is left out
    // altogether.
    AnimationController* ac = Controller();
    if (IsTransformer || !ac || !ac->NeedCollisionCheckInCurrentState()) return;
    Human::OnCollisionSpecific(col);
}

void Player::VelocityCheck() {
    AnimationController* ac = Controller();
    if (ac && ac->NeedSpeedCheckInCurrentState()) Human::VelocityCheck();
}

const engine::MessageTable* Player::Messages() const {
    // Invoke finds its method here by name, so renaming an entry means changing its callers too.
    // The table is built once and takes in the Human entries.
    static const auto table = engine::MessageTable::Of<Player>({{"DelayedDriverStatusActivator", &Player::DelayedDriverStatusActivator}, {"FootStep", &Player::FootStep}},
                                                               Human::Messages());
    return &table;
}
