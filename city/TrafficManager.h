#pragma once
#include <cstdint>
#include <memory>

#include "city/RoadMapPoint.h"
#include "city/TrafficLight.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector3.h"

class TrafficDriver;

// The city's traffic: its two population limits (set by the quality settings and the game-mode
// switch), the two road maps with their lane settings, and the route rule, the lane geometry and
// the nearest-point searches over them. Spawning by sectors and the pools are built on top of this.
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

    // A driver hands its car back (despawn). Listeners run first; with none, the car is destroyed.
    engine::Event<TrafficDriver&> VehicleOutOfRange;
    void TrafficVehicleOutOfRange(TrafficDriver& driver);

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
    // The far end of a random link of `point`; -1 for a point without links.
    static int32_t BestDestinationPoint(const RoadMap& map, int32_t point);

    // Nearest point of the whole map (first of equals); -1 with no map or an empty one.
    int32_t FindClosestRoadPointFullSearch(const engine::Vector3& pos) const;
    int32_t FindClosestPedestrianPointFullSearch(const engine::Vector3& pos) const;
    static int32_t FindClosestPoint(const RoadMap* map, const engine::Vector3& pos);

    TrafficManager() = default;
    TrafficManager(const TrafficManager&) = delete;  // a scene manager, never part of a template
    TrafficManager& operator=(const TrafficManager&) = delete;

    void Awake() override;
    void OnDestroy() override;

private:
    void CalcLane(const RoadMap& map, int32_t from, int32_t to, int32_t line, float laneWidth, float crossShift, float lift,
                  engine::Vector3& startLine, engine::Vector3& endLine) const;
};
