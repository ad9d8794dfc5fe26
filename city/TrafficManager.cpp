#include "city/TrafficManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "city/TrafficDriver.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

using engine::Vector3;

namespace {
const Vector3 kUp(0, 1, 0);

// Zero for lengths of 1e-5 or less, so coincident points never give NaN directions.
Vector3 Unit(const Vector3& v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3(0, 0, 0);
}

bool Valid(const RoadMap& map, int32_t i) { return i >= 0 && i < map.Count(); }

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
    MaxCountVehicles = limit;
    MaxCountPedestrians = limit;
}
void TrafficManager::OnDestroy() { UnregisterInstance(); }

void TrafficManager::TrafficVehicleOutOfRange(TrafficDriver& driver) {
    if (VehicleOutOfRange.Count() > 0) {
        VehicleOutOfRange.Raise(driver);
        return;
    }
    // No pools for drivers yet: the driver goes with its object, the car back to its pool.
    engine::Ref<DrivableVehicle> car(driver.Vehicle());
    engine::Rigidbody* body = driver.RootBody.Get();
    engine::Ref<engine::GameObject> carObject(body ? &body->gameObject() : nullptr);
    driver.DeInit();
    engine::Destroy(&driver.gameObject());
    if (DrivableVehicle* v = car.Get())
        v->DestroyVehicle();
    else if (engine::GameObject* c = carObject.Get())
        engine::Destroy(c);
}

Vector3 TrafficManager::CrossRoadShift(const RoadMapPoint& atPoint, const Vector3& lineDirection, float shiftValue) {
    if (atPoint.links.size() >= 3) return lineDirection * shiftValue * static_cast<float>(atPoint.LineCount);
    return Vector3(0, 0, 0);
}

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
            turnRadius = std::max((a - b).Magnitude(), 1.0f);
            return Vector3::Cross(bisector, kUp);
        }
    }
    return Vector3::Cross(a, kUp);
}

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
    if (!Valid(map, from) || !Valid(map, to)) {
        startLine = endLine = Valid(map, from) ? Vector3(map[from].Point) : Vector3(0, 0, 0);
        return;
    }
    const RoadMapPoint& a = map[from];
    const RoadMapPoint& b = map[to];
    Vector3 dir = Unit(b.Point - a.Point);
    float w = CalculateSpacerLineWidth(map, from, to);
    float o = static_cast<float>(line) - 0.5f;
    float rTo = 1, rFrom = 1;
    Vector3 nTo = LineNormal(map, to, from, rTo);
    Vector3 nFrom = LineNormal(map, from, to, rFrom);
    endLine = b.Point - CrossRoadShift(b, dir, crossShift) - nTo * (w + laneWidth * o * rTo) + kUp * lift;
    startLine = a.Point + CrossRoadShift(a, dir, crossShift) + nFrom * (w + laneWidth * o * rFrom) + kUp * lift;
}

void TrafficManager::CalcTargetPoint(const RoadMap& map, int32_t from, int32_t to, int32_t line, Vector3& startLine,
                                     Vector3& endLine) const {
    CalcLane(map, from, to, line, RoadLineSize, RoadLineSize + OffsetFromCrossRoadPoint, 0.5f, startLine, endLine);
}

void TrafficManager::CalcTargetSidewalkPoint(const RoadMap& map, int32_t from, int32_t to, int32_t line,
                                             Vector3& startLine, Vector3& endLine) const {
    CalcLane(map, from, to, line, SideWalkLineSize, SideWalkLineSize, 0, startLine, endLine);
}

bool TrafficManager::GetNextRoute(const RoadMap& map, int32_t& from, int32_t& to, int32_t& line) {
    if (!Valid(map, to) || map[to].links.empty()) return false;
    const auto& links = map[to].links;
    const int n = static_cast<int>(links.size());
    int k = engine::Random::Range(0, n);
    int32_t next = links[k].index;
    if (next == from) next = links[(k + 1) % n].index;
    from = to;
    to = next;
    const RoadMapPoint& newFrom = map[from];
    const RoadMapPoint& nextPoint = map[next];
    if (nextPoint.LineCount > newFrom.LineCount || newFrom.links.size() != 2)
        line = engine::Random::Range(1, nextPoint.LineCount + 1);
    else
        line = std::min(line, nextPoint.LineCount);
    return true;
}

int32_t TrafficManager::BestDestinationPoint(const RoadMap& map, int32_t point) {
    if (!Valid(map, point) || map[point].links.empty()) return -1;
    const auto& links = map[point].links;
    return links[engine::Random::Range(0, static_cast<int>(links.size()))].index;
}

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
