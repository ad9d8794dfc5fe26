#pragma once
#include <string>
#include <vector>

#include "content/CityData.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace content {

// What a piece of city geometry is; decides its layer, tag and colour.
enum class CityPieceKind { Ground, Seabed, Street, Sidewalk, Crossing, Building, ClimbWall, ObstacleLow, ObstacleMedium, Quay, Prop };

// One box of the city: a static collider (or a loose prop) with its place, size and colour.
struct CityBox {
    std::string name;
    CityPieceKind kind = CityPieceKind::Building;
    engine::Vector3 center;  // world centre of the box
    engine::Vector3 size;
    std::string layer;       // physics layer name
    std::string tag = "Untagged";
    engine::Color color;
    bool collider = true;  // crossings are paint only
    // The camera looks through it (fading it) instead of being pushed in front of it.
    bool seeThrough = false;
};

struct WaterVolume {
    engine::Vector3 center, size;  // a trigger on "Water"; its top is the surface
    float SurfaceHeight() const { return center.y + size.y * 0.5f; }
};

// The city generated from a description: plain data, built into a scene by BuildCity.
struct CityLayout {
    CityDesc desc;
    std::vector<float> streetLines;  // x (and z) of the street centre lines
    std::vector<CityBox> boxes;      // ground, streets, sidewalks, buildings, walls, obstacles
    std::vector<CityBox> props;      // benches, bins, lamps, boxes: loose props for sector streaming
    std::vector<WaterVolume> water;
    RoadMapData carMap, pedestrianMap;
    SpawnPointsData spawnPoints;

    float HalfExtent() const { return desc.sectorSize * static_cast<float>(desc.sectorLineCount) * 0.5f; }
    size_t Count(CityPieceKind kind) const;
};

CityLayout GenerateCity(const CityDesc& desc);

// The road maps alone (GenerateCity fills them too).
RoadMapData BuildCarRoadMap(const CityDesc& desc, const std::vector<float>& streetLines);
RoadMapData BuildPedestrianRoadMap(const CityDesc& desc, const std::vector<float>& streetLines);

// Stored text of the maps, as the files under resources/RoadMaps hold them.
std::string RoadMapToJson(const RoadMapData& map);
std::string SpawnPointsToJson(const SpawnPointsData& spawns);
// Reads a stored map; throws engine::SerialError on text that is not one.
RoadMapData RoadMapFromJson(const std::string& text);
SpawnPointsData SpawnPointsFromJson(const std::string& text);

}  // namespace content
