/*
 * Parks a sports car that the player can earn by watching a video, with a trigger zone beside it
 * and an offer panel on the HUD. BuildVehicleRewardZones only creates the parker; its Update waits
 * until the player is near, and Park then does the work once and removes the parker. The zone is
 * what ties car and panel together.
 */
#include "content/VehicleRewardZones.h"

#include "content/CityLayout.h"
#include "content/HudStyle.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Random.h"
#include "character/PlayerManager.h"
#include "character/Player.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleReward.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {
constexpr int kOfferOrder = 23;

GameObject* BuildOffer(GameObject& hud) {
    GameObject* offer = engine::CreateUIObject("VehicleRewardOffer", &hud.transform());
    hud::Place(*offer, {0.5f, 0}, {0, 330}, {720, 190});
    auto* canvas = offer->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kOfferOrder);
    offer->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 0.88f});
    hud::Label(*offer, "Title", {0.5f, 1}, {0, -40}, {680, 56}, "THIS SPORTS CAR IS YOURS FOR A VIDEO", 30);
    engine::Button* watch = hud::ButtonWith(*offer, "Watch", {0.5f, 0}, {0, 30}, {300, 80}, "WATCH VIDEO", hud::kAccent);
    // The manager is looked up at the click, not captured, so the button does nothing when there
    // is none at that moment.
    watch->OnClick().AddListener(*watch, [] {
        if (PlayerInteractionsManager* p = PlayerInteractionsManager::Instance()) p->WatchRewardedVideo();
    });
    // Starts hidden; the zone gets the panel as its RewardedPanel.
    offer->SetActive(false);
    return offer;
}
}  // namespace

Vector3 RewardCarPlace() { return {-108.7f, 0.25f, -50.0f}; }

void VehicleRewardParker::Update() {
    PlayerManager* players = PlayerManager::Instance();
    // Until there is a player the check is simply repeated on the next update.
    if (!players || !players->Player) return;
    if ((players->Player->transform().Position() - RewardCarPlace()).Magnitude() > kParkDistance) return;
    Park();
}

// Both ways out destroy this component, so a failed attempt is not repeated.
void VehicleRewardParker::Park() {
    GameObject* templ = engine::Templates::Get(kSportsCarTemplate);
    GameObject* car = nullptr;
    if (templ && PoolManager::IsInitialized()) {
        // The car's making draws from the seeded random (its paint); the draws are put back, so
        // the traffic and the people of a run come as they would without it.
        const engine::RandomGenerator::State drawn = engine::Random::GetState();
        try {
            // A throw leaves `car` null, so after the log entry it ends in the same branch as a
            // missing template or pool.
            car = PoolManager::Instance().GetFromPool(templ, RewardCarPlace(), engine::Quaternion::Identity());
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Parking the rewarded car failed: ") + e.what());
        }
        // Also reached after a caught failure, so draws made before the throw are put back too.
        engine::Random::SetState(drawn);
    }
    if (!car) {
        engine::Log::Error("No rewarded car: the sports car template or the pool is missing");
        engine::Destroy(this);
        return;
    }
    if (auto* vehicle = car->GetComponent<DrivableVehicle>()) vehicle->ParkAtRest();
    car->SetTag("SpawnerVehicle");  // locked until its video is watched
    GameObject* zone = GameObject::Create("VehicleRewardZone");
    zone->SetActive(false);  // the kind is set before the zone registers as its instance
    zone->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));  // no sight or steering ray stops at it
    // The centre comes to (-106.2, 1.25, -50). With the 9 x 2.5 x 8 box the zone covers x -110.7
    // to -101.7 and height 0 to 2.5, so the car's place at x -108.7 lies inside, nearer to one
    // end.
    zone->transform().SetPosition(RewardCarPlace() + Vector3(2.5f, 1.0f, 0));
    zone->AddComponent<engine::BoxCollider>(Vector3(9, 2.5f, 8))->SetIsTrigger(true);
    auto* reward = zone->AddComponent<VehicleReward>();
    reward->Kind = VehicleRewardKind::VehicleReward;
    reward->TriggerCube = zone;
    reward->Vehicle = car->GetComponent<DrivableVehicle>();
    // Without a HUD the zone is still made, just with no panel assigned.
    if (GameObject* hud = GameObject::Find("HUD")) reward->RewardedPanel = BuildOffer(*hud);
    // Switched on last, when the kind, the car and the panel are all set.
    zone->SetActive(true);
    engine::Destroy(this);
}

void BuildVehicleRewardZones(const CityLayout&) { GameObject::Create("VehicleRewardParker")->AddComponent<VehicleRewardParker>(); }

}  // namespace content
