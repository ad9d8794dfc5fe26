#pragma once
#include <cstdint>
#include <memory>

#include "city/BaseControllerNPC.h"
#include "city/RoadMapPoint.h"
#include "engine/math/Vector3.h"

// Walks its NPC along the sidewalk lanes: lane end to lane end, the next segment by the route rule.
// The body is moved by its velocity at a walking pace and turned to face the way it goes.
class PedestrianHumanoidController : public BaseControllerNPC {
public:
    float WalkSpeed = 1.4f;           // m/s
    float ArriveDistance = 0.6f;      // the lane end counts as reached within this

    // Starts the walk on segment from -> to, sidewalk lane `line` (1-based).
    void InitPedestrianPath(std::shared_ptr<RoadMap> map, int32_t from, int32_t to, int32_t line);
    void DeInit() override;
    int32_t FromPoint() const { return fromPoint; }
    int32_t ToPoint() const { return toPoint; }
    const engine::Vector3& Target() const { return target; }

    void FixedUpdate() override;

private:
    void NextSegment();
    std::shared_ptr<RoadMap> m_Map;
    int32_t fromPoint = -1, toPoint = -1, line = 1;
    engine::Vector3 startLine, target;
};
