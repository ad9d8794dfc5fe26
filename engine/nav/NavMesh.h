#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshTypes.h"

namespace engine {

namespace nav_detail {
struct MeshState;
}
class NavMeshAgent;
class NavMeshObstacle;

// What the last build or load did.
struct NavMeshBuildInfo {
    bool built = false;
    bool fromCache = false;
    int tiles = 0;       // navigation tiles (one per walkable layer of a grid cell)
    int polygons = 0;
    size_t triangles = 0;  // input triangles
};

// The navigation mesh of the current World and the queries on it. One mesh is loaded at a time;
// building or loading replaces it (agents re-place themselves on the new one). Area masks are
// `1 << area index`; AllAreas crosses every area.
class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // Builds from the static colliders of the loaded scenes: enabled, solid (not triggers), on no
    // Rigidbody, on an object in `layerMask`. A NavMeshModifier on the object or above gives the area
    // or leaves it out. With settings.cacheName set the result is kept under the data folder and
    // reused while the geometry is unchanged. False (with a logged error) when nothing walkable is built.
    static bool BuildFromScene(const NavMeshBuildSettings& settings, uint32_t layerMask = LayerMask::Everything());
    static bool Build(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry);
    // The triangles BuildFromScene uses.
    static NavMeshGeometry CollectSceneGeometry(uint32_t layerMask = LayerMask::Everything());
    [[nodiscard]] static bool Save(const std::string& path);
    // A file that cannot be read as a mesh is moved aside (".corrupt") and logged; false then.
    static bool Load(const std::string& path);
    static void Clear();
    static bool IsBuilt();
    static const NavMeshBuildInfo& LastBuild();
    static const NavMeshBuildSettings& Settings();
    // Where BuildFromScene keeps a cache name's file.
    static std::string CachePath(std::string_view cacheName);

    // Nearest point on the mesh within maxDistance whose area is in areaMask.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    // A path between two points near the mesh: complete, partial (ends at the reachable point
    // nearest the target) or invalid (an end is off the mesh; no corners). True unless invalid.
    static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
    // Walks the mesh surface from `from` toward `to`; true when an edge stops it (hit at the edge).
    static bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask);
    // The nearest boundary edge of the mesh around `position`.
    static bool FindClosestEdge(const Vector3& position, NavMeshHit& hit, int areaMask);

    // -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);
    static float GetAreaCost(int area);
    static void SetAreaCost(int area, float cost);
};

// Marks static geometry with an area, or leaves it out of the build; applies to the colliders of
// its object and of the objects below it (the nearest modifier wins).
class NavMeshModifier : public Behaviour {
public:
    int area = kNavMeshWalkable;
    bool ignoreFromBuild = false;
};

// The navigation of one World: the mesh, the area costs, and the agents and obstacles switched on.
// After the frame updates (FramePhase::AfterUpdate) it applies moved obstacles to the mesh, then
// advances every agent by the frame time.
class NavMeshWorld : public WorldModule {
public:
    NavMeshWorld();
    ~NavMeshWorld() override;
    static NavMeshWorld& Current();
    static NavMeshWorld* Find();

    void OnPhase(FramePhase phase) override;
    // Obstacles then agents; the frame calls this.
    void Step(float dt);

    nav_detail::MeshState* Mesh() { return mesh_.get(); }
    void SetMesh(std::unique_ptr<nav_detail::MeshState> mesh);
    // Bumped whenever polygons change (build, load, carving): agents then re-plan.
    uint64_t MeshVersion() const { return meshVersion_; }
    void MeshChanged() { ++meshVersion_; }
    NavMeshBuildInfo& BuildInfo() { return info_; }
    float areaCosts[kNavMeshAreaSlots];

    void AddAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);

private:
    std::unique_ptr<nav_detail::MeshState> mesh_;
    uint64_t meshVersion_ = 1;
    NavMeshBuildInfo info_;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
};

}  // namespace engine
