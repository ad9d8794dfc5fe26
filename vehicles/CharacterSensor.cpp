/*
 * Passes the vehicles and metro stations a trigger touches on to the shared interactions manager,
 * while a separate per-frame check shows or hides a set of models by the manager's seated flag.
 */
#include "vehicles/CharacterSensor.h"

#include "character/Player.h"
#include "common/MetroStation.h"
#include "engine/physics/Collider.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

void CharacterSensor::OnTriggerStay(engine::Collider& other) {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (!pim) return;
    ::Player* player = pim->PlayerBody();
    if (auto* vehicle = other.gameObject().GetComponentInParent<DrivableVehicle>()) {
        if (player && player->MoveToCar) pim->AddObstacle(vehicle);
        else pim->NewNearestVehicle(vehicle);
    }
    // A station: its button goes down there (not while flying over it).
    if (auto* station = other.gameObject().GetComponentInParent<IMetroStation>(); station && !(player && player->IsFlying())) {
        if (engine::GameObject* button = pim->GetInMetroButton.Get()) button->SetActive(true);
        station->PlayerTouches();
    }
}

void HideMe::Update() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    const bool seated = pim && pim->sitInVehicle;
    // The models are switched only when the seated state changes, so whatever else toggles them in
    // between is left alone; without a manager the player counts as on foot.
    if (Models.empty() || isHiden == seated) return;
    for (const auto& model : Models)
        if (model) model->SetActive(!seated);
    isHiden = seated;
}
