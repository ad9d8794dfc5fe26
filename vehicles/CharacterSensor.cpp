#include "vehicles/CharacterSensor.h"

#include "character/Player.h"
#include "engine/physics/Collider.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

void CharacterSensor::OnTriggerStay(engine::Collider& other) {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (!pim) return;
    auto* vehicle = other.gameObject().GetComponentInParent<DrivableVehicle>();
    if (!vehicle) return;
    ::Player* player = pim->PlayerBody();
    if (player && player->MoveToCar) pim->AddObstacle(vehicle);
    else pim->NewNearestVehicle(vehicle);
}

void HideMe::Update() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    const bool seated = pim && pim->sitInVehicle;
    if (Models.empty() || isHiden == seated) return;
    for (const auto& model : Models)
        if (model) model->SetActive(!seated);
    isHiden = seated;
}
