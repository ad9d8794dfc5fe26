#include "city/RoadMaps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "framework/BaseListScriptable.h"

int ValidateRoadMap(RoadMap& map, std::string_view name) {
    const int32_t count = map.Count();
    int outOfRange = 0, toEmpty = 0, lanes = 0, unusable = 0;
    for (RoadMapPoint& p : map) {
        if (p.LineCount < 1) {
            p.LineCount = 1;
            ++lanes;
        }
        // A point that is not a finite place (or a link of no finite width) would send a car to
        // NaN: the point is cut off, keeping every index, and the links to it go below.
        const bool finite = std::isfinite(p.Point.x) && std::isfinite(p.Point.y) && std::isfinite(p.Point.z) &&
                            !std::isnan(p.SpeedLimit) &&
                            std::all_of(p.links.begin(), p.links.end(), [](const RoadMapLink& l) { return std::isfinite(l.SpacerLineWidth); });
        if (!finite && !p.links.empty()) {
            p.links.clear();
            ++unusable;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        outOfRange += static_cast<int>(std::erase_if(map[i].links, [&](const RoadMapLink& l) {
            return l.index < 0 || l.index >= count || l.index == i;
        }));
    }
    // Dropping a link can empty another point, whose own links in turn lead nowhere.
    for (bool changed = true; changed;) {
        changed = false;
        for (RoadMapPoint& p : map) {
            size_t dropped = std::erase_if(p.links, [&](const RoadMapLink& l) { return map[l.index].links.empty(); });
            toEmpty += static_cast<int>(dropped);
            changed = changed || dropped > 0;
        }
    }
    if (outOfRange + toEmpty + lanes + unusable > 0) {
        engine::Log::Error("RoadMap " + std::string(name) + ": " + std::to_string(outOfRange) +
                           " links out of range or to themselves and " + std::to_string(toEmpty) +
                           " links to points without links dropped, " + std::to_string(lanes) +
                           " lane counts below 1 set to 1, " + std::to_string(unusable) +
                           " points with values that are not finite numbers cut off");
    }
    return outOfRange + toEmpty;
}

std::shared_ptr<RoadMap> LoadRoadMap(const std::string& resource) {
    std::shared_ptr<RoadMap> map = ListAssets::Load<RoadMap>(resource);
    ValidateRoadMap(*map, resource);  // a second validation of the shared asset finds nothing
    return map;
}
