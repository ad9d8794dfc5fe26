#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"

namespace content {

// A point in the city files: {"x":..,"y":..,"z":..}.
struct CityPoint {
    float x = 0, y = 0, z = 0;
    engine::Vector3 V() const { return {x, y, z}; }
    static void Describe(engine::RecordBuilder<CityPoint>& r) {
        r.Name("CityPoint").Field("x", &CityPoint::x).Field("y", &CityPoint::y).Field("z", &CityPoint::z);
    }
};

// What a designer sets in resources/City/DefaultCity.json. Everything not named here (building
// sizes, prop places) is drawn from `seed`, so one file always gives the same city.
struct CityDesc {
    int32_t seed = 20261227;
    float sectorSize = 100;       // the streaming grid: sectorLineCount x sectorLineCount sectors
    int32_t sectorLineCount = 10;
    float streetWidth = 14;       // kerb to kerb; streets run along the inner sector borders
    float sidewalkWidth = 3;
    int32_t lanesPerDirection = 2;
    float buildingMinHeight = 6;
    float buildingMaxHeight = 60;
    int32_t buildingsPerSide = 3;  // buildings along each side of a block (a ring around a yard)
    float harbourWidth = 60;       // water band along the south edge (smallest z)
    float waterDepth = 4;
    int32_t propsPerBlock = 6;
    int32_t obstaclesPerBlock = 2;
    int32_t climbWallsPerBlock = 1;
    CityPoint start{5, 0, 5};
    CityPoint hospital{-195, 0, 105};
    CityPoint police{205, 0, -95};
    CityPoint garage{-95, 0, -95};
    std::vector<CityPoint> ports;    // respawn points after drowning, on the quay
    std::vector<CityPoint> parking;  // where vehicles stand at start

    static void Describe(engine::RecordBuilder<CityDesc>& r) {
        r.Name("CityDesc")
            .Field("seed", &CityDesc::seed)
            .Field("sectorSize", &CityDesc::sectorSize)
            .Field("sectorLineCount", &CityDesc::sectorLineCount)
            .Field("streetWidth", &CityDesc::streetWidth)
            .Field("sidewalkWidth", &CityDesc::sidewalkWidth)
            .Field("lanesPerDirection", &CityDesc::lanesPerDirection)
            .Field("buildingMinHeight", &CityDesc::buildingMinHeight)
            .Field("buildingMaxHeight", &CityDesc::buildingMaxHeight)
            .Field("buildingsPerSide", &CityDesc::buildingsPerSide)
            .Field("harbourWidth", &CityDesc::harbourWidth)
            .Field("waterDepth", &CityDesc::waterDepth)
            .Field("propsPerBlock", &CityDesc::propsPerBlock)
            .Field("obstaclesPerBlock", &CityDesc::obstaclesPerBlock)
            .Field("climbWallsPerBlock", &CityDesc::climbWallsPerBlock)
            .Field("start", &CityDesc::start)
            .Field("hospital", &CityDesc::hospital)
            .Field("police", &CityDesc::police)
            .Field("garage", &CityDesc::garage)
            .Field("ports", &CityDesc::ports)
            .Field("parking", &CityDesc::parking);
    }

    // The city built into the game when its file is missing or broken.
    static CityDesc BuiltInDefault();
    // A description that cannot make a sound city (no sectors, negative sizes...) is refused;
    // the text says what is wrong, empty when it is sound.
    std::string Problem() const;
};

// Reads `path` from the resources ("City/DefaultCity"). A missing file, malformed JSON (with its
// line) or an unsound description logs one error naming the file and gives BuiltInDefault().
CityDesc LoadCityDesc(const std::string& path);
inline constexpr const char* kDefaultCityPath = "City/DefaultCity";

// ---- road maps: the stored form the traffic reads (a list asset of points linked by index) ----

struct RoadLinkData {
    int32_t index = 0;              // the linked point's position in the same list
    float SpacerLineWidth = 0;      // centre line to the first lane's inner edge, towards it
    static void Describe(engine::RecordBuilder<RoadLinkData>& r) {
        r.Name("CityRoadMapLink").Field("index", &RoadLinkData::index).Field("SpacerLineWidth", &RoadLinkData::SpacerLineWidth);
    }
};

struct RoadPointData {
    CityPoint Point;
    std::vector<RoadLinkData> links;
    int32_t LineCount = 1;                  // lanes per direction
    float SpeedLimit = 3.4028235e38f;       // km/h; the largest float is no limit
    static void Describe(engine::RecordBuilder<RoadPointData>& r) {
        r.Name("CityRoadMapPoint")
            .Field("Point", &RoadPointData::Point)
            .Field("links", &RoadPointData::links)
            .Field("LineCount", &RoadPointData::LineCount)
            .Field("SpeedLimit", &RoadPointData::SpeedLimit);
    }
};

struct RoadMapData {
    std::vector<RoadPointData> m_Details;
    static void Describe(engine::RecordBuilder<RoadMapData>& r) {
        r.Name("CityRoadMap").Field("m_Details", &RoadMapData::m_Details);
    }
};

// Spawn places of the traffic: indices into the two maps (mid-block points, away from crossings).
struct SpawnPointsData {
    std::vector<int32_t> cars;
    std::vector<int32_t> pedestrians;
    static void Describe(engine::RecordBuilder<SpawnPointsData>& r) {
        r.Name("CitySpawnPoints").Field("cars", &SpawnPointsData::cars).Field("pedestrians", &SpawnPointsData::pedestrians);
    }
};

inline constexpr float kRoadMapMaxLink = 50;  // no stored link is longer (the traffic relies on it)
inline constexpr const char* kCarRoadMapPath = "RoadMaps/Cars";
inline constexpr const char* kPedestrianRoadMapPath = "RoadMaps/Pedestrians";
inline constexpr const char* kSpawnPointsPath = "RoadMaps/SpawnPoints";

}  // namespace content
