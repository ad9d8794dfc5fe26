/*
 * Fills the active sectors with cars and walkers and computes the lanes they follow. Start sorts
 * the points of both road maps by sector and blends the pedestrian mixes. Tick then tries random
 * points away from the dynamic centre until one has a free lane, and takes a car or a walker for
 * it from the pool. Lists and counters grow at the spawn and shrink in before-return events, so a
 * spawned object has to leave through its pool for the limits to hold. The lane and route
 * functions use none of that state and also serve drivers already on the road.
 */
#include "city/TrafficManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "city/Autopilot.h"
#include "city/BaseNPC.h"
#include "city/DummyDriver.h"
#include "city/FastSpawnArea.h"
#include "city/FactionsManager.h"
#include "city/HumanoidStatusNPC.h"
#include "city/PedestrianHumanoidController.h"
#include "city/PoolTake.h"
#include "city/SmartHumanoidController.h"
#include "city/TrafficDriver.h"
#include "city/TransformerAutopilot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "framework/PoolManager.h"
#include "framework/QualityManager.h"
#include "framework/SectorManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleSpecific.h"
#include "vehicles/VehicleStatus.h"

using engine::GameObject;
using engine::Vector3;

namespace {
const Vector3 kUp(0, 1, 0);

// Zero for lengths of 1e-5 or less, so coincident points never give NaN directions.
Vector3 Unit(const Vector3& v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3(0, 0, 0);
}

bool Valid(const RoadMap& map, int32_t i) { return i >= 0 && i < map.Count(); }

// Links are stored per point, so p may list a target that doesn't list p. The pointer leads into
// p.links and lasts as long as that list is unchanged.
const RoadMapLink* LinkTo(const RoadMapPoint& p, int32_t target) {
    for (const RoadMapLink& l : p.links)
        if (l.index == target) return &l;
    return nullptr;
}
}  // namespace

void TrafficManager::Awake() { RegisterInstance(); }

void TrafficManager::ChangeTrafficDensity(float value) {
    // NaN and out-of-range values would be undefined as an integer: they read as no traffic.
    const float t = std::trunc(value);
    const int32_t limit = std::isfinite(t) && t >= 0 && t <= static_cast<float>(std::numeric_limits<int32_t>::max() / 2)
                              ? static_cast<int32_t>(t)
                              : 0;
    // One value limits both kinds: 12.9 gives 12 of each. The ceiling of half the integer range
    // keeps the subtractions in Tick far from overflow.
    MaxCountVehicles = limit;
    MaxCountPedestrians = limit;
}
void TrafficManager::OnDestroy() { UnregisterInstance(); }

void TrafficManager::TrafficVehicleOutOfRange(TrafficDriver& driver) {
    // A subscriber takes over the whole removal; the steps below are for when nobody listens.
    if (VehicleOutOfRange.Count() > 0) {
        VehicleOutOfRange.Raise(driver);
        return;
    }
    // The car goes back to its pool; its before-return event hands the driver back too. A car
    // that did not come from this spawner leaves its driver sitting: that one goes here.
    engine::Ref<TrafficDriver> d(&driver);
    // These handles are taken before anything is returned, because the calls below can pool or
    // destroy the car and its driver. The driver is read again through its handle afterwards.
    engine::Ref<DrivableVehicle> car(driver.Vehicle());
    engine::Rigidbody* body = driver.RootBody.Get();
    engine::Ref<engine::GameObject> carObject(body ? &body->gameObject() : nullptr);
    if (DrivableVehicle* v = car.Get())
        v->ReturnOrDestroy();
    else if (engine::GameObject* c = carObject.Get())
        engine::Destroy(c);
    TrafficDriver* left = d.Get();
    // DeInit clears IsControlled, so a driver already handed back by the car's before-return event
    // stops here and isn't returned twice.
    if (!left || !left->IsControlled) return;
    left->DeInit();
    PoolManager* pool = PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr;
    if (!pool || !pool->ReturnToPool(&left->gameObject())) engine::Destroy(&left->gameObject());
}

Vector3 TrafficManager::CrossRoadShift(const RoadMapPoint& atPoint, const Vector3& lineDirection, float shiftValue) {
    // Three or more links make a crossing, and the lane ends keep clear of it by the shift times
    // the number of lanes: a shift of 4 with 2 lanes gives 8. Bends and dead ends get no shift.
    if (atPoint.links.size() >= 3) return lineDirection * shiftValue * static_cast<float>(atPoint.LineCount);
    return Vector3(0, 0, 0);
}

// Gives the sideways direction at normalPoint, plus a factor that widens the lane offset in bends.
// At a point with two links it uses the bisector of both segments, so the lanes of the two
// segments meet there.
Vector3 TrafficManager::LineNormal(const RoadMap& map, int32_t normalPoint, int32_t oppositePoint, float& turnRadius) {
    const RoadMapPoint& p = map[normalPoint];
    Vector3 a = Unit(p.Point - map[oppositePoint].Point);
    turnRadius = 1;
    if (p.links.size() == 2) {
        int32_t o = p.links[0].index == oppositePoint ? p.links[1].index : p.links[0].index;
        Vector3 b = Unit(map[o].Point - p.Point);
        Vector3 bisector = Unit(a + b);
        // At a U-turn (both links to the same side) the bisector vanishes: keep the straight normal.
        if (bisector.SqrMagnitude() > 0) {
            // The difference of the unit directions is 0 on a straight road, raised to 1, and
            // about 1.41 at a right-angle turn. That is the stretch a corner needs to keep the
            // lane as wide as on the straight.
            turnRadius = std::max((a - b).Magnitude(), 1.0f);
            return Vector3::Cross(bisector, kUp);
        }
    }
    return Vector3::Cross(a, kUp);
}

// Averaging both links gives the same width whichever way the segment is driven: 2 one way and 4
// back gives 3 for both.
float TrafficManager::CalculateSpacerLineWidth(const RoadMap& map, int32_t firstPoint, int32_t secondPoint) {
    const RoadMapLink* there = LinkTo(map[firstPoint], secondPoint);
    const RoadMapLink* back = LinkTo(map[secondPoint], firstPoint);
    if (there && back) return (there->SpacerLineWidth + back->SpacerLineWidth) * 0.5f;
    if (there) return there->SpacerLineWidth;
    if (back) return back->SpacerLineWidth;
    return 0;
}

void TrafficManager::CalcLane(const RoadMap& map, int32_t from, int32_t to, int32_t line, float laneWidth,
                              float crossShift, float lift, Vector3& startLine, Vector3& endLine) const {
    // A bad index collapses the lane to one point, the start if that is valid and otherwise the
    // origin. Callers then see a lane of zero length and no direction.
    if (!Valid(map, from) || !Valid(map, to)) {
        startLine = endLine = Valid(map, from) ? Vector3(map[from].Point) : Vector3(0, 0, 0);
        return;
    }
    const RoadMapPoint& a = map[from];
    const RoadMapPoint& b = map[to];
    Vector3 dir = Unit(b.Point - a.Point);
    float w = CalculateSpacerLineWidth(map, from, to);
    // Puts the car in the middle of its lane: with a spacer of 1 and lanes 3 wide, lane 2 runs 1 +
    // 3 * 1.5 = 5.5 from the line between the points.
    float o = static_cast<float>(line) - 0.5f;
    float rTo = 1, rFrom = 1;
    Vector3 nTo = LineNormal(map, to, from, rTo);
    Vector3 nFrom = LineNormal(map, from, to, rFrom);
    // LineNormal gets its two points swapped for the two ends, so nTo and nFrom face opposite
    // ways. Subtracting one and adding the other keeps both ends on the same side of the road.
    endLine = b.Point - CrossRoadShift(b, dir, crossShift) - nTo * (w + laneWidth * o * rTo) + kUp * lift;
    startLine = a.Point + CrossRoadShift(a, dir, crossShift) + nFrom * (w + laneWidth * o * rFrom) + kUp * lift;
}

void TrafficManager::CalcTargetPoint(const RoadMap& map, int32_t from, int32_t to, int32_t line, Vector3& startLine,
                                     Vector3& endLine) const {
    // Cars stop further from a crossing than walkers do, by RoadLineSize plus the extra offset per
    // lane, and their points lie half a unit above the road.
    CalcLane(map, from, to, line, RoadLineSize, RoadLineSize + OffsetFromCrossRoadPoint, 0.5f, startLine, endLine);
}

void TrafficManager::CalcTargetSidewalkPoint(const RoadMap& map, int32_t from, int32_t to, int32_t line,
                                             Vector3& startLine, Vector3& endLine) const {
    CalcLane(map, from, to, line, SideWalkLineSize, SideWalkLineSize, 0, startLine, endLine);
}

bool TrafficManager::GetNextRoute(const RoadMap& map, int32_t& from, int32_t& to, int32_t& line) {
    return GetNextRoute(map, from, to, line, engine::Random::Global());
}

bool TrafficManager::GetNextRoute(const RoadMap& map, int32_t& from, int32_t& to, int32_t& line, engine::RandomGenerator& random) {
    // On failure the segment and lane are left unchanged, so a caller can keep its present target.
    if (!Valid(map, to) || map[to].links.empty()) return false;
    const auto& links = map[to].links;
    const int n = static_cast<int>(links.size());
    int k = random.Range(0, n);
    int32_t next = links[k].index;
    // Avoids turning straight back by taking the following link, wrapping at the end. At a dead
    // end (k + 1) % 1 is 0, which picks the same link again, so the traveller turns round.
    if (next == from) next = links[(k + 1) % n].index;
    from = to;
    to = next;
    const RoadMapPoint& newFrom = map[from];
    const RoadMapPoint& nextPoint = map[next];
    // A new lane is drawn where the road widens or where the point passed is not a plain link
    // between two segments. Elsewhere the lane is kept, or lowered when fewer remain: lane 3 onto
    // a road with 2 becomes lane 2.
    if (nextPoint.LineCount > newFrom.LineCount || newFrom.links.size() != 2)
        line = random.Range(1, nextPoint.LineCount + 1);
    else
        line = std::min(line, nextPoint.LineCount);
    return true;
}

int32_t TrafficManager::BestDestinationPoint(const RoadMap& map, int32_t point) {
    // The spawners take -1 as a sign to give up on this point.
    if (!Valid(map, point) || map[point].links.empty()) return -1;
    const auto& links = map[point].links;
    return links[engine::Random::Range(0, static_cast<int>(links.size()))].index;
}

// Scans the whole map and compares squared distances. The strict comparison keeps the lower index
// on a tie, and a null or empty map gives -1.
int32_t TrafficManager::FindClosestPoint(const RoadMap* map, const Vector3& pos) {
    if (!map) return -1;
    int32_t best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < map->Count(); ++i) {
        float d = ((*map)[i].Point - pos).SqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int32_t TrafficManager::FindClosestRoadPointFullSearch(const Vector3& pos) const {
    return FindClosestPoint(m_RoadMapCars.get(), pos);
}

int32_t TrafficManager::FindClosestPedestrianPointFullSearch(const Vector3& pos) const {
    return FindClosestPoint(m_RoadMapPedestrian.get(), pos);
}

// ---- spawning ----

namespace {
SectorManager* Sectors() { return SectorManager::IsInitialized() ? &SectorManager::Instance() : nullptr; }
// Before-return events call this when they run instead of holding a pool pointer from the time of
// the spawn, and they cope with null.
PoolManager* Pool() { return PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr; }
}  // namespace

void TrafficManager::Start() {
    BuildSectors();
    // Saved because UpdateTransformerSpawnRate overwrites TransformerSpawnCooldown on each tick
    // and needs the configured value to go back to.
    deffTransformerSpawnTime = TransformerSpawnCooldown;
    // Back from the hospital, the player gets the robot cars' whole cool-down before they come.
    if (PlayerDieManager* deaths = PlayerDieManager::Instance())
        deaths->PlayerResurrectEvent.Add(*this, [this](float) { ResetTransformersSpawnTime(); });
    slowUpdateProc = SlowUpdateProc([this] { Tick(); }, 0.5f);
    // Opens the gate in FixedUpdate last, so Tick can't run before the sector tables are built.
    awaked = true;
    engine::Log::Info("Traffic Awoken");
}

void TrafficManager::FixedUpdate() {
    if (awaked) slowUpdateProc.ProceedOnFixedUpdate();
}

// Replaces whatever ChangeTrafficDensity set before. A lower limit removes nobody; Tick just stops
// adding until enough have left.
void TrafficManager::ApplyQualityLimits() {
    MaxCountVehicles = QualityManager::CountVehicles();
    MaxCountPedestrians = QualityManager::CountPedestrians();
}

void TrafficManager::BuildSectors() {
    sectorToRoadPoints.clear();
    sectorToSidewalkPoints.clear();
    SectorManager* sectors = Sectors();
    auto bucket = [&](const RoadMap* map, std::unordered_map<int32_t, std::vector<int32_t>>& out, const char* missing) {
        if (!map) {
            engine::Log::Error(missing);
            return;
        }
        // Without a sector manager all points go into sector 0, the same number the pedestrian
        // code falls back to. A missing map is logged and leaves its table empty.
        for (int32_t i = 0; i < map->Count(); ++i) out[sectors ? sectors->GetSector((*map)[i].Point) : 0].push_back(i);
    };
    bucket(m_RoadMapCars.get(), sectorToRoadPoints, "Missing SerializedMapForVehicle");
    bucket(m_RoadMapPedestrian.get(), sectorToSidewalkPoints, "Missing SerializedMapForPedestrian");
    civilianWeightObjects.clear();
    if (engine::GameObject* holder = CiviliansWeightPoints.Get())
        for (CivilianWeightObject* w : holder->GetComponentsInChildren<CivilianWeightObject>(true))
            civilianWeightObjects.emplace_back(w);
    // Needs both the pavement table and the list of weight objects, so it has to come after them.
    BuildPedestrianMixes();
}

// Works in two passes. Each weight object first gives its mix to the sectors around it; then
// pavement sectors still without one get a blend from the nearest objects, by distance.
void TrafficManager::BuildPedestrianMixes() {
    sectorToPedestrianDestribution.clear();
    SectorManager* sectors = Sectors();
    PoolManager* pool = Pool();
    std::vector<std::pair<int32_t, const CivilianWeightObject*>> markers;
    for (const auto& ref : civilianWeightObjects) {
        const CivilianWeightObject* w = ref.Get();
        if (!w) continue;
        const int32_t k = sectors ? sectors->GetSector(w->transform().Position()) : 0;
        markers.emplace_back(k, w);
        for (const Chance& c : w->Distribution.Chances) {
            // An unsuitable prefab is reported and not preloaded, but its entry stays in the mix.
            // SpawnPedestrtianAtPoint refuses it when it is drawn.
            if (!c.Prefab || !c.Prefab->GetComponent<BaseNPC>()) {
                engine::Log::Error("Weight object '" + w->gameObject().Name() + "' contains not suitable prefab = " +
                                   (c.Prefab ? c.Prefab->Name() : std::string("null")));
                continue;
            }
            if (pool) pool->InitPoolingPrefab(c.Prefab.Get(), 2);
        }
        const std::vector<int32_t> around = sectors ? sectors->GetAroundSectors(k) : std::vector<int32_t>{k};
        for (int32_t s : around) {
            // Sectors without pavement points spawn no walkers, so they need no mix. Where two
            // objects overlap, the later one is averaged with what is already there.
            if (!sectorToSidewalkPoints.count(s)) continue;
            auto it = sectorToPedestrianDestribution.find(s);
            if (it == sectorToPedestrianDestribution.end()) sectorToPedestrianDestribution[s] = w->Distribution;
            else it->second = PrefabDistribution::AverageDistribution({it->second, w->Distribution});
        }
    }
    // With no weight objects the table stays empty, PedestrianDistribution returns null and no
    // walker is spawned.
    if (markers.empty()) return;
    for (const auto& [sector, points] : sectorToSidewalkPoints) {
        if (sectorToPedestrianDestribution.count(sector)) continue;
        std::vector<float> distances;
        for (const auto& m : markers) distances.push_back(sectors ? sectors->DistanceInSectors(sector, m.first) : 1.0f);
        std::vector<float> sorted = distances;
        std::sort(sorted.begin(), sorted.end());
        // The third smallest distance is the cut-off, and ties pass too: distances 1, 2, 2, 2, 5
        // give a limit of 2 and keep four objects. With one or two objects all of them count.
        const float limit = markers.size() > 2 ? sorted[2] : std::numeric_limits<float>::infinity();
        std::vector<std::pair<PrefabDistribution, float>> near;
        for (size_t i = 0; i < markers.size(); ++i)
            if (distances[i] <= limit) near.emplace_back(markers[i].second->Distribution, distances[i]);
        sectorToPedestrianDestribution[sector] = PrefabDistribution::AverageDistanceDistribution(near);
        if (DebugShowLines)
            engine::Log::Info("Sector #" + std::to_string(sector) + "\n" + sectorToPedestrianDestribution[sector].GetStatusForLog());
    }
}

// Null means the sector has no mix. The pointer leads into the table and must not be kept across a
// rebuild, which clears it.
const PrefabDistribution* TrafficManager::PedestrianDistribution(int32_t sector) const {
    auto it = sectorToPedestrianDestribution.find(sector);
    return it == sectorToPedestrianDestribution.end() ? nullptr : &it->second;
}

void TrafficManager::Tick() {
    // A count below zero would let more walkers in than the limit allows.
    currentPedestrianCount = std::max(0, currentPedestrianCount);
    // A car counts itself when it is made (SpawnCivilianCar), so cars made by tools count too.
    if (MaxCountVehicles - currentVehicleCount > 0)
        SpawnTraffic(1, sectorToRoadPoints, [this](int32_t p) { return SpawnVehicleAtPoint(p); });
    // For walkers the count rises here, by what the spawner reports, while their return event
    // lowers it. Another caller of SpawnPedestrtianAtPoint would have to add the walker itself.
    if (MaxCountPedestrians - currentPedestrianCount > 0)
        currentPedestrianCount += SpawnTraffic(1, sectorToSidewalkPoints, [this](int32_t p) { return SpawnPedestrtianAtPoint(p); });
    UpdateTransformerSpawnRate();
}

// Tries points until countToSpawn have succeeded and returns how many did. Sectors and their
// points are walked from a random start with wrap-around, so each is tried at most once and no
// place is favoured.
int TrafficManager::SpawnTraffic(int countToSpawn, const std::unordered_map<int32_t, std::vector<int32_t>>& sectorToPoints,
                                 const SpawnAtPoint& spawnAtPoint) {
    if (countToSpawn <= 0) return 0;
    SectorManager* sectors = Sectors();
    if (!sectors) return 0;
    currentActiveSectors.clear();
    sectors->GetAllActiveSectorsNonAlloc(currentActiveSectors);
    if (currentActiveSectors.empty()) return 0;
    const Vector3 centre = sectors->DynamicWorldCenter();
    const float size = sectors->DynamicSectorSize();
    // The map is chosen by the address of the table, so callers must pass one of the two members
    // themselves; a copy of the car table would be read with the pedestrian map.
    const RoadMap* map = &sectorToPoints == &sectorToRoadPoints ? m_RoadMapCars.get() : m_RoadMapPedestrian.get();
    if (!map) return 0;
    int count = 0;
    const int n = static_cast<int>(currentActiveSectors.size());
    const int firstSector = engine::Random::Range(0, n);
    for (int i = 0; i < n; ++i) {
        // With 5 active sectors and a start at 3 the order is 3, 4, 0, 1, 2.
        auto it = sectorToPoints.find(currentActiveSectors[(firstSector + i) % n]);
        if (it == sectorToPoints.end() || it->second.empty()) continue;
        const std::vector<int32_t>& points = it->second;
        const int m = static_cast<int>(points.size());
        const int firstPoint = engine::Random::Range(0, m);
        for (int j = 0; j < m; ++j) {
            const int32_t p = points[(firstPoint + j) % m];
            // Points within the dynamic sector size of the centre are passed over, so newcomers
            // appear at a distance from it.
            if ((Vector3((*map)[p].Point) - centre).Magnitude() <= size) continue;
            if (spawnAtPoint(p) && ++count >= countToSpawn) return count;
        }
    }
    return count;
}

// Looks for a lane whose start is clear, from a random first lane on. The results are written for
// each lane tried, so after a false return they describe the last blocked one.
bool TrafficManager::FreeLane(const RoadMap& map, int32_t point, int32_t to, bool sidewalk, float radius, int32_t& lane,
                              Vector3& startLine, Vector3& endLine) const {
    const int32_t lines = map[point].LineCount;
    if (lines <= 0) return false;  // no lane to draw from
    const int32_t first = engine::Random::Range(0, lines);
    for (int32_t k = 0; k < lines; ++k) {
        // Lanes are numbered from 1: with 3 lanes and a first draw of 2, the order is 3, 1, 2.
        lane = (first + k) % lines + 1;
        if (sidewalk) CalcTargetSidewalkPoint(map, point, to, lane, startLine, endLine);
        else CalcTargetPoint(map, point, to, lane, startLine, endLine);
        if (!engine::Physics::CheckSphere(startLine, radius, CollisionDetectionLayes)) return true;
    }
    return false;
}

// Decides what kind of car the point gets, then finds a destination and a free lane before
// anything is taken from the pool, so a crowded or unsuitable point costs no car.
bool TrafficManager::SpawnVehicleAtPoint(int32_t point) {
    const RoadMap* map = m_RoadMapCars.get();
    if (!map || !Valid(*map, point) || (*map)[point].links.empty() || (*map)[point].LineCount <= 0) return false;
    const bool transformerTurn = TransformerTurn();
    // Called even on a robot car's turn, because it also refreshes the star count that picks the
    // police list here and in SpawnCopCar.
    const bool police = CheckCopsSpawn();
    DrivableVehicle* templ = nullptr;
    bool transformer = false;
    // A turn without robot car templates is no turn: the street gets its usual car.
    if (transformerTurn && currentTransformersCount < TransformersMaxCount && !TransformerVehiclesPrefab.empty()) {
        GameObject* robotCar = TransformerVehiclesPrefab[engine::Random::Range(0, static_cast<int>(TransformerVehiclesPrefab.size()))].Get();
        templ = robotCar ? robotCar->GetComponent<DrivableVehicle>() : nullptr;
        if (!templ) return false;
        transformer = true;
    } else {
        const SpawnVehicleList* list = police ? m_CopsSpawnList.GetListByStar(currStarsCount) : &m_CitizenSpawnVehicles;
        const CarList* cars = list ? list->m_VehicleList.get() : nullptr;
        templ = cars ? GetRandomVehicle(*cars) : nullptr;
    }
    if (!templ) return false;  // an empty car (or police) list spawns nothing
    const int32_t to = BestDestinationPoint(*map, point);
    if (to < 0) return false;
    // The space to keep clear follows the car's own length, so a long vehicle needs a wider gap; 3
    // stands in for a template without specifics.
    const float radius = templ->VehicleSpecificPrefab ? templ->VehicleSpecificPrefab->MaxLength : 3.0f;
    int32_t lane = 1;
    Vector3 startLine, endLine;
    if (!FreeLane(*map, point, to, false, radius, lane, startLine, endLine)) return false;
    // A robot car's turn wins over the police. The police flag then decides which faction the
    // robot car gets.
    if (transformer)
        return SpawnTransformerCar(&templ->gameObject(), TransformerAutopilotPrefab.Get(), police, true, point, to, lane) != nullptr;
    if (police) return SpawnCopCar(&templ->gameObject(), point, to, lane) != nullptr;
    return SpawnCivilianCar(&templ->gameObject(), point, to, lane) != nullptr;
}

// Besides answering whether a police car is due, it updates the star count and the police limit.
// Relations of -5 give 2 stars, and with 2 cars per star a limit of 4.
bool TrafficManager::CheckCopsSpawn() {
    const float v = FactionsManager::IsInitialized() ? FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police) : 0;
    const int stars = static_cast<int>(std::trunc(std::fabs(v) * 0.5f));
    maxCopsVehicle = CopsPerStar * stars;
    currStarsCount = stars;
    // The sign matters here, since stars are counted from the absolute value: good relations give
    // stars too but bring no police. At -2 the first star is reached.
    return v <= -2 && engine::Time::GameTime() - lastCopsSpawnTime >= CopsSpawnCooldown &&
           currentCopsVehicleCount < maxCopsVehicle && currentTransformersCount < TransformersMaxCount;
}

// Takes a chase car from the pool, counts it and turns it along its lane, but seats nobody. On
// null nothing is left behind for the caller to return.
DrivableVehicle* TrafficManager::TakeCar(GameObject* vehicleTemplate, int32_t from, int32_t to, int32_t line) {
    PoolManager* pool = Pool();
    const RoadMap* map = m_RoadMapCars.get();
    if (!pool || !map || !vehicleTemplate || !Valid(*map, from) || !Valid(*map, to)) return nullptr;
    Vector3 start, end;
    CalcTargetPoint(*map, from, to, line, start, end);
    // Height comes from the road point, because the lane's ends are lifted by half a unit and
    // would leave the car hanging above the road.
    GameObject* car = TakeFromPool(vehicleTemplate, Vector3(start.x, (*map)[from].Point.y, start.z), engine::Quaternion::Identity());
    auto* vehicle = car ? car->GetComponent<DrivableVehicle>() : nullptr;
    if (!vehicle) {
        if (car) (void)pool->ReturnToPool(car);
        return nullptr;
    }
    engine::Ref<TrafficManager> self(this);
    engine::Ref<GameObject> carRef(car);
    spawnedVehicle.emplace_back(vehicle);
    ++currentVehicleCount;
    // Balances the increment above on whatever way the car goes back to its pool. It holds
    // handles, as manager and car may be gone by then, and it also sweeps out entries whose car no
    // longer exists.
    pool->AddBeforeReturnEvent(car, [self, carRef](GameObject*) {
        if (TrafficManager* t = self.Get()) {
            std::erase_if(t->spawnedVehicle, [&](const engine::Ref<DrivableVehicle>& v) { return !v || &v->gameObject() == carRef.Get(); });
            --t->currentVehicleCount;
        }
    });
    Vector3 heading = end - start;
    heading.y = 0;
    // The flattened heading keeps the car level on a slope. Where both lane ends coincide from
    // above there is no heading, and the car keeps its default rotation.
    if (heading.SqrMagnitude() > 1e-6f) car->transform().SetRotation(engine::Quaternion::LookRotation(heading.Normalized()));
    return vehicle;
}

// Puts a pilot on the car and ties its return to the car's. When this gives null the car has
// already gone back to the pool, so the caller must not touch it again.
Autopilot* TrafficManager::SeatPilot(DrivableVehicle& vehicle, GameObject* pilotTemplate, bool seatCrew) {
    PoolManager* pool = Pool();
    GameObject* car = &vehicle.gameObject();
    engine::Transform* seat = vehicle.VehiclePoints.TrafficDriverPosition ? vehicle.VehiclePoints.TrafficDriverPosition.Get() : &car->transform();
    GameObject* pilotObject = pilotTemplate ? TakeFromPool(pilotTemplate, seat->Position(), seat->Rotation()) : nullptr;
    Autopilot* pilot = pilotObject ? pilotObject->GetComponent<Autopilot>() : nullptr;
    if (!pilot) {
        engine::Log::Error("Chase car list without an Autopilot template");
        if (pilotObject) (void)pool->ReturnToPool(pilotObject);
        (void)pool->ReturnToPool(car);
        return nullptr;
    }
    // Being a child of the car is what marks the pilot as still aboard; the event below tests this
    // before it returns the pilot.
    pilotObject->transform().SetParent(&car->transform(), true);
    if (seatCrew) SeatDriver(vehicle);
    engine::Ref<GameObject> carRef(car);
    engine::Ref<GameObject> pilotObjectRef(pilotObject);
    pool->AddBeforeReturnEvent(car, [carRef, pilotObjectRef](GameObject*) {
        DrivableVehicle* v = carRef ? carRef->GetComponent<DrivableVehicle>() : nullptr;
        // Clears the faction of a car nobody sits in, so its next use doesn't begin with the
        // police or robot side it had.
        if (v && !v->CurrentDriver)
            if (VehicleStatus* status = v->GetVehicleStatus()) status->Faction = Faction::NoneFaction;
        GameObject* p = pilotObjectRef.Get();
        // A pilot that now has another parent has left the car and isn't pulled back with it.
        if (!p || !carRef || p->transform().Parent() != &carRef->transform()) return;
        if (PoolManager* pm = Pool(); !pm || !pm->ReturnToPool(p)) engine::Destroy(p);
    });
    return pilot;
}

Autopilot* TrafficManager::SpawnCopCar(GameObject* vehicleTemplate, int32_t from, int32_t to, int32_t line) {
    const SpawnVehicleList* list = m_CopsSpawnList.GetListByStar(currStarsCount);
    GameObject* pilotTemplate = list ? list->m_AutoPilotPrefab.Get() : nullptr;
    // A police list driven by robot cars' pilots brings police robot cars.
    if (pilotTemplate && pilotTemplate->GetComponent<TransformerAutopilot>())
        return SpawnTransformerCar(vehicleTemplate, pilotTemplate, true, false, from, to, line);
    // From here TakeCar and SeatPilot clean up after themselves, so a null from either can be
    // passed straight on.
    DrivableVehicle* vehicle = TakeCar(vehicleTemplate, from, to, line);
    if (!vehicle) return nullptr;
    Autopilot* pilot = SeatPilot(*vehicle, pilotTemplate, true);
    if (!pilot) return nullptr;
    // Counted, and its return event registered, before the chase starts: if InitChase fails,
    // destroying the car goes through the same event as an ordinary return.
    ++currentCopsVehicleCount;
    engine::Ref<TrafficManager> self(this);
    engine::Ref<Autopilot> pilotRef(pilot);
    Pool()->AddBeforeReturnEvent(&pilot->gameObject(), [self, pilotRef](GameObject*) {
        Autopilot* a = pilotRef.Get();
        if (!a) return;
        // The slot is freed here when the pilot comes back with its driver neither killed nor out
        // of the car. For a driver who got out, ChangeDropedCopKillEvent is called instead, and
        // DeInit follows in each case.
        if (!a->DriverWasKilled) {
            if (a->DriverExit) a->ChangeDropedCopKillEvent();
            else if (TrafficManager* t = self.Get()) t->FreeCopVehicleSlot();
        }
        a->DeInit();
    });
    if (!pilot->InitChase(vehicle->MainRigidbody())) {
        vehicle->DestroyVehicle();
        return nullptr;
    }
    // The cool-down starts when the limit is reached: with a limit of 4, the first three police
    // cars don't delay the next one.
    if (currentCopsVehicleCount >= maxCopsVehicle) lastCopsSpawnTime = engine::Time::GameTime();
    return pilot;
}

Autopilot* TrafficManager::SpawnTransformerCar(GameObject* vehicleTemplate, GameObject* pilotTemplate, bool police,
                                               bool transformerTurn, int32_t from, int32_t to, int32_t line) {
    DrivableVehicle* vehicle = TakeCar(vehicleTemplate, from, to, line);
    if (!vehicle) return nullptr;
    // No crew is seated, so nothing gives the car a faction on the way; it is set further down.
    Autopilot* pilot = SeatPilot(*vehicle, pilotTemplate, false);
    if (!pilot) return nullptr;
    // The car lives on the robot's health: a robot car is as hard to stop as the robot.
    const CarTransformer* marker = vehicle->GetComponent<CarTransformer>();
    GameObject* robot = marker ? marker->NPCRobotPrefab.Get() : nullptr;
    const HitEntity* robotStatus = robot ? robot->GetComponent<HitEntity>() : nullptr;
    VehicleStatus* status = vehicle->GetVehicleStatus();
    // Uses the robot's maximum for both values, and does so at each spawn, so damage from a car's
    // earlier use doesn't carry over.
    if (status && robotStatus) status->Health.Setup(robotStatus->Health.Max, robotStatus->Health.Max);
    ++currentTransformersCount;
    engine::Ref<TrafficManager> self(this);
    engine::Ref<Autopilot> pilotRef(pilot);
    Pool()->AddBeforeReturnEvent(&pilot->gameObject(), [self, pilotRef](GameObject*) {
        // Robot cars free their slot on each return of the pilot, with none of the cases that
        // police cars distinguish.
        if (TrafficManager* t = self.Get()) t->FreeTransformerVehicleSlot();
        if (Autopilot* a = pilotRef.Get()) a->DeInit();
    });
    if (status) status->Faction = police ? Faction::Police : Faction::Transformer;
    if (!pilot->InitChase(vehicle->MainRigidbody())) {
        vehicle->DestroyVehicle();
        return nullptr;
    }
    // The cool-down starts once three are about.
    if (transformerTurn && currentTransformersCount > 2) lastTransformerSpawnTime = engine::Time::GameTime();
    return pilot;
}

// TransformerTurn measures from this moment, so the whole cool-down has to pass again unless the
// player stands in a fast spawn area.
void TrafficManager::ResetTransformersSpawnTime() { lastTransformerSpawnTime = engine::Time::GameTime(); }

void TrafficManager::UpdateTransformerSpawnRate() {
    // Recomputed on each tick, so a change to TransformerSpawnCooldown after Start doesn't last;
    // the saved value is the one that counts.
    TransformerSpawnCooldown = FastSpawnArea::PlayerInArea() ? 1 : deffTransformerSpawnTime;
}

bool TrafficManager::TransformerTurn() const {
    // A fast spawn area makes it a robot car's turn at any time. Elsewhere a configured cool-down
    // below 1 turns robot cars off.
    return FastSpawnArea::PlayerInArea() ||
           (deffTransformerSpawnTime >= 1 && engine::Time::GameTime() - lastTransformerSpawnTime > TransformerSpawnCooldown);
}

void TrafficManager::CalmDownCops() {
    const std::vector<engine::Ref<BaseNPC>> npcs = spawnedNpcs;
    for (const auto& n : npcs)
        if (BaseNPC* npc = n.Get(); npc && npc->StatusNpc && npc->StatusNpc->Faction == Faction::Police)
            npc->ChangeController(npc->QuietControllerType);
    // Returning a car takes it off the list: walk a copy so every chase car goes.
    const std::vector<engine::Ref<DrivableVehicle>> cars = spawnedVehicle;
    // The test is for an Autopilot aboard, which robot cars carry too, so they leave along with
    // the police. Civilian cars with a TrafficDriver stay.
    for (const auto& c : cars)
        if (DrivableVehicle* v = c.Get(); v && v->GetComponentInChildren<Autopilot>()) v->DestroyVehicle();
}

// Takes a car and a driver from the pool, ties their returns together and starts the drive. Unlike
// TakeCar it accepts an object without a DrivableVehicle, as long as the pool gives one.
TrafficDriver* TrafficManager::SpawnCivilianCar(engine::GameObject* vehicleTemplate, int32_t from, int32_t to, int32_t line) {
    PoolManager* pool = Pool();
    const RoadMap* map = m_RoadMapCars.get();
    if (!pool || !map || !vehicleTemplate || !Valid(*map, from) || !Valid(*map, to)) return nullptr;
    Vector3 start, end;
    CalcTargetPoint(*map, from, to, line, start, end);
    engine::GameObject* car = TakeFromPool(vehicleTemplate, Vector3(start.x, (*map)[from].Point.y, start.z),
                                           engine::Quaternion::Identity());
    if (!car) return nullptr;
    auto* vehicle = car->GetComponent<DrivableVehicle>();
    // An object without a DrivableVehicle is still driven, by its own rigid body.
    engine::Rigidbody* body = vehicle ? vehicle->MainRigidbody() : car->GetComponent<engine::Rigidbody>();
    engine::Ref<TrafficManager> self(this);

    // The driver: a pooled TrafficDriver (an object made for it when no template is set).
    engine::GameObject* driverTemplate = m_CitizenSpawnVehicles.m_AutoPilotPrefab.Get();
    engine::Transform* seat = vehicle && vehicle->VehiclePoints.TrafficDriverPosition ? vehicle->VehiclePoints.TrafficDriverPosition.Get()
                                                                                      : &car->transform();
    engine::GameObject* driverObject = driverTemplate ? TakeFromPool(driverTemplate, seat->Position(), seat->Rotation())
                                                      : engine::GameObject::Create("TrafficDriver");
    TrafficDriver* driver = driverObject ? driverObject->GetComponent<TrafficDriver>() : nullptr;
    // A template that lacks the component, like the bare object made without one, gets it added
    // here.
    if (!driver && driverObject) driver = driverObject->AddComponent<TrafficDriver>();
    if (!driver) {
        (void)pool->ReturnToPool(car);
        return nullptr;
    }
    driverObject->transform().SetParent(&car->transform(), true);
    engine::Ref<TrafficDriver> driverRef(driver);
    // DeInit runs on each way back to the pool, including a return that doesn't go through the
    // car. A driver made without a template has no pool and needs no event.
    if (driverTemplate) pool->AddBeforeReturnEvent(driverObject, [driverRef](engine::GameObject*) {
        if (TrafficDriver* d = driverRef.Get()) d->DeInit();
    });
    engine::Ref<engine::GameObject> carRef(car);
    spawnedVehicle.emplace_back(vehicle);
    ++currentVehicleCount;
    pool->AddBeforeReturnEvent(car, [self, carRef, driverRef](engine::GameObject*) {
        TrafficManager* t = self.Get();
        if (t) {
            std::erase_if(t->spawnedVehicle, [&](const engine::Ref<DrivableVehicle>& v) { return !v || &v->gameObject() == carRef.Get(); });
            --t->currentVehicleCount;
        }
        // The driver is never destroyed with its car: back to its pool while it still sits in it.
        TrafficDriver* d = driverRef.Get();
        // A driver that was already handed over no longer has the car as its parent and is left
        // alone.
        if (!d || d->transform().Parent() != &carRef->transform()) return;
        d->DeInit();
        PoolManager* p = Pool();
        if (!p || !p->ReturnToPool(&d->gameObject())) engine::Destroy(&d->gameObject());
    });
    Vector3 heading = end - start;
    heading.y = 0;
    if (heading.SqrMagnitude() > 1e-6f) car->transform().SetRotation(engine::Quaternion::LookRotation(heading.Normalized()));
    if (vehicle) SeatDriver(*vehicle);
    // Comes after the car is placed, turned and crewed, because Init copies the seat's position
    // and rotation, and the seat turns with the car.
    driver->Init(m_RoadMapCars, body, seat, from, to, line);
    return driver;
}

// Puts a dummy in the car, chosen by weight for this kind of car. Each failure just leaves the
// seat empty; the car stays usable and keeps its faction.
void TrafficManager::SeatDriver(DrivableVehicle& vehicle) {
    PoolManager* pool = Pool();
    ::VehicleDriversWeight* weights = VehicleDriversWeight.Get();
    // Weights are looked up by the template the car was made from, so the pool is asked which one
    // that was.
    GameObject* vehicleTemplate = pool ? pool->PrefabOf(&vehicle.gameObject()) : nullptr;
    DummyDriver* templ = weights ? weights->GetVehicleDriver(vehicleTemplate) : nullptr;
    if (!templ) return;
    GameObject* made = TakeFromPool(&templ->gameObject(), vehicle.transform().Position(), vehicle.transform().Rotation());
    auto* dummy = made ? made->GetComponent<DummyDriver>() : nullptr;
    if (!dummy) return;
    made->transform().SetParent(&vehicle.transform(), true);
    engine::Ref<GameObject> dummyRef(made);
    engine::Ref<GameObject> carRef(&vehicle.gameObject());
    pool->AddBeforeReturnEvent(&vehicle.gameObject(), [dummyRef, carRef](GameObject*) {
        GameObject* d = dummyRef.Get();
        // A dummy that has got out has another parent by now and stays where it is when its car
        // goes.
        if (d && carRef && d->transform().Parent() == &carRef->transform())
            if (PoolManager* p = Pool(); !p || !p->ReturnToPool(d)) engine::Destroy(d);
    });
    dummy->InitDriver(vehicle);
    // The car takes the side of whoever drives it, read after InitDriver has set the dummy up.
    if (VehicleStatus* status = vehicle.GetVehicleStatus())
        if (::DriverStatus* driver = dummy->DriverStatus.Get()) status->Faction = driver->Faction;
}

void TrafficManager::ReturnAllVehicles() {
    // Walks a copy, because a car's return event erases from spawnedVehicle and would upset a loop
    // over it.
    const std::vector<engine::Ref<DrivableVehicle>> copy = spawnedVehicle;
    for (const auto& v : copy)
        if (DrivableVehicle* vehicle = v.Get()) vehicle->DestroyVehicle();
}

// Counts a walker made elsewhere against the limit; even a null one takes a slot. The event here
// trims the list but leaves the count as it is, unlike the one for walkers spawned on the
// pavement.
void TrafficManager::TakePedestrianSlot(BaseNPC* npc) {
    ++currentPedestrianCount;
    if (!npc) return;
    spawnedNpcs.emplace_back(npc);
    engine::Ref<TrafficManager> self(this);
    engine::Ref<BaseNPC> npcRef(npc);
    if (PoolManager* pool = Pool())
        pool->AddBeforeReturnEvent(&npc->gameObject(), [self, npcRef](engine::GameObject*) {
            if (TrafficManager* t = self.Get())
                std::erase_if(t->spawnedNpcs, [&](const engine::Ref<BaseNPC>& n) { return !n || n.Get() == npcRef.Get(); });
        });
}

// Follows the same order as for cars: destination and free lane first, then the template, then the
// pool. The walker starts as an attacker or a stroller, depending on how its faction stands to the
// player.
bool TrafficManager::SpawnPedestrtianAtPoint(int32_t point) {
    const RoadMap* map = m_RoadMapPedestrian.get();
    PoolManager* pool = Pool();
    if (!pool || !map || !Valid(*map, point) || (*map)[point].links.empty() || (*map)[point].LineCount <= 0) return false;
    const int32_t to = BestDestinationPoint(*map, point);
    if (to < 0) return false;
    int32_t lane = 1;
    Vector3 startLine, endLine;
    if (!FreeLane(*map, point, to, true, PedestrianFreeRadius, lane, startLine, endLine)) return false;
    SectorManager* sectors = Sectors();
    const PrefabDistribution* mix = PedestrianDistribution(sectors ? sectors->GetSector((*map)[point].Point) : 0);
    engine::GameObject* templ = mix ? mix->GetRandomPrefab() : nullptr;
    if (!templ || !templ->GetComponent<BaseNPC>()) return false;  // an empty mix spawns nothing
    engine::GameObject* made = TakeFromPool(templ, startLine, engine::Quaternion::Identity());
    BaseNPC* npc = made ? made->GetComponent<BaseNPC>() : nullptr;
    if (!npc) {
        // An object that turns out to have no BaseNPC goes straight back, before any event or list
        // knows of it.
        if (made) (void)pool->ReturnToPool(made);
        return false;
    }
    spawnedNpcs.emplace_back(npc);
    engine::Ref<TrafficManager> self(this);
    engine::Ref<BaseNPC> npcRef(npc);
    pool->AddBeforeReturnEvent(made, [self, npcRef](engine::GameObject*) {
        TrafficManager* t = self.Get();
        if (!t) return;
        std::erase_if(t->spawnedNpcs, [&](const engine::Ref<BaseNPC>& n) { return !n || n.Get() == npcRef.Get(); });
        // Matches the one that Tick adds for each walker this function reports as spawned.
        --t->currentPedestrianCount;
    });
    // The walker may come from an earlier use, so its water sensor is reset before it sets out.
    if (npc->WaterSensor) npc->WaterSensor->Reset();
    made->transform().SetParent(&transform(), true);
    made->transform().SetRotation(engine::Quaternion::Identity());
    FactionsManager* factions = FactionsManager::IsInitialized() ? &FactionsManager::Instance() : nullptr;
    HitEntity* player = nullptr;
    if (PlayerManager* players = PlayerManager::Instance()) player = players->Player.Get();
    const Faction faction = npc->StatusNpc ? npc->StatusNpc->Faction : Faction::Civilian;
    // A walker without a status counts as a civilian. The hostile branch needs a player to aim at;
    // without one, members of a hostile faction stroll like the rest.
    if (factions && player && factions->GetPlayerRelations(faction) == Relations::Hostile) {
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(npc->ChangeController(NPCControllerType::Smart))) {
            smart->AddTarget(player, false);
            smart->InitBackToDummyLogic();
        }
        return true;
    }
    auto* walker = dynamic_cast<PedestrianHumanoidController*>(npc->ChangeController(NPCControllerType::Pedestrian));
    // CalmDownCops sends an NPC back to this controller, so it is set along with the walk itself.
    npc->QuietControllerType = NPCControllerType::Pedestrian;
    if (walker) walker->InitPedestrianPath(m_RoadMapPedestrian, point, to, lane);
    return true;
}

// Searches just the sector that holds pos, so a nearer point across the border is not found, and a
// sector without pavement points gives -1. The full search scans the whole map instead.
int32_t TrafficManager::FindClosestPedestrianPoint(const Vector3& pos) const {
    const RoadMap* map = m_RoadMapPedestrian.get();
    SectorManager* sectors = Sectors();
    if (!map || !sectors) return -1;
    const int32_t sector = sectors->GetSector(pos);
    if (sector < 0) return -1;
    auto it = sectorToSidewalkPoints.find(sector);
    if (it == sectorToSidewalkPoints.end()) return -1;
    int32_t best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i : it->second) {
        const float d = (Vector3((*map)[i].Point) - pos).SqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
