#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"

class GameItemVehicle;
class GarageSensor;

// The player's main vehicle, the one chosen in the shop: saved under "MainVehicle" and kept alive
// by its respawn point. Choosing another one spawns it in the garage.
class GarageManager : public engine::Behaviour,
                      public engine::SceneInstance<GarageManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    engine::Ref<engine::Behaviour> MainRespawner;  // a GarageRespawnPoint
    engine::Ref<::GarageSensor> GarageSensor;

    // Nothing when the item's vehicle is already the main one; otherwise it is stored and spawned
    // in the garage.
    void SetVehicle(GameItemVehicle& vehicle);
    // The stored main vehicle comes anew at its respawn point; with the check only when the
    // garage is clear for it.
    void ResetVehicle(bool checkSpawnAvaible = true);
    // Whether the main respawn point has a live vehicle.
    bool HoldsVehicle() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Deletes the value "MainVehicle".
    static void ClearGarageInfo();
    // The item ID of the main vehicle, stored under "MainVehicle"; 0 when none is chosen.
    static void SetMainVehicle(int32_t itemId);
    static int32_t MainVehicle();
};
