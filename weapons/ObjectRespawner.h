#pragma once
#include <cstdint>

#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "vehicles/GarageSensor.h"

namespace engine {
class GameObject;
}

// How a respawn point treats what it keeps alive.
enum class RespawnedObjectType : int32_t { None = -1, Entity = 0, Pickup = 1, CollectionItem = 2 };

// A point that keeps one object of a template alive where it stands: a guard or a pedestrian, a
// pickup, a collectible. Each time it is enabled (its sector comes back) and nothing of it lives,
// it takes a new one from the pool, but only RespawnTime after the last one was killed or taken;
// an object that merely went back to the pool is replaced at once. A collectible once taken stays
// gone.
class ObjectRespawner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ObjectPrefab;  // none: the point does nothing
    RespawnedObjectType ObjectType = RespawnedObjectType::Pickup;
    float RespawnTime = 60;
    bool SpawnGuardNpc = false;   // the NPC starts in its combat controller
    bool SpawnManiacNpc = false;  // the combat controller attacks every non-friendly target
    bool isTaken = false;         // a collectible already found
    bool DebugVal = false;

    void SetCollectionRespawner() { ObjectType = RespawnedObjectType::CollectionItem; }
    void SetIsTaken(bool value) { isTaken = value; }
    engine::GameObject* ControlledObject() const { return controlledObject.Get(); }
    float LostControllTime() const { return lostControllTime; }
    // Takes the live object back to the pool (a collectible found before the count was read).
    void ReturnControlledObject();

    void OnEnable() override;

protected:
    void EnableCheck();
    engine::Ref<engine::GameObject> controlledObject;
    float lostControllTime = 0;
    bool awaked = false;

private:
    void BeforeReturn(engine::GameObject* object);
    engine::Ref<HitEntity> entity_;
    engine::Ref<engine::Behaviour> pickup_;  // the live object's pickup
};

// A point whose template others may swap, spawning the new one at once (the garage's vehicle).
class ControlableObjectRespawner : public ObjectRespawner, public GarageRespawnPoint {
public:
    // Nothing for none. With instantReturn a live object goes back to the pool at once; a type of
    // None keeps the point's type.
    void SetNewObject(engine::GameObject* newObject, RespawnedObjectType newObjectType, bool instantReturn);
    engine::GameObject* GetControlledObject() const { return ControlledObject(); }

    engine::GameObject* CurrentVehicle() const override { return ControlledObject(); }
    engine::GameObject* VehiclePrefab() const override { return ObjectPrefab.Get(); }
    void SetVehiclePrefab(engine::GameObject* prefab) override { ObjectPrefab.Reset(prefab); }
    void SpawnVehicle(engine::GameObject* prefab, bool instantReturn) override {
        SetNewObject(prefab, RespawnedObjectType::None, instantReturn);
    }
};
