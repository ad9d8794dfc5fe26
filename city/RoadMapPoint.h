#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"
#include "framework/RoadMap.h"

// A world position as the stored maps write it ({"x", "y", "z"}); usable as a Vector3.
struct RoadMapPosition : engine::Vector3 {
    RoadMapPosition() = default;
    RoadMapPosition(const engine::Vector3& v) : engine::Vector3(v) {}
    static void Describe(engine::RecordBuilder<RoadMapPosition>& r) {
        r.Name("RoadMapPosition").Field("x", &RoadMapPosition::x).Field("y", &RoadMapPosition::y).Field("z", &RoadMapPosition::z);
    }
};

// A link to another point of the same map, by its list position.
struct RoadMapLink {
    int32_t index = 0;
    // Centre line to the inner edge of the first lane, travelling towards the linked point.
    float SpacerLineWidth = 0;
    static void Describe(engine::RecordBuilder<RoadMapLink>& r) {
        r.Name("RoadMapLink").Field("index", &RoadMapLink::index).Field("SpacerLineWidth", &RoadMapLink::SpacerLineWidth);
    }
};

// A point of a road or sidewalk graph.
struct RoadMapPoint {
    static constexpr float NoSpeedLimit = 3.4028235e38f;  // the largest float: no limit

    RoadMapPosition Point;
    std::vector<RoadMapLink> links;
    int32_t LineCount = 1;           // lanes per direction
    float SpeedLimit = NoSpeedLimit;  // km/h

    static void Describe(engine::RecordBuilder<RoadMapPoint>& r) {
        r.Name("RoadMapPoint")
            .Field("Point", &RoadMapPoint::Point)
            .Field("links", &RoadMapPoint::links)
            .Field("LineCount", &RoadMapPoint::LineCount)
            .Field("SpeedLimit", &RoadMapPoint::SpeedLimit);
    }
};
