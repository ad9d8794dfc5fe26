/*
 * Supplies a usable CityDesc: the JSON text is read, turned into a description through the Serial
 * tables and judged by Problem(), and BuiltInDefault() takes its place when one of these steps
 * fails. The result is all or nothing, since one bad value discards the whole loaded description
 * instead of being repaired. The built-in city is returned without a Problem() check, so edits to
 * it must stay within those limits.
 */
#include "content/CityData.h"

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/SerialError.h"

namespace content {

// Sizes and counts keep the member defaults, and the points are laid out for them: the half extent
// is 500 and the quay edge lies at -500 + 60 = -440, so the ports at z = -437 stand 3 units
// inland.
CityDesc CityDesc::BuiltInDefault() {
    CityDesc d;
    d.start = {8.5f, 0.2f, 8.5f};
    d.hospital = {-191.5f, 0.2f, 108.5f};
    d.police = {208.5f, 0.2f, -91.5f};
    d.garage = {-115, 0.2f, -115};
    d.ports = {{-300, 0.2f, -437}, {0, 0.2f, -437}, {300, 0.2f, -437}};
    d.parking = {{-150, 0.1f, 94}, {-140, 0.1f, 94}, {50, 0.1f, -106}, {60, 0.1f, -106},
                 {150, 0.1f, 194}, {-250, 0.1f, -206}, {250, 0.1f, 294}, {-50, 0.1f, 394}};
    return d;
}

std::string CityDesc::Problem() const {
    // Finiteness comes first because NaN makes a comparison such as sectorSize > 1000 false and
    // would slip through some of the range checks.
    auto finite = [](float v) { return std::isfinite(v); };
    for (float v : {sectorSize, streetWidth, sidewalkWidth, buildingMinHeight, buildingMaxHeight, harbourWidth, waterDepth})
        if (!finite(v)) return "a size is not a finite number";
    auto finitePoint = [&](const CityPoint& p) { return finite(p.x) && finite(p.y) && finite(p.z); };
    for (const CityPoint* p : {&start, &hospital, &police, &garage})
        if (!finitePoint(*p)) return "start, hospital, police and garage must be finite points";
    for (const auto* list : {&ports, &parking})
        for (const CityPoint& p : *list)
            if (!finitePoint(p)) return "ports and parking places must be finite points";
    if (!(sectorSize >= 40) || sectorSize > 1000) return "sectorSize must lie in 40..1000";
    if (sectorLineCount < 2 || sectorLineCount > 32) return "sectorLineCount must lie in 2..32";
    if (!(streetWidth > 0) || !(sidewalkWidth >= 0) || streetWidth + 2 * sidewalkWidth > sectorSize * 0.4f)
        return "streetWidth and sidewalkWidth must be positive and leave room for blocks";
    // The traffic's lanes are 3 units wide beside a 0.5 median.
    if (lanesPerDirection < 1 || lanesPerDirection * 3.0f + 0.5f > streetWidth * 0.5f)
        return "lanesPerDirection must be at least 1 and fit in half the street";
    if (!(buildingMinHeight > 0) || buildingMaxHeight < buildingMinHeight) return "building heights must be 0 < min <= max";
    if (buildingsPerSide < 1 || buildingsPerSide > 8) return "buildingsPerSide must lie in 1..8";
    // This keeps the quay inside the southernmost sector row: half a street takes at most 0.2 of a
    // sector, so a harbour of 0.6 still leaves 0.2 for the quay slab.
    if (!(harbourWidth >= 0) || harbourWidth > sectorSize * 0.6f) return "harbourWidth must lie in 0..0.6 sectorSize";
    // GenerateCity makes the water volume 0.5 shallower than this, so the lower limit keeps its
    // height positive.
    if (!(waterDepth > 1) || waterDepth > 50) return "waterDepth must lie in 1..50";
    for (int32_t n : {propsPerBlock, obstaclesPerBlock, climbWallsPerBlock})
        if (n < 0 || n > 64) return "per-block counts must lie in 0..64";
    float h = sectorSize * static_cast<float>(sectorLineCount) * 0.5f;
    for (const CityPoint* p : {&start, &hospital, &police, &garage})
        if (std::fabs(p->x) >= h || std::fabs(p->z) >= h) return "start, hospital, police and garage must lie inside the city";
    return {};
}

CityDesc LoadCityDesc(const std::string& path) {
    const std::string file = "resources/" + path + ".json";
    auto fallback = [&](const std::string& why) {
        engine::Log::Error("City: " + file + ": " + why + "; the built-in default city is used");
        return CityDesc::BuiltInDefault();
    };
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return fallback("missing");
    try {
        engine::SerialValue v = engine::ObjectJson::Read(*text, engine::Serial<CityDesc>::Desc());
        if (v.IsNull()) return fallback("not a city description (an object of the CityDesc fields)");
        CityDesc desc = engine::Serial<CityDesc>::Unbox(v);
        if (std::string problem = desc.Problem(); !problem.empty()) return fallback(problem);
        return desc;
    } catch (const engine::SerialError& e) {
        // The reader's text carries the line and column of malformed JSON.
        return fallback(e.what());
    }
}

}  // namespace content
