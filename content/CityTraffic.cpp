/*
 * Wires the running traffic from stored road maps, registered templates and scene objects, and
 * hands the result to the TrafficManager. The car map is walked first: each point with three or
 * more links gets two opposed lights, whose red entries hold the blockers for the approaches. Then
 * come the lists the manager spawns from: civilian cars, pedestrians, drivers and police chase
 * cars. Templates are looked up by name at once, so those registered elsewhere must exist before
 * BuildCityTraffic runs, while the two driver templates are registered here just before use.
 */
#include "content/CityTraffic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "city/RoadMaps.h"
#include "city/TrafficDriver.h"
#include "city/TrafficLight.h"
#include "city/Autopilot.h"
#include "city/TrafficManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "city/SpawnMixes.h"
#include "content/NpcTemplates.h"
#include "content/Templates.h"
#include "content/TrafficRobots.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "vehicles/DrivableVehicle.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

// A blocker across the two lanes that enter `crossing` from `from`, just before the lane ends.
GameObject* Blocker(GameObject& parent, const Vector3& crossing, const Vector3& from, const std::string& name) {
    // The direction runs from the approach to the crossing with height dropped, so a sloping road
    // still gives an upright blocker.
    Vector3 dir = crossing - from;
    dir.y = 0;
    dir = dir.Normalized();
    // Crossing the reversed direction with up gives the driver's right-hand side, where the
    // entering lanes lie.
    const Vector3 right = Vector3::Cross(dir * -1.0f, Vector3::Up());
    GameObject* b = GameObject::Create(name, &parent.transform());
    b->SetLayer(TrafficDriver::PseudoObstacleLayerNumber);
    // For a crossing at the origin approached from (0, 0, 100), dir is (0, 0, -1) and right is
    // (-1, 0, 0), which puts the blocker at (-3.5, 1, 8.5). Being 7 wide, it covers x from -7 to 0
    // and leaves the lanes leading away from the crossing open.
    b->transform().SetPosition(crossing - dir * 8.5f + right * 3.5f + Vector3(0, 1, 0));
    b->transform().SetForward(dir);
    b->AddComponent<engine::BoxCollider>(Vector3(7, 2, 0.5f));
    return b;
}

// Makes one light of a pair under `parent` and returns it still inactive; the caller must activate
// it after filling in the blockers.
TrafficLight* Light(GameObject& parent, const std::string& name, bool redFirst) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->SetActive(false);  // enabled once its entries are set
    auto* light = go->AddComponent<TrafficLight>();
    light->RedFirst = redFirst;
    // Red has to stay the first entry, because BuildCityTraffic adds its blockers to index 0. The
    // object lists start empty, so yellow and green switch nothing.
    light->LightAndObjects = {{TrafficLightColor::Red, 10, {}}, {TrafficLightColor::Yellow, 2, {}}, {TrafficLightColor::Green, 10, {}}};
    return light;
}

}  // namespace

// Loads both maps from resources rather than from city.carMap and city.pedestrianMap; from `city`
// only the start position is read. Templates for cars, the dummy driver and the police car may be
// missing, in which case that part is left out.
void BuildCityTraffic(TrafficManager& traffic, const CityLayout& city) {
    traffic.m_RoadMapCars = LoadRoadMap(kCarsRoadMapResource);
    traffic.m_RoadMapPedestrian = LoadRoadMap(kPedestriansRoadMapResource);
    // The layer is set up before the loop below puts any blocker on it.
    TrafficDriver::SetUpPseudoObstacleLayer();

    const RoadMap& map = *traffic.m_RoadMapCars;
    GameObject* root = GameObject::Create("Traffic Lights");
    for (int32_t i = 0; i < map.Count(); ++i) {
        const RoadMapPoint& p = map[i];
        // Road ends and plain bends have one or two links and need no light. A T-junction with
        // three links gets the same pair as a full crossroad.
        if (p.links.size() < 3) continue;
        const std::string name = "Crossing_" + std::to_string(i);
        TrafficLight* northSouth = Light(*root, name + "_NS", true);
        TrafficLight* eastWest = Light(*root, name + "_EW", false);
        for (const RoadMapLink& l : p.links) {
            const Vector3 from = map[l.index].Point;
            // The longer axis decides the light: an approach from 100 away in z and 0 in x goes to
            // northSouth. Equal distances fall to eastWest.
            const bool alongZ = std::fabs(from.z - p.Point.z) > std::fabs(from.x - p.Point.x);
            TrafficLight* light = alongZ ? northSouth : eastWest;
            GameObject* b = Blocker(light->gameObject(), p.Point, from, "Blocker_" + std::to_string(l.index));
            // Starts switched off, so an approach is open until its light shows red.
            b->SetActive(false);
            light->LightAndObjects[0].Objects.emplace_back(b);
        }
        // Both lights wake only now, with all their blockers listed.
        northSouth->gameObject().SetActive(true);
        eastWest->gameObject().SetActive(true);
    }

    // The traffic's templates: civilian cars with a pooled TrafficDriver, and one pedestrian mix
    // for the whole city (a single marker reaches every sector).
    if (!engine::Templates::IsRegistered(kTrafficDriverTemplate))
        engine::Templates::Register(kTrafficDriverTemplate, [](GameObject& root) { root.AddComponent<TrafficDriver>(); });
    traffic.m_CitizenSpawnVehicles.m_AutoPilotPrefab = engine::Ref<GameObject>(engine::Templates::Get(kTrafficDriverTemplate));
    auto cars = std::make_shared<CarList>();
    // A template that is not registered or has no DrivableVehicle is skipped, so the list can hold
    // fewer than three cars.
    for (const char* name : {kSedanTemplate, kSportsCarTemplate, kTruckTemplate})
        if (GameObject* t = engine::Templates::Get(name))
            if (auto* v = t->GetComponent<DrivableVehicle>()) cars->Add(engine::Ref<DrivableVehicle>(v));
    traffic.m_CitizenSpawnVehicles.m_VehicleList = cars;
    traffic.CollisionDetectionLayes = engine::LayerMask::GetMask({"BigDynamic", "Character", "SmallDynamic"});
    GameObject* weights = GameObject::Create("CiviliansWeightPoints", &traffic.transform());
    GameObject* marker = GameObject::Create("CitizensEverywhere", &weights->transform());
    marker->transform().SetPosition(city.desc.start.V());
    auto* mix = marker->AddComponent<CivilianWeightObject>();
    // A single entry leaves the pedestrian mix no other choice, whatever its weight.
    mix->Distribution.Chances = {{engine::Ref<GameObject>(engine::Templates::Get(kNpcHumanTemplate)), 100}};
    traffic.CiviliansWeightPoints = engine::Ref<GameObject>(weights);
    // Every car seats the same kind of driver.
    auto* drivers = traffic.gameObject().AddComponent<VehicleDriversWeight>();
    if (GameObject* dummy = engine::Templates::Get(kDummyDriverTemplate))
        drivers->DefaultDriver = engine::Ref<DummyDriver>(dummy->GetComponent<DummyDriver>());
    traffic.VehicleDriversWeight = engine::Ref<VehicleDriversWeight>(drivers);

    // Police chase cars, the same car for every star, driven by an autopilot with a police crew.
    RegisterAutopilotTemplate();
    GameObject* police = engine::Templates::Get(kPoliceCarTemplate);
    auto* policeCar = police ? police->GetComponent<DrivableVehicle>() : nullptr;
    if (policeCar) {
        auto policeCars = std::make_shared<CarList>();
        policeCars->Add(engine::Ref<DrivableVehicle>(policeCar));
        // All five entries refer to the same car list, so a car added to it later would count for
        // every star. The autopilot template must be registered by this point, hence the call
        // above.
        traffic.m_CopsSpawnList.m_Details.assign(5, SpawnVehicleList{engine::Ref<GameObject>(engine::Templates::Get(kAutopilotTemplate)), policeCars});
        VehicleDistribution crew;
        crew.Vehicle = engine::Ref<GameObject>(police);
        crew.Distribution.Chances = {{engine::Ref<GameObject>(engine::Templates::Get(kCopDriverTemplate)), 100}};
        drivers->VehicleDistributions.push_back(crew);
    }
    // Comes last, when the maps, spawn lists and drivers are already on the manager.
    BuildTrafficRobots(traffic);
}

void RegisterAutopilotTemplate() {
    // Makes repeated calls harmless, so other builders may ask for the template too.
    if (engine::Templates::IsRegistered(kAutopilotTemplate)) return;
    engine::Templates::Register(kAutopilotTemplate, [](GameObject& root) {
        GameObject* nav = GameObject::Create("Navigator", &root.transform());
        auto* agent = nav->AddComponent<engine::NavMeshAgent>();
        // With both flags off the agent does not move or turn its own child object; moving the car
        // is left to the pilot.
        agent->updatePosition = false;
        agent->updateRotation = false;
        auto* pilot = root.AddComponent<Autopilot>();
        pilot->NavMeshAgent = engine::Ref<engine::NavMeshAgent>(agent);
        pilot->DropPassengersBlockingLayer = engine::LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
    });
}

}  // namespace content
