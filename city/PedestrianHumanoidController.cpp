/*
 * Steers a pedestrian from one sidewalk segment to the next. The route is a pair of road points
 * plus a lane, given by InitPedestrianPath or found once by the first tick; RecalcMovePoint turns
 * it into the point to walk to. Tick then advances the route on arrival or reverses it after a
 * long block, and DeInit drops it so that the next Init starts afresh.
 */
#include "city/PedestrianHumanoidController.h"

#include "city/BaseNPC.h"
#include "city/TrafficManager.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"

namespace {
// The sidewalks' own draws, seeded the same in every World: how pedestrians walk never shifts the
// car traffic's draws from the global stream.
struct SidewalkRandom : engine::WorldModule {
    engine::RandomGenerator random{0x5EED};
};
engine::RandomGenerator& Sidewalk() { return engine::World::Current().Module<SidewalkRandom>().random; }
}  // namespace

void PedestrianHumanoidController::Awake() {
    SimpleHumanoidController::Awake();
    slowUpdateProc = SlowUpdateProc([this] { Tick(slowUpdateProc.DeltaTime()); }, TickPeriod);
}

void PedestrianHumanoidController::Init(BaseNPC& controlledNPC) {
    SimpleHumanoidController::Init(controlledNPC);
    stayingTime = 0;
    // A spawner gives the route right after the switch; the NPC finds its own at the first tick.
    findOwnRoute = currentFromPoint < 0;
}

void PedestrianHumanoidController::StartFromNearestPoint() {
    // Cleared before any check, so the search is tried once and a failed one is not repeated every
    // tick.
    findOwnRoute = false;
    BaseNPC* npc = CurrentControlledNpc();
    if (!npc || currentFromPoint >= 0 || !TrafficManager::IsInitialized()) return;
    TrafficManager& traffic = TrafficManager::Instance();
    if (!traffic.m_RoadMapPedestrian) return;
    const int32_t from = traffic.FindClosestPedestrianPoint(npc->transform().Position());
    if (from < 0) return;
    const RoadMap& map = *traffic.m_RoadMapPedestrian;
    const int32_t lines = map[from].LineCount;
    // Lanes count from 1: with 3 lines the draw is 0 to 2 and the lane 1 to 3. A point without
    // lines uses lane 1.
    const int32_t line = lines > 0 ? Sidewalk().Range(0, lines) + 1 : 1;
    const int32_t to = TrafficManager::BestDestinationPoint(map, from);
    if (to < 0) return;
    InitPedestrianPath(traffic.m_RoadMapPedestrian, from, to, line);
}

void PedestrianHumanoidController::InitPedestrianPath(std::shared_ptr<RoadMap> map, int32_t from, int32_t to, int32_t line) {
    // A route handed over after Init cancels the pedestrian's own search.
    findOwnRoute = false;
    m_Map = std::move(map);
    currentFromPoint = from;
    currentToPoint = to;
    currentLine = line < 1 ? 1 : line;
    RecalcMovePoint();
}

void PedestrianHumanoidController::DeInit() {
    m_Map.reset();
    currentFromPoint = currentToPoint = -1;
    SimpleHumanoidController::DeInit();
}

void PedestrianHumanoidController::RecalcMovePoint() {
    stayingTime = 0;
    if (!m_Map || currentFromPoint < 0 || currentToPoint < 0 || !TrafficManager::IsInitialized()) return;
    engine::Vector3 startLine, endLine;
    TrafficManager::Instance().CalcTargetSidewalkPoint(*m_Map, currentFromPoint, currentToPoint, currentLine, startLine, endLine);
    // Only the lane's far end is used; the NPC heads there from wherever it stands.
    MovePoint = endLine;
}

void PedestrianHumanoidController::Tick(float elapsed) {
    if (IsInited && findOwnRoute) StartFromNearestPoint();
    if (!IsInited || !m_Map || currentFromPoint < 0) return;
    // Standing still counts as arrival only with a free sensor; otherwise the NPC is blocked and
    // the staying time grows.
    if (!UpdateMoving() && SensorFree()) {
        // Arrived: on to the next segment.
        if (TrafficManager::GetNextRoute(*m_Map, currentFromPoint, currentToPoint, currentLine, Sidewalk())) RecalcMovePoint();
    }
    // The test comes before the time is added. Blocked from zero with ticks of exactly 0.5 s, the
    // NPC has 4.0 s after the eighth tick, 4.5 s after the ninth, and turns back on the tenth.
    if (stayingTime > StayTimeout) {
        // Swapping the ends makes the same segment lead back; RecalcMovePoint also restarts the
        // staying time.
        std::swap(currentFromPoint, currentToPoint);
        RecalcMovePoint();
    }
    if (isMoving) stayingTime = 0;
    else stayingTime += elapsed;
}
