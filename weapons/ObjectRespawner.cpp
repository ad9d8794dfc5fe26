/*
 * Supplies a point with a pooled copy of its template, checking when the point is enabled or given
 * a new template rather than polling. EnableCheck takes the copy, prepares it by type and hooks
 * BeforeReturn to its return to the pool. That callback tells a kill or a taking from a plain
 * return, sets lostControllTime accordingly and clears the references, which lets a later
 * EnableCheck spawn again.
 */
#include "weapons/ObjectRespawner.h"

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "city/BaseNPC.h"
#include "city/SmartHumanoidController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
#include "weapons/CollectionPickUpsManager.h"
#include "weapons/Pickups.h"

void ObjectRespawner::OnEnable() { EnableCheck(); }

void ObjectRespawner::EnableCheck() {
    // First enabling only: the preview goes and a template with a CollectionPickup overrides the
    // configured type, so isTaken counts for it.
    if (!awaked) {
        awaked = true;
        engine::GameObject* prefab = ObjectPrefab.Get();
        if (!prefab) return;
        if (transform().ChildCount() > 0) engine::Destroy(&transform().GetChild(0)->gameObject());  // the placing preview
        if (prefab->GetComponent<CollectionPickup>()) {
            ObjectType = RespawnedObjectType::CollectionItem;
            if (DebugVal) engine::Log::Info(std::string("isTaken = ") + (isTaken ? "True" : "False"));
        }
    }
    engine::GameObject* prefab = ObjectPrefab.Get();
    if (!prefab || !PoolManager::HasInstance()) return;
    const bool takenForGood = ObjectType == RespawnedObjectType::CollectionItem && isTaken;
    // lostControllTime starts at 0, so a fresh point spawns without waiting.
    if (!controlledObject && engine::Time::GameTime() >= lostControllTime && !takenForGood) {
        PoolManager& pool = PoolManager::Instance();
        engine::GameObject* object = pool.GetFromPool(prefab, transform().Position(), transform().Rotation());
        if (object) {
            controlledObject = engine::Ref<engine::GameObject>(object);
            if (ObjectType == RespawnedObjectType::Entity) {
                entity_ = engine::Ref<HitEntity>(object->GetComponentInChildren<HitEntity>());
                if (BaseNPC* npc = object->GetComponent<BaseNPC>()) {
                    npc->QuietControllerType = NPCControllerType::Simple;
                    BaseControllerNPC* controller = npc->ChangeController(SpawnGuardNpc ? NPCControllerType::Smart : NPCControllerType::Simple);
                    if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
                        if (!SpawnGuardNpc) smart->InitBackToDummyLogic();
                        // A guard gets this flag even when SpawnManiacNpc is off.
                        smart->IsFCKingManiac = SpawnManiacNpc || SpawnGuardNpc;
                    }
                }
            } else if (auto* vehicle = object->GetComponent<DrivableVehicle>()) {
                vehicle->ParkAtRest();
            } else {
                PickUp* pickup = object->GetComponent<PickUp>();
                pickup_ = engine::Ref<engine::Behaviour>(pickup);
                // A copy handed out again is a new pickup, not the one taken before.
                if (pickup && PickUpManager::IsInitialized()) PickUpManager::Instance()->ForgetTaken(*pickup);
            }
            pool.AddBeforeReturnEvent(object, PoolEventProcessor::PoolEvent::Of(this, &ObjectRespawner::BeforeReturn));
        }
    }
    // Reached after a spawn and also when the point is enabled again while its object still lives;
    // then the same object is just parented and activated again.
    engine::GameObject* object = controlledObject.Get();
    if (!object) return;
    object->transform().SetParent(transform().Parent(), true);
    object->SetActive(true);
    if (ObjectType == RespawnedObjectType::CollectionItem)
        if (CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance()) collections->OnPickupCreate(this, object);
    if (DebugVal) {
        engine::Log::Info("controlledObject = " + object->Name());
        engine::Log::Info("respawner = " + gameObject().Name());
    }
}

void ObjectRespawner::BeforeReturn(engine::GameObject* object) {
    // A copy this point has already let go of must not clear the references or start the wait for
    // its present one.
    if (object != controlledObject.Get()) return;
    bool lost = false;
    if (ObjectType == RespawnedObjectType::Entity) lost = entity_ && EntityManager::Instance().EntityWasKilled(entity_.Get());
    else if (auto* pickup = dynamic_cast<PickUp*>(pickup_.Get()))
        lost = PickUpManager::IsInitialized() && PickUpManager::Instance()->PickupWasTaked(*pickup);
    // The wait runs from the return to the pool, not from the kill: returned at 100 with a
    // RespawnTime of 60, the next copy is due from 160.
    if (lost) lostControllTime = engine::Time::GameTime() + RespawnTime;
    controlledObject = {};
    entity_ = {};
    pickup_ = {};
}

void ObjectRespawner::ReturnControlledObject() {
    engine::GameObject* object = controlledObject.Get();
    // Cleared before the return so that BeforeReturn no longer recognises the object and starts no
    // wait.
    controlledObject = {};
    if (!object) return;
    if (PoolManager::HasInstance() && PoolManager::Instance().ReturnToPool(object)) return;
    object->SetActive(false);
    engine::Destroy(object);
}

void ControlableObjectRespawner::SetNewObject(engine::GameObject* newObject, RespawnedObjectType newObjectType, bool instantReturn) {
    if (!newObject) return;
    if (instantReturn && controlledObject) ReturnControlledObject();
    ObjectPrefab = engine::Ref<engine::GameObject>(newObject);
    if (newObjectType != RespawnedObjectType::None) ObjectType = newObjectType;
    // Puts the deadline in the past so EnableCheck need not wait: at time 100 with a RespawnTime
    // of 60 it becomes -20. If a live object was kept, it stays and the new template serves the
    // next spawn.
    lostControllTime = engine::Time::GameTime() - 2 * RespawnTime;
    if (gameObject().ActiveInHierarchy() && Enabled()) EnableCheck();
}
