#pragma once
#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "vehicles/DrivableVehicle.h"

// Where the player is and whether he drives. So far only the state other subsystems read;
// entering and leaving vehicles are built on top of this.
class PlayerInteractionsManager
    : public engine::Behaviour,
      public engine::SceneInstance<PlayerInteractionsManager, engine::Registration::FirstWins,
                                   engine::WhenMissing::FindInScene> {
public:
    bool inVehicle = false;  // the player sits in a vehicle
    // The current player character, also while he drives; none until the player is set up.
    engine::Ref<HitEntity> Player;
    // The vehicle the player drives or drove last; its damage follows the player's rules.
    engine::Ref<DrivableVehicle> LastDrivableVehicle;
    bool PlayerIsTransformer = false;
    // Button groups of the car control panel, shown and hidden per vehicle kind.
    engine::Ref<engine::GameObject> carButtons;
    engine::Ref<engine::GameObject> bikeButtons;
    engine::Ref<engine::GameObject> carMobile;
    bool IsAllowedInteraction = true;
    bool getInButtonShown = false, getOutButtonShown = false;

    // Shows or hides the HUD's get-in and get-out buttons (`wait`: after the current move ends).
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait);
    // The player died at the wheel: the death sequence starts (marked as a death in a vehicle) and
    // the player jumps out of the vehicle.
    void DieInCar();
    // The player gets into LastDrivableVehicle now.
    void InteractionWithVehicle();
    // Leaves the vehicle at once (no animation).
    void InstantExitVehicle(bool crash);
};
