#pragma once
#include "framework/BaseListScriptable.h"

struct RoadMapPoint;  // city: a point of a road or sidewalk graph

// The points of a road or sidewalk graph.
class RoadMap : public BaseListScriptable<RoadMapPoint> {
public:
    static constexpr const char* AssetName = "RoadMap";
};
