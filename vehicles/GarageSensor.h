#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "framework/SlowUpdateProc.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class VehicleSource;

// What the garage needs of a respawn point. The object respawners live above this folder; their
// swappable point offers this face, and the garage reaches it through a behaviour handle.
class GarageRespawnPoint {
public:
    virtual ~GarageRespawnPoint() = default;
    // The live object of the point; none when nothing of it lives.
    virtual engine::GameObject* CurrentVehicle() const = 0;
    virtual engine::GameObject* VehiclePrefab() const = 0;
    // Only the template: nothing is spawned now.
    virtual void SetVehiclePrefab(engine::GameObject* prefab) = 0;
    // A new template spawned at once; with instantReturn the live object goes back to the pool.
    virtual void SpawnVehicle(engine::GameObject* prefab, bool instantReturn) = 0;
};

// The point behind a handle, when it is one.
GarageRespawnPoint* AsGarageRespawnPoint(engine::Behaviour* behaviour);

// The garage's trigger volume. It knows the vehicles standing in it and whether anything else
// (the player on foot, a pedestrian) stayed there since the last tick; a new vehicle is spawned
// only once the garage is clear, the vehicles standing in it going back to the pool first. A
// blocked spawn is retried every second while the sensor is enabled.
class GarageSensor : public engine::Behaviour,
                     public engine::SceneInstance<GarageSensor, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr float kRetryPeriod = 1;

    engine::Ref<engine::Behaviour> GarageRespawner;  // a GarageRespawnPoint; its live object is the garage vehicle
    std::vector<engine::Ref<VehicleSource>> enteredVehicles;
    bool garageOccupied = false;
    bool spawnRequest = false;
    engine::Ref<engine::GameObject> newVehicle;

    void SpawnNewVehicle(engine::GameObject* vehicleTemplate);
    // The garage vehicle neither carries the player nor stands outside, nothing else is in the
    // garage, and every vehicle standing in it has gone back to the pool.
    bool CheckSpawnAvaible();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void SlowUpdate();
    // A vehicle destroyed or taken back by the pool sends no exit: it would block the garage for good.
    void PruneGone();
    GarageRespawnPoint* Point() const;
    SlowUpdateProc slowUpdateProc;
    std::vector<engine::Ref<VehicleSource>> toRemove;
};
