/*
 * Seats a driver puppet in a vehicle and later swaps it for a full NPC. InitDriver takes the model
 * and its hit box from the pool. The driver leaves either through InitOutOfVehicle, which lets the
 * GetOut coroutine finish the exit after a wait, or through DropRagdoll, which throws him out at
 * once. Both get the NPC from TakeNpc, and driverOnVehicle lets just one of them run per seating.
 * Each path ends by stopping the vehicle, returning the traffic driver and the puppet's parts, and
 * giving this object back to the pool as the last step.
 */
#include "city/DummyDriver.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "city/BaseNPC.h"
#include "city/FactionsManager.h"
#include "city/HumanoidStatusNPC.h"
#include "city/PoolTake.h"
#include "city/SmartHumanoidController.h"
#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleSpecific.h"
#include "vehicles/VehicleStatus.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {
PoolManager* Pool() { return PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr; }
bool IsPlayer(const HitEntity* e) { return e && e->Faction == Faction::Player; }
// An object the pool does not accept, or that outlives the pool, is destroyed instead. Null is
// ignored.
void Return(GameObject* object) {
    PoolManager* pool = Pool();
    if (object && (!pool || !pool->ReturnToPool(object))) engine::Destroy(object);
}
}  // namespace

HumanoidStatusNPC* DummyDriver::InitedStatusNPC() const { return initedStatusNpc.Get(); }

// Reads the status on the template that TakeNpc later draws from, so it is available before an NPC
// has been taken.
HitEntity* DummyDriver::DriverTemplateStatus() const {
    GameObject* npc = DriverNPC.Get();
    return npc ? npc->GetComponent<HumanoidStatusNPC>() : nullptr;
}

// Poses a skeleton by matching children by name, not by index, so bones that exist on one side
// only are skipped. Among children with the same name the first one gets the pose. The root itself
// is not changed, which keeps the model's place in the seat.
void DummyDriver::CopyTransformRecurse(const Transform& ideal, Transform& model) {
    for (int i = 0; i < ideal.ChildCount(); ++i) {
        const Transform* from = ideal.GetChild(i);
        for (int j = 0; j < model.ChildCount(); ++j) {
            Transform* to = model.GetChild(j);
            if (to->gameObject().Name() != from->gameObject().Name()) continue;
            to->SetLocalPosition(from->LocalPosition());
            to->SetLocalRotation(from->LocalRotation());
            to->SetLocalScale(from->LocalScale());
            CopyTransformRecurse(*from, *to);
            break;
        }
    }
}

// Needs a model template and a pool; without either the vehicle gets no dummy driver.
void DummyDriver::InitDriver(DrivableVehicle& vehicle) {
    PoolManager* pool = Pool();
    if (!DriverModel || !pool) return;
    driverOnVehicle = true;
    GameObject* model = TakeFromPool(DriverModel.Get(), transform().Position(), transform().Rotation());
    if (!model) return;
    model->transform().SetParent(&transform(), true);
    initedDriverModel = engine::Ref<GameObject>(model);
    localDrivableVehicle = engine::Ref<DrivableVehicle>(&vehicle);
    const VehicleSpecific* specific = vehicle.VehicleSpecificPrefab.Get();
    // A hit box whenever none is held (a dummy reused from the pool gets a fresh one).
    if (!driverStatusGO && DriverVehStatusPrefab) {
        // A model without this bone carries the box at its root.
        Transform* hips = model->transform().Find("metarig/hips");
        GameObject* box = TakeFromPool(DriverVehStatusPrefab.Get(), Vector3::Zero(), engine::Quaternion::Identity());
        if (box) {
            box->transform().SetParent(hips ? hips : &model->transform(), false);
            box->transform().SetLocalPosition(specific ? specific->DriverStatusPosition : Vector3::Zero());
            driverStatusGO = engine::Ref<GameObject>(box);
            engine::Ref<DummyDriver> self(this);
            // The box may go back to the pool by another route than DeInitDriver. Clearing both
            // references then keeps the dummy from using a box that already serves someone else.
            // The captured Ref covers a dummy that is destroyed first.
            pool->AddBeforeReturnEvent(box, [self](GameObject*) {
                if (DummyDriver* d = self.Get()) d->driverStatusGO = {}, d->DriverStatus = {};
            });
        }
    }
    if (GameObject* box = driverStatusGO.Get()) {
        DriverStatus = engine::Ref<::DriverStatus>(box->GetComponent<::DriverStatus>());
        // The driver can be hurt through the window unless the vehicle is armoured.
        const VehicleStatus* vs = vehicle.GetVehicleStatus();
        // A vehicle without a status counts as unarmoured.
        if (::DriverStatus* status = DriverStatus.Get()) status->Init(gameObject(), !(vs && vs->IsArmored));
    }
    vehicle.SetDummyDriver(this);
    // A dummy reused from the pool may still carry the death of its last driver.
    DriverDead = false;
    if (specific && specific->Skeleton) CopyTransformRecurse(*specific->Skeleton, model->transform());
}

// Forgetting the vehicle here means that DeInitTrafficDriver, which finds its driver through the
// vehicle, has to run before this. A second call finds empty references and does nothing.
void DummyDriver::DeInitDriver() {
    Return(initedDriverModel.Get());
    initedDriverModel = {};
    initedStatusNpc = {};
    Return(driverStatusGO.Get());
    driverStatusGO = {};
    DriverStatus = {};
    driverOnVehicle = false;
    localDrivableVehicle = {};
}

void DummyDriver::DeInitTrafficDriver() {
    DrivableVehicle* vehicle = localDrivableVehicle.Get();
    TrafficDriver* driver = vehicle ? vehicle->GetComponentInChildren<TrafficDriver>() : nullptr;
    if (!driver) return;
    driver->DeInit();
    Return(&driver->gameObject());
}

// The dead puppet stays seated and driverOnVehicle stays set, so the body can still be taken out
// later. DriverDead then affects the door, the wait and how the NPC ends up.
void DummyDriver::DriverDie() {
    DrivableVehicle* vehicle = localDrivableVehicle.Get();
    if (GameObject* model = initedDriverModel.Get())
        if (vehicle && vehicle->VehicleSpecificPrefab && vehicle->VehicleSpecificPrefab->SkeletonDead)
            CopyTransformRecurse(*vehicle->VehicleSpecificPrefab->SkeletonDead, model->transform());
    DriverDead = true;
    DeInitTrafficDriver();
    if (vehicle) vehicle->StopVehicle();
}

// Supplies the NPC for both exits, or null when there is no pool, no template or no status on the
// object. The callers then skip the NPC steps and still tear the dummy down.
HumanoidStatusNPC* DummyDriver::TakeNpc() {
    PoolManager* pool = Pool();
    GameObject* made = pool && DriverNPC ? TakeFromPool(DriverNPC.Get(), transform().Position(), transform().Rotation()) : nullptr;
    HumanoidStatusNPC* status = made ? made->GetComponent<HumanoidStatusNPC>() : nullptr;
    if (!status) {
        if (made) Return(made);
        return nullptr;
    }
    initedStatusNpc = engine::Ref<HumanoidStatusNPC>(status);
    if (BaseNPC* npc = status->BaseNPC.Get()) {
        // A pooled NPC may bring sensor state from its earlier use.
        if (npc->WaterSensor) npc->WaterSensor->Reset();
        // Only a living driver counts as a pedestrian; only it frees the slot again.
        if (!DriverDead && TrafficManager::IsInitialized()) {
            // Slot and callback are registered together, so each slot taken here has one matching
            // release when the NPC goes back.
            TrafficManager::Instance().TakePedestrianSlot(npc);
            pool->AddBeforeReturnEvent(made, [](GameObject*) {
                if (TrafficManager::IsInitialized()) TrafficManager::Instance().FreePedestrianSlot();
            });
        }
    }
    // Damage taken in the seat carries over: a hit box left with 40 health gives an NPC with 40.
    if (::DriverStatus* box = DriverStatus.Get()) status->Health.Current = box->Health.Current;
    return status;
}

void DummyDriver::InitOutOfVehicle(bool force, HitEntity* disturber, bool isReplaceOnRagdoll) {
    // Both tests are needed: driverOnVehicle is set even when the pool gave no model, and it is
    // cleared by the first exit.
    if (!initedDriverModel || !driverOnVehicle) return;
    driverOnVehicle = false;
    DrivableVehicle* vehicle = localDrivableVehicle.Get();
    // If someone else is already at the wheel, the faction is left as it is.
    if (vehicle && !vehicle->CurrentDriver)
        if (VehicleStatus* vs = vehicle->GetVehicleStatus()) vs->Faction = Faction::NoneFaction;
    HumanoidStatusNPC* status = TakeNpc();
    BaseNPC* npc = status ? status->BaseNPC.Get() : nullptr;
    // The seat is already marked as left, so no later call would clean up.
    if (!npc) {
        Finish();
        return;
    }
    // A null result is allowed: the steps for the fighter are skipped and the NPC still gets out.
    auto* smart = dynamic_cast<SmartHumanoidController*>(npc->ChangeController(NPCControllerType::Smart));
    // Placed under the dummy's own parent, the NPC moves along with it until GetOut detaches it.
    npc->transform().SetParent(transform().Parent(), true);
    if (engine::Rigidbody* rb = npc->NPCRigidbody.Get()) rb->SetIsKinematic(true);
    // Through the door the body touches nothing: its solid colliders are triggers until it is out.
    std::vector<engine::Ref<engine::Collider>> solid;
    // The smart controller's own colliders are left out. The list keeps just the colliders changed
    // here, so GetOut does not make solid those that were triggers before.
    for (engine::Collider* c : npc->GetComponentsInChildren<engine::Collider>())
        if (!c->IsTrigger() && (!smart || !c->transform().IsChildOf(smart->transform()))) {
            c->SetIsTrigger(true);
            solid.emplace_back(c);
        }
    if (smart) {
        // The animation is started before the controller's object is switched off below.
        smart->AnimationController.StartInCar(vehicle ? static_cast<int>(vehicle->GetVehicleType()) : 0, force, DriverDead);
        smart->WeaponController.HideWeapon();
        smart->gameObject().SetActive(false);  // the get-out move drives the body, not the fighter
    }
    // The door: entry 2 when pulled out, 4 for a dead driver, else 0; a vehicle with fewer entries
    // lets its driver out at the first one (or beside the seat).
    const size_t wanted = force ? 2 : (DriverDead ? 4 : 0);
    // With three entries a pulled-out driver gets index 2, while a dead one wants 4, finds the
    // list too short and gets index 0. If the chosen reference is empty, door stays null and the
    // spot 1.5 units to the right of the seat is used.
    const Transform* door = nullptr;
    if (vehicle && !vehicle->VehiclePoints.EnterFromPositions.empty())
        door = vehicle->VehiclePoints.EnterFromPositions.size() > wanted ? vehicle->VehiclePoints.EnterFromPositions[wanted].Get()
                                                                          : vehicle->VehiclePoints.EnterFromPositions.front().Get();
    const Vector3 at = door ? door->Position() : transform().Position() + transform().Right() * 1.5f;
    npc->transform().SetPositionAndRotation(at, door ? door->Rotation() : transform().Rotation());
    // The puppet goes once the NPC stands at the door, so the driver is not seen twice.
    Return(initedDriverModel.Get());
    initedDriverModel = {};
    // Here death comes before force, while the door choice above puts force first: a dead driver
    // who is pulled out uses entry 2 but waits for the corpse animation.
    const float wait = DriverDead ? CorpseFallAnimationLength
                                  : force && vehicle && vehicle->VehicleSpecificPrefab ? vehicle->VehicleSpecificPrefab->forceGetOutAnimationLength
                                                                                        : getOutAnimationLength;
    // The NPC runs the wait itself: whatever happens to the puppet or the vehicle meanwhile, the
    // NPC is always let go at the end (never left frozen, half-way out).
    npc->StartCoroutine(GetOut(engine::Ref<DummyDriver>(this), engine::Ref<BaseNPC>(npc), wait, DriverDead, force,
                               engine::Ref<HitEntity>(disturber), isReplaceOnRagdoll, std::move(solid)));
}

// Everything needed after the wait is passed in, with objects held by Ref and looked up again
// afterwards, because the dummy, the disturber or a collider may be gone by then.
engine::Routine DummyDriver::GetOut(engine::Ref<DummyDriver> self, engine::Ref<BaseNPC> npcRef, float wait, bool dead, bool force,
                                    engine::Ref<HitEntity> disturber, bool isReplaceOnRagdoll,
                                    std::vector<engine::Ref<engine::Collider>> solid) {
    co_await engine::WaitForSeconds{wait};
    if (BaseNPC* out = npcRef.Get()) {
        // Undoes the hiding and switching off done in InitOutOfVehicle.
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(out->CurrentController())) {
            smart->WeaponController.ShowWeapon();
            smart->gameObject().SetActive(true);
        }
        // Out of the car the NPC moves again, also when its animator never played the get-out.
        if (engine::Animator* animator = out->NPCAnimator.Get()) animator->SetBool(SmartHumanoidAnimationController::kForceGet, false);
        for (const auto& c : solid)
            if (engine::Collider* collider = c.Get()) collider->SetIsTrigger(false);
        if (engine::Rigidbody* rb = out->NPCRigidbody.Get()) rb->SetIsKinematic(false);
        // Detached with its world place kept, so the NPC no longer moves with the vehicle.
        out->transform().SetParent(nullptr, true);
        auto* outStatus = dynamic_cast<HumanoidStatusNPC*>(out->StatusNpc.Get());
        if (dead && outStatus) {
            // The argument tells whether the body can get up again: false for the dead, true for a
            // living driver who is knocked down below.
            outStatus->ReplaceOnRagdoll(false);
        } else {
            out->QuietControllerType = NPCControllerType::Pedestrian;
            if (auto* smart = dynamic_cast<SmartHumanoidController*>(out->CurrentController())) smart->InitBackToDummyLogic();
            // A driver who stays on his feet keeps just his heading: leaving a tilted car at (10,
            // 90, 5) he ends at (0, 90, 0).
            if (isReplaceOnRagdoll && outStatus) outStatus->ReplaceOnRagdoll(true);
            else out->transform().SetEulerAngles(Vector3(0, out->transform().EulerAngles().y, 0));
        }
        // A dead driver raises no alarm. A crime is reported when the player is the disturber and
        // used force.
        if (HitEntity* d = disturber.Get(); d && outStatus && !dead) {
            outStatus->OnStatusAlarm(d);
            if (IsPlayer(d) && force && FactionsManager::IsInitialized()) FactionsManager::Instance().CommitedACrime();
        }
    }
    // The NPC has been released by now, whether or not the dummy still exists.
    if (DummyDriver* dummy = self.Get()) dummy->Finish();
}

// The order matters: listeners are called while the dummy is still whole, then cleared so that its
// next use starts without them. The traffic driver goes before DeInitDriver drops the vehicle, and
// the object itself goes last.
void DummyDriver::Finish() {
    DummyExitEvent.Raise();
    DummyExitEvent.Clear();
    if (DrivableVehicle* vehicle = localDrivableVehicle.Get()) vehicle->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    Return(&gameObject());
}

// Skips door and wait: the NPC appears where the puppet sits and becomes a ragdoll in the same
// call. direction is scaled by DropForce to give the push.
void DummyDriver::DropRagdoll(HitEntity* disturber, const Vector3& direction, bool canWakeUp, bool isOnWater, float waterHight) {
    if (!initedDriverModel || !driverOnVehicle) return;
    driverOnVehicle = false;
    GameObject* model = initedDriverModel.Get();
    const Vector3 at = model->transform().Position();
    const engine::Quaternion rotation = model->transform().Rotation();
    HumanoidStatusNPC* status = TakeNpc();
    BaseNPC* npc = status ? status->BaseNPC.Get() : nullptr;
    if (npc) {
        DrivableVehicle* vehicle = localDrivableVehicle.Get();
        // The seated pose is copied first, so the body starts falling from the way it sat.
        if (vehicle && vehicle->VehicleSpecificPrefab && vehicle->VehicleSpecificPrefab->Skeleton && npc->RootModel)
            CopyTransformRecurse(*vehicle->VehicleSpecificPrefab->Skeleton, npc->RootModel->transform());
        npc->transform().SetPositionAndRotation(at, rotation);
        npc->QuietControllerType = NPCControllerType::Pedestrian;
        if (disturber) {
            status->OnStatusAlarm(disturber);
            if (IsPlayer(disturber) && FactionsManager::IsInitialized()) {
                // A driver who can still wake up counts as a human attacked, one who cannot as a
                // crime.
                if (canWakeUp) FactionsManager::Instance().PlayerAttackHuman(status);
                else FactionsManager::Instance().CommitedACrime();
            }
        }
        // The water state is set before the swap, so it is in place when ReplaceOnRagdoll runs.
        status->IsInWater = isOnWater;
        status->LastWaterHeight = waterHight - 1.6f;
        status->ReplaceOnRagdoll(canWakeUp);
        // The hips are asked for after the swap, when the ragdoll has been requested. Without
        // them, or without a rigid body on them, there is no push.
        if (Transform* hips = status->GetRagdollHips())
            if (auto* body = hips->gameObject().GetComponent<engine::Rigidbody>()) body->AddForce(direction * DropForce);
    }
    // Runs also when no NPC could be taken. The order is that of Finish, but DummyExitEvent is not
    // raised on this path.
    if (DrivableVehicle* vehicle = localDrivableVehicle.Get()) vehicle->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    Return(&gameObject());
}
