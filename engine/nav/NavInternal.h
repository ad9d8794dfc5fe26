#pragma once
// Detour-side state of the navigation layer. Included only by engine/nav sources and the benchmark:
// game code never sees Recast or Detour.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine::nav_detail {

// Recast area ids are the area index + 1 (0 is Recast's "no area"); Detour polygons carry the area
// index itself and the flag 1 << index, so an area mask is the query's include flags.
inline unsigned char RecastArea(int area) {
    return area == kNavMeshNotWalkable || area < 0 || area >= kNavMeshAreaSlots ? 0 : static_cast<unsigned char>(area + 1);
}

// Tile layers are stored run-length coded: heights, areas and connections are long runs.
struct RunLengthCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed, const int maxCompressedSize,
                      int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer, const int maxBufferSize,
                        int* bufferSize) override;
};

struct PolygonAreas : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct DtNavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct DtQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct DtTileCacheDeleter {
    void operator()(dtTileCache* t) const { dtFreeTileCache(t); }
};

constexpr int kMaxQueryNodes = 16384;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

// A polygon tile made from one compressed layer of a cache, not yet in the mesh.
struct BuiltTile {
    const dtCompressedTile* tile = nullptr;
    unsigned char* data = nullptr;  // dtAlloc'ed; null for an empty tile
    int size = 0;
    bool failed = false;
};
// The worker threads a build uses for `items` pieces of work (the settings' count, else up to 4).
int BuildThreads(const NavMeshBuildSettings& s, int items);
// Makes the tile as the cache's own build would, on any thread (a cache without obstacles).
void BuildPolygonTile(const dtTileCacheParams& tp, dtTileCacheCompressor& comp, dtTileCacheMeshProcess& proc, BuiltTile& out);

// Where each part of a polygon tile lies in its data, as Detour's addTile reads it; size 0 when a
// count is negative or beyond any tile.
struct TileLayout {
    size_t verts = 0, polys = 0, links = 0, detailMeshes = 0, detailVerts = 0, detailTris = 0, bvTree = 0, offMesh = 0, size = 0;
    static TileLayout Of(const dtMeshHeader& header);
};
// True when every count of a saved polygon tile matches its size and every vertex, neighbour and
// detail index lies within the tile (data aligned as dtAlloc aligns it).
bool PolygonTileIsSound(const unsigned char* data, size_t size, const dtTileCacheParams& tc, const dtNavMeshParams& mp);
// The tile's data as the build made it, without the links Detour added.
std::vector<unsigned char> PristineTileCopy(const dtMeshTile& tile);

struct MeshState {
    uint64_t id = 0;  // unique per mesh made in this process
    NavMeshBuildSettings settings;
    uint64_t geometryHash = 0;
    dtTileCacheAlloc alloc;
    RunLengthCompressor compressor;
    PolygonAreas process;
    std::unique_ptr<dtTileCache, DtTileCacheDeleter> cache;
    std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query;
    std::vector<dtPolyRef> pathScratch;

    // Half extents within which a point counts as near the mesh (agents, path ends).
    float reach[3] = {1, 2, 1};

    // Creates the cache, mesh and query; false on failure.
    bool Init(const dtTileCacheParams& cacheParams, const dtNavMeshParams& meshParams);
    // Adds compressed layers (dtAlloc'ed; ownership passes) to the fresh cache and builds their
    // tiles, in parallel.
    bool AddLayers(std::vector<std::pair<unsigned char*, int>>& layers);
    // Adds compressed layers to the fresh cache and their polygon tiles, already built (both
    // dtAlloc'ed; ownership passes), to the mesh, as a saved mesh is read back.
    bool AddLayersAndTiles(std::vector<std::pair<unsigned char*, int>>& layers, std::vector<std::pair<unsigned char*, int>>& tiles);
    // Applies pending obstacle requests to the tiles.
    void Flush();
    int PolygonCount() const;
    int TileCount() const;
};

void MakeFilter(int areaMask, dtQueryFilter& filter);
inline const float* F(const Vector3& v) { return &v.x; }
inline Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
MeshState* CurrentMesh();
// Polygons from start to the reachable end (`partial` when the end polygon is not reached).
bool FindPolyPath(MeshState& m, const dtQueryFilter& f, dtPolyRef startRef, const Vector3& start, const Vector3& end, dtPolyRef endRef,
                  std::vector<dtPolyRef>& polys, Vector3& reachedEnd, bool& partial);
void StraightPath(MeshState& m, const Vector3& start, const Vector3& end, const std::vector<dtPolyRef>& polys, std::vector<Vector3>& out);
uint64_t NextMeshId();

// The tiled build: Recast per tile (in parallel), tile layers into the cache. Null with a logged
// error when nothing walkable comes out.
std::unique_ptr<MeshState> BuildMesh(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry);
uint64_t HashInput(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry);
bool ValidSettings(const NavMeshBuildSettings& settings);
// The cache and mesh parameters a build with these settings, origin and tile capacity (a power of
// two) uses; the file reader compares a stored header with them.
void DeriveParams(const NavMeshBuildSettings& settings, const float* orig, unsigned maxTiles, dtTileCacheParams& tc,
                  dtNavMeshParams& mp);
[[nodiscard]] bool SaveMesh(const MeshState& mesh, const std::string& path);
// The sum a saved file ends with (over all of its bytes before it), and the sums older versions
// wrote (versions 2-3, version 1), by which an older file is told from a damaged one.
uint64_t MeshFileChecksum(const unsigned char* data, size_t n);
uint64_t WordFnvChecksum(const unsigned char* data, size_t n);
uint64_t ByteFnvChecksum(const unsigned char* data, size_t n);
// Null when the file is missing (quiet), was built from other input than `expectedHash` (quiet: it is
// rebuilt) or is unreadable (logged, moved aside); `corrupt` tells the last.
std::unique_ptr<MeshState> LoadMesh(const std::string& path, bool& corrupt, std::optional<uint64_t> expectedHash = std::nullopt);
// Removes temporary files of earlier writes to `path` whose writer is gone.
void RemoveStaleTemporaries(const std::string& path);

struct AgentState {
    dtPathCorridor corridor;
    bool corridorReady = false;
    dtPolyRef poly = 0;        // where the agent stands
    bool onMesh = false;
    bool loggedOff = false;
    bool hasPath = false;
    bool stopped = false;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    Vector3 destination;
    Vector3 target;            // the reachable end the corridor leads to
    Vector3 position;          // the agent's own (mesh) position
    Vector3 lastWritten;       // object position the agent last wrote or read
    bool haveLastWritten = false;
    Vector3 velocity, desiredVelocity;
    uint64_t meshId = 0;       // mesh the refs belong to
    uint64_t meshVersion = 0;  // polygons the path was planned on
};

}  // namespace engine::nav_detail
