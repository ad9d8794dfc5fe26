/*
 * Lists the vehicles a city starts with, then turns the list into a holder object whose
 * SpawnInitialVehicles component gets one position child and one template per entry. The order of
 * the list matters: the parked cars come last, so comparing an index with one number tells them
 * from the vehicles marked on the map. The holder stays inactive until its lists, the callback and
 * the sound are set.
 */
#include "content/StartVehicles.h"

#include <memory>
#include <string>

#include "content/CityLayout.h"
#include "content/CombatPickups.h"
#include "content/MapHud.h"
#include "content/VehicleTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "vehicles/SpawnInitialVehicles.h"

namespace content {
using engine::GameObject;

namespace {
// The shop's free pistol (resources/Shop/Items.json) is this game's starter weapon.
constexpr int32_t kStarterWeaponItem = 1;
}  // namespace

std::vector<PlacedVehicle> StartVehiclePlaces(const CityLayout& city) {
    std::vector<PlacedVehicle> places = HeavyVehiclePlaces(city.desc.start.V());
    for (const PlacedVehicle& v : TwoWheelerPlaces(city.desc.start.V())) places.push_back(v);
    const auto& cars = CarTemplateNames();
    // The kinds repeat in turn: with 3 names, parking place 3 gets cars[0] again. The name list
    // must not be empty while there are parking places, as the index is taken modulo its size.
    for (size_t i = 0; i < city.desc.parking.size(); ++i) places.push_back({cars[i % cars.size()], city.desc.parking[i].V(), 0});
    return places;
}

SpawnInitialVehicles* BuildStartVehicles(const CityLayout& city) {
    GameObject* root = GameObject::Create("StartVehicles");
    root->SetActive(false);  // wakes with its lists filled
    auto* start = root->AddComponent<SpawnInitialVehicles>();
    start->StarterWeaponId = kStarterWeaponItem;
    const std::vector<PlacedVehicle> places = StartVehiclePlaces(city);
    // The parked cars are the tail of the list: with 10 places and 4 parking places, indexes 0 to
    // 5 are marked.
    const size_t parkedFrom = places.size() - city.desc.parking.size();
    // Shared with the callback below, which outlives this function.
    auto marked = std::make_shared<std::vector<bool>>();  // by position index
    for (size_t i = 0; i < places.size(); ++i) {
        const PlacedVehicle& v = places[i];
        GameObject* templ = engine::Templates::Get(v.templateName);
        if (!templ) {
            engine::Log::Error("Start vehicles: no template '" + v.templateName + "'");
            // Skipping before the three appends keeps positions, templates and marks in step,
            // although the number in a later child's name then runs ahead of its index.
            continue;
        }
        GameObject* at = GameObject::Create("Position_" + std::to_string(i), &root->transform());
        at->transform().SetPositionAndRotation(v.position, engine::Quaternion::Euler(0, v.yaw, 0));
        start->spawnPositions.emplace_back(&at->transform());
        start->vehicles.emplace_back(templ);
        marked->push_back(i < parkedFrom);
        if (v.templateName == kHelicopterTemplate) BuildHelipad(v.position);
    }
    // The parked cars stay off the map, as they always have; the rest are marked.
    start->OnSpawned = [marked](GameObject& vehicle, size_t index) {
        if (index < marked->size() && (*marked)[index]) MarkVehicleOnMap(vehicle);
    };
    start->WeaponPickupSound = engine::AudioClip::Load(kPickupSound);
    root->SetActive(true);
    return start;
}

}  // namespace content
