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
};
