/*
 * Tops up a list of traffic cars to Count. Update drops drivers that are gone, released or
 * inactive, then Fill walks the spawn points and asks SpawnCar for a car at each. SpawnCar takes
 * the car from the pool, places it on the road link and hangs a new TrafficDriver under it. Both
 * running indices carry over between fills, so the turns continue where the last one stopped.
 */
#include "city/TrafficTestSpawner.h"

#include <algorithm>

#include "city/TrafficManager.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"

using engine::Vector3;

TrafficDriver* TrafficTestSpawner::SpawnCar(const std::string& templateName, int32_t from, int32_t to, int32_t line) {
    if (!TrafficManager::IsInitialized() || !PoolManager::IsInitialized()) return nullptr;
    TrafficManager& traffic = TrafficManager::Instance();
    const RoadMap* map = traffic.m_RoadMapCars.get();
    engine::GameObject* templ = engine::Templates::Get(templateName);
    if (!map || !templ || from < 0 || to < 0 || from >= map->Count() || to >= map->Count()) return nullptr;
    Vector3 start, end;
    traffic.CalcTargetPoint(*map, from, to, line, start, end);
    Vector3 heading = end - start;
    heading.y = 0;
    // A link whose ends coincide on the ground plane gives no direction to look along, so a
    // squared length of 1e-6 or less takes the identity rotation.
    const engine::Quaternion rotation = heading.SqrMagnitude() > 1e-6f ? engine::Quaternion::LookRotation(heading) : engine::Quaternion::Identity();
    engine::GameObject* car = PoolManager::Instance().GetFromPool(templ, Vector3(start.x, (*map)[from].Point.y, start.z), rotation);
    if (!car) return nullptr;
    auto* vehicle = car->GetComponent<DrivableVehicle>();
    engine::Rigidbody* body = vehicle ? vehicle->MainRigidbody() : car->GetComponent<engine::Rigidbody>();
    engine::GameObject* driverObject = engine::GameObject::Create("TrafficDriver", &car->transform());
    auto* driver = driverObject->AddComponent<TrafficDriver>();
    engine::Transform* seat = vehicle && vehicle->VehiclePoints.TrafficDriverPosition ? vehicle->VehiclePoints.TrafficDriverPosition.Get() : &car->transform();
    driver->Init(traffic.m_RoadMapCars, body, seat, from, to, line);
    return driver;
}

void TrafficTestSpawner::Start() { Fill(); }

void TrafficTestSpawner::Update() {
    std::erase_if(drivers, [](const engine::Ref<TrafficDriver>& d) { return !d.Get() || !d->IsControlled || !d->gameObject().ActiveInHierarchy(); });
    if (static_cast<int>(drivers.size()) < Count) Fill();
}

void TrafficTestSpawner::Fill() {
    if (!TrafficManager::IsInitialized() || CarTemplates.empty() || SpawnPoints.empty()) return;
    const RoadMap* map = TrafficManager::Instance().m_RoadMapCars.get();
    if (!map) return;
    // The try count bounds the loop when spawns keep failing: with 3 spawn points and Count 4, one
    // call adds at most 3 cars and a later Update goes on.
    for (size_t tries = 0; static_cast<int>(drivers.size()) < Count && tries < SpawnPoints.size(); ++tries) {
        const int32_t from = SpawnPoints[nextPoint++ % SpawnPoints.size()];
        const int32_t to = TrafficManager::BestDestinationPoint(*map, from);
        if (to < 0) continue;
        const int32_t line = engine::Random::Range(1, (*map)[to].LineCount + 1);
        // The template index advances even when SpawnCar returns null, so one missing template
        // does not hold up the rest.
        if (TrafficDriver* d = SpawnCar(CarTemplates[nextTemplate++ % CarTemplates.size()], from, to, line)) drivers.emplace_back(d);
    }
}
