#include "vehicles/PlayerInteractionsManager.h"

#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "vehicles/DrivableVehicle.h"

void PlayerInteractionsManager::SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool /*wait*/) {
    getInButtonShown = vehicleIn;
    getOutButtonShown = vehicleOut;
}

void PlayerInteractionsManager::DieInCar() {
    if (PlayerDieManager* die = PlayerDieManager::Instance()) {
        die->dieInCar = true;
        die->OnPlayerDie();
    }
    auto* player = dynamic_cast<::Player*>(Player.Get());
    if (!player) return;
    inVehicle = false;
    player->JumpOutFromVehicle(false, 0.5f, true, false, false, false, LastDrivableVehicle.Get());
}

void PlayerInteractionsManager::InteractionWithVehicle() {
    auto* player = dynamic_cast<::Player*>(Player.Get());
    if (!player || !LastDrivableVehicle || inVehicle) return;
    player->MoveToCar = false;
    inVehicle = true;
    player->GetInOutVehicle(true, false, LastDrivableVehicle.Get(), false);
    player->ProceedDriverStatus(LastDrivableVehicle.Get(), true, 0);
}

void PlayerInteractionsManager::InstantExitVehicle(bool crash) {
    auto* player = dynamic_cast<::Player*>(Player.Get());
    if (!player || !inVehicle) return;
    inVehicle = false;
    player->GetInOutVehicle(false, true, LastDrivableVehicle.Get(), crash);
    player->ProceedDriverStatus(LastDrivableVehicle.Get(), false, 0);
}
