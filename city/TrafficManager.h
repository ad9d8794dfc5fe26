#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "city/RoadMapPoint.h"
#include "city/SpawnMixes.h"
#include "city/TrafficLight.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "framework/SlowUpdateProc.h"

class BaseNPC;
class DrivableVehicle;
class TrafficDriver;
class Autopilot;

// The city's traffic: every half second at most one car and one pedestrian from the pool in an
// active sector, while the live counts stay below the limits (set by the quality settings and the
// game-mode switch). It owns the two road maps with their lane settings and per-sector buckets, the
// route rule, the lane geometry and the nearest-point searches over them. Counts fall only in the
// before-return events of the pooled objects, so whoever returns one keeps them right.
//
// Points are named by their list index; -1 is none.
class TrafficManager : public engine::Behaviour,
                       public engine::SceneInstance<TrafficManager, engine::Registration::FirstWins,
                                                    engine::WhenMissing::Throw> {
public:
    static constexpr float NodesMaxDistance = 50;  // no stored link is longer

    int32_t MaxCountVehicles = 0;
    int32_t MaxCountPedestrians = 0;
    // Both limits to the value truncated toward zero.
    void ChangeTrafficDensity(float value);

    float RoadLineSize = 3;        // lane width on the car map
    float SideWalkLineSize = 0.3f;  // lane width on the sidewalk map
    float OffsetFromCrossRoadPoint = 0;  // extra pull-back of car lane ends at crossroads

    std::shared_ptr<RoadMap> m_RoadMapCars;
    std::shared_ptr<RoadMap> m_RoadMapPedestrian;

    // A driver hands its car back (despawn). Listeners run first; with none, the car and its
    // driver go back to their pools.
    engine::Event<TrafficDriver&> VehicleOutOfRange;
    void TrafficVehicleOutOfRange(TrafficDriver& driver);

    // ---- spawning ----
    uint32_t CollisionDetectionLayes = 0;     // what blocks a lane start (the free-space sphere)
    SpawnVehicleList m_CitizenSpawnVehicles;  // m_AutoPilotPrefab: the TrafficDriver template
    engine::Ref<::VehicleDriversWeight> VehicleDriversWeight;
    engine::Ref<engine::GameObject> CiviliansWeightPoints;  // children carry CivilianWeightObject
    bool DebugShowLines = false;
    static constexpr float PedestrianFreeRadius = 2;

    // The limits from the stored quality settings (the settings' traffic slider changed them).
    void ApplyQualityLimits();

    using SpawnAtPoint = std::function<bool(int32_t point)>;
    // Offers points of the active sectors farther than the dynamic sector size from the camera,
    // from a random sector and point on, until `countToSpawn` succeeded; returns how many did.
    int SpawnTraffic(int countToSpawn, const std::unordered_map<int32_t, std::vector<int32_t>>& sectorToPoints,
                     const SpawnAtPoint& spawnAtPoint);
    bool SpawnVehicleAtPoint(int32_t point);
    bool SpawnPedestrtianAtPoint(int32_t point);
    // A civilian car of the template on lane `line` of from -> to, with its driver: the spawner's
    // last step, also for tools and tests. Null when the template, the pool or the segment is missing.
    TrafficDriver* SpawnCivilianCar(engine::GameObject* vehicleTemplate, int32_t from, int32_t to, int32_t line);
    // One tick now (the half-second ticker runs it).
    void Tick();
    // Seats a pooled driver puppet chosen by VehicleDriversWeight; the vehicle takes its faction.
    void SeatDriver(DrivableVehicle& vehicle);
    // Every spawned car back to its pool (tools, tests).
    void ReturnAllVehicles();

    // ---- robot cars ----
    engine::Ref<engine::GameObject> TransformerAutopilotPrefab;  // carries a TransformerAutopilot
    std::vector<engine::Ref<engine::GameObject>> TransformerVehiclesPrefab;  // cars with a CarTransformer
    // Seconds between spells of robot cars (up to three alive at once); below 1 they come only
    // while the player stands in a FastSpawnArea.
    float TransformerSpawnCooldown = 0;
    void TakeTransformerVehicleSlot() { ++currentTransformersCount; }
    void FreeTransformerVehicleSlot() { --currentTransformersCount; }
    // The robot cars' cool-down starts again now (the player came back to life).
    void ResetTransformersSpawnTime();
    // A second while the player is in a fast-spawn area, else the scene's own cool-down.
    void UpdateTransformerSpawnRate();
    // Whether the next car may be a robot car.
    bool TransformerTurn() const;
    float DefaultTransformerSpawnTime() const { return deffTransformerSpawnTime; }
    // A robot car of the template on lane `line` of from -> to under `pilotTemplate` (a
    // TransformerAutopilot), chasing the player; a police one when `police`.
    Autopilot* SpawnTransformerCar(engine::GameObject* vehicleTemplate, engine::GameObject* pilotTemplate, bool police,
                                   bool transformerTurn, int32_t from, int32_t to, int32_t line);

    // ---- police ----
    CopsSpawnLists m_CopsSpawnList;  // element i: the cars for i + 1 stars; m_AutoPilotPrefab an Autopilot
    float CopsSpawnCooldown = 1;
    int32_t CopsPerStar = 1;
    static constexpr int TransformersMaxCount = 3;
    // Stars from the player's police relation; true when a police car may come now.
    bool CheckCopsSpawn();
    // A police chase car of the template at lane `line` of from -> to with its autopilot and crew.
    Autopilot* SpawnCopCar(engine::GameObject* vehicleTemplate, int32_t from, int32_t to, int32_t line);
    // Police on foot back to their quiet life, every chase car back to the pool.
    void CalmDownCops();
    void TakeCopVehicleSlot() { ++currentCopsVehicleCount; }
    void FreeCopVehicleSlot() { --currentCopsVehicleCount; }
    int CurrentCopsVehicleCount() const { return currentCopsVehicleCount; }
    int MaxCopsVehicle() const { return maxCopsVehicle; }
    int CurrStarsCount() const { return currStarsCount; }
    int CurrentTransformersCount() const { return currentTransformersCount; }

    void TakePedestrianSlot(BaseNPC* npc);
    void FreePedestrianSlot() { --currentPedestrianCount; }

    int CurrentVehicleCount() const { return currentVehicleCount; }
    int CurrentPedestrianCount() const { return currentPedestrianCount; }
    const std::vector<engine::Ref<DrivableVehicle>>& SpawnedVehicles() const { return spawnedVehicle; }
    const std::vector<engine::Ref<BaseNPC>>& SpawnedNpcs() const { return spawnedNpcs; }
    const std::unordered_map<int32_t, std::vector<int32_t>>& SectorToRoadPoints() const { return sectorToRoadPoints; }
    const std::unordered_map<int32_t, std::vector<int32_t>>& SectorToSidewalkPoints() const { return sectorToSidewalkPoints; }
    // The pedestrian mix of a sector; null for a sector without sidewalk points.
    const PrefabDistribution* PedestrianDistribution(int32_t sector) const;
    bool Awaked() const { return awaked; }
    // Buckets the maps by sector and builds the pedestrian mixes (Start does it once).
    void BuildSectors();

    // Lane `line` (1-based) of the segment from -> to: its start and end.
    void CalcTargetPoint(const RoadMap& map, int32_t from, int32_t to, int32_t line, engine::Vector3& startLine,
                         engine::Vector3& endLine) const;
    void CalcTargetSidewalkPoint(const RoadMap& map, int32_t from, int32_t to, int32_t line, engine::Vector3& startLine,
                                 engine::Vector3& endLine) const;

    // Building blocks of the lane geometry.
    static engine::Vector3 CrossRoadShift(const RoadMapPoint& atPoint, const engine::Vector3& lineDirection, float shiftValue);
    // The left of travel from `oppositePoint` through `normalPoint`, bent to the bisector at a
    // point with two links; turnRadius >= 1 widens lanes at bends.
    static engine::Vector3 LineNormal(const RoadMap& map, int32_t normalPoint, int32_t oppositePoint, float& turnRadius);
    static float CalculateSpacerLineWidth(const RoadMap& map, int32_t firstPoint, int32_t secondPoint);

    // Moves one segment on: from takes to, to takes the next point; picks the lane. A `to`
    // without links (or outside the map) leaves everything as it is and answers false.
    static bool GetNextRoute(const RoadMap& map, int32_t& from, int32_t& to, int32_t& line);
    // The same, drawing from `random` (the pedestrians' own stream, so that how they walk never
    // shifts the draws of the car traffic).
    static bool GetNextRoute(const RoadMap& map, int32_t& from, int32_t& to, int32_t& line, engine::RandomGenerator& random);
    // The far end of a random link of `point`; -1 for a point without links.
    static int32_t BestDestinationPoint(const RoadMap& map, int32_t point);

    // Nearest point of the whole map (first of equals); -1 with no map or an empty one.
    int32_t FindClosestRoadPointFullSearch(const engine::Vector3& pos) const;
    int32_t FindClosestPedestrianPointFullSearch(const engine::Vector3& pos) const;
    // Nearest sidewalk point of the sector that holds pos; -1 outside the grid or for a sector without any.
    int32_t FindClosestPedestrianPoint(const engine::Vector3& pos) const;
    static int32_t FindClosestPoint(const RoadMap* map, const engine::Vector3& pos);

    TrafficManager() = default;
    TrafficManager(const TrafficManager&) = delete;  // a scene manager, never part of a template
    TrafficManager& operator=(const TrafficManager&) = delete;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool FreeLane(const RoadMap& map, int32_t point, int32_t to, bool sidewalk, float radius, int32_t& lane,
                  engine::Vector3& startLine, engine::Vector3& endLine) const;
    void BuildPedestrianMixes();

    int currentVehicleCount = 0, currentPedestrianCount = 0;
    int currentCopsVehicleCount = 0, maxCopsVehicle = 0, currStarsCount = 0, currentTransformersCount = 0;
    float lastCopsSpawnTime = -1000;
    float lastTransformerSpawnTime = 0, deffTransformerSpawnTime = 0;
    // The chase pilot from its template, seated and parented in the car; null (the car back to
    // its pool) without one.
    Autopilot* SeatPilot(DrivableVehicle& vehicle, engine::GameObject* pilotTemplate, bool seatCrew);
    // The car from the pool on a lane, counted and listed; null when it cannot be had.
    DrivableVehicle* TakeCar(engine::GameObject* vehicleTemplate, int32_t from, int32_t to, int32_t line);
    SlowUpdateProc slowUpdateProc;
    std::unordered_map<int32_t, std::vector<int32_t>> sectorToRoadPoints, sectorToSidewalkPoints;
    std::unordered_map<int32_t, PrefabDistribution> sectorToPedestrianDestribution;
    std::vector<engine::Ref<CivilianWeightObject>> civilianWeightObjects;
    std::vector<int32_t> currentActiveSectors;
    std::vector<engine::Ref<BaseNPC>> spawnedNpcs;
    std::vector<engine::Ref<DrivableVehicle>> spawnedVehicle;
    bool awaked = false;

    void CalcLane(const RoadMap& map, int32_t from, int32_t to, int32_t line, float laneWidth, float crossShift, float lift,
                  engine::Vector3& startLine, engine::Vector3& endLine) const;
};
