#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

// The navigation areas, by index. A polygon's area decides its cost and whether an area mask lets a
// query cross it; masks are `1 << index`. "Not Walkable" geometry blocks but carries no polygons.
struct NavMeshAreaInfo {
    const char* name;
    float defaultCost;
};
inline constexpr NavMeshAreaInfo kNavMeshAreaTable[] = {
    {"Walkable", 1.0f},
    {"Not Walkable", 1.0f},
    {"Jump", 2.0f},
    {"Water", 1.0f},
};
inline constexpr int kNavMeshAreaSlots = 16;  // polygon flags are 16 bits: areas 0-15
inline constexpr int kNavMeshWalkable = 0;
inline constexpr int kNavMeshNotWalkable = 1;
inline constexpr int kNavMeshJump = 2;
inline constexpr int kNavMeshWater = 3;

// What one agent type needs of a build. Cell sizes are the voxel grid; a coarser grid builds faster
// (the city uses 0.5 x 0.2, see docs/navigation.md).
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.75f;   // step height
    float agentSlope = 45.0f;   // steepest walkable slope, degrees
    float cellSize = 0.25f;     // horizontal voxel size
    float cellHeight = 0.2f;    // vertical voxel size
    int tileSize = 64;          // cells along a tile's side
    int maxObstacles = 512;     // carving obstacles present at once
    int buildThreads = 0;       // 0: up to 4 hardware threads
    // When set, the build is kept in <data folder>/navmesh/<cacheName>.navmesh and reused while the
    // geometry and settings are the same. Letters, digits, '-' and '_' only.
    std::string cacheName;
};

// Triangles to build from. Front faces wind clockwise seen from outside (the engine's convention);
// a triangle is walkable when its front faces up within the slope, or either side with twoSided.
struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    std::vector<int> indices;        // three per triangle
    std::vector<uint8_t> areas;      // one per triangle (area index)
    std::vector<uint8_t> twoSided;   // one per triangle, 0 or 1

    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area = kNavMeshWalkable, bool bothSides = false);
    // A box given by its centre, half extents and axes (already scaled and rotated).
    void AddBox(const Vector3& center, const Vector3& axisX, const Vector3& axisY, const Vector3& axisZ, int area = kNavMeshWalkable);
    size_t TriangleCount() const { return indices.size() / 3; }
};

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    int mask = 0;      // area bit of the polygon at `position`
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
public:
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    void ClearCorners() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }
    // ---- engine use ----
    std::vector<Vector3>& MutableCorners() { return corners_; }
    void SetStatus(NavMeshPathStatus s) { status_ = s; }

private:
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
