// The tiled Recast build: triangles are sorted into grid tiles, each tile is voxelised, filtered for
// the agent and split into walkable layers on its own (tiles build in parallel), and the layers go
// into a Detour tile cache; the polygon tiles are made from them in parallel too, and later the
// cache re-makes the ones an obstacle touches.
#include <DetourCommon.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/WordHash.h"

namespace engine::nav_detail {
namespace {

// HashInput mixes this in, so raising it changes the hash of the same input, and a saved mesh
// checked against the new hash is stale.
constexpr uint32_t kFormatVersion = 1;

// tris holds three vertex indices for each entry of areas. Rejected input triangles leave no gap,
// so a triangle's number here can differ from its number in the input.
struct Prepared {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // Recast area per triangle
    float bmin[3], bmax[3];
};

// Copies the input, turns two-sided faces that face down, and marks each triangle's Recast area
// from its slope.
Prepared Prepare(const NavMeshBuildSettings& s, const NavMeshGeometry& g) {
    Prepared p;
    p.verts.reserve(g.vertices.size() * 3);
    for (const Vector3& v : g.vertices) p.verts.insert(p.verts.end(), {v.x, v.y, v.z});
    // A normal's y is the cosine of its slope. With agentSlope 45 the limit is about 0.707: a 30
    // degree ramp (0.87) passes, a 60 degree one (0.5) does not.
    const float minUp = std::cos(s.agentSlope * Mathf::Deg2Rad);
    const size_t nt = g.TriangleCount();
    const int nv = static_cast<int>(g.vertices.size());
    p.tris.reserve(nt * 3);
    p.areas.reserve(nt);
    for (size_t t = 0; t < nt; ++t) {
        int i0 = g.indices[t * 3], i1 = g.indices[t * 3 + 1], i2 = g.indices[t * 3 + 2];
        // A triangle with an index out of range is dropped here, because SortIntoTiles and Recast
        // later read the vertices by these indices without a check.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;
        const Vector3 &a = g.vertices[static_cast<size_t>(i0)], &b = g.vertices[static_cast<size_t>(i1)],
                      &c = g.vertices[static_cast<size_t>(i2)];
        // Recast's normal of (a, b, c) is (b - a) x (c - a) with x right, y up, z forward.
        Vector3 n = Vector3::Cross(b - a, c - a);
        const float len = n.Magnitude();
        // A triangle without area has no normal, and dividing by its length would spread invalid
        // numbers into the slope test.
        if (len <= 1e-12f) continue;
        n = n / len;
        const bool twoSided = t < g.twoSided.size() && g.twoSided[t];
        // Swapping two corners reverses the winding, and the normal is negated to match, so the
        // slope test below sees a floor instead of a ceiling.
        if (twoSided && n.y < 0) {
            std::swap(i1, i2);
            n = -n;
        }
        const int area = t < g.areas.size() ? g.areas[t] : kNavMeshWalkable;
        p.tris.insert(p.tris.end(), {i0, i1, i2});
        // Area 0 is Recast's unwalkable area. Steep triangles are kept with it because they are
        // still solid: walls must block the voxels they fill.
        p.areas.push_back(n.y >= minUp ? RecastArea(area) : 0);
    }
    rcCalcBounds(p.verts.data(), nv, p.bmin, p.bmax);
    return p;
}

// tw and th count tiles along x and z, and border is in cells. A tile's list is at z * tw + x, and
// a triangle is listed in each tile whose padded square its bounds touch.
struct Grid {
    int tw = 0, th = 0, border = 0;
    float tcs = 0;  // tile side in metres
    std::vector<std::vector<int>> tileTris;  // triangle indices per tile
};

Grid SortIntoTiles(const NavMeshBuildSettings& s, const Prepared& p) {
    Grid g;
    // Erosion in BuildTile works inward from the edges of the voxel field, so a tile needs its
    // neighbours' geometry around it for its own cells to come out right. Radius 0.5 with cells of
    // 0.2 gives 3 + 3 = 6 cells.
    g.border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
    g.tcs = s.tileSize * s.cellSize;
    // At least one tile, even when the geometry has no extent on an axis, as with a single upright
    // wall. For 30 m and tiles of 12.8 m this is ceil(2.34) = 3.
    g.tw = std::max(1, static_cast<int>(std::ceil((p.bmax[0] - p.bmin[0]) / g.tcs)));
    g.th = std::max(1, static_cast<int>(std::ceil((p.bmax[2] - p.bmin[2]) / g.tcs)));
    g.tileTris.resize(static_cast<size_t>(g.tw) * static_cast<size_t>(g.th));
    const float pad = g.border * s.cellSize;
    const size_t nt = p.areas.size();
    for (size_t t = 0; t < nt; ++t) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &p.verts[static_cast<size_t>(p.tris[t * 3 + k]) * 3];
            x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]), z0 = std::min(z0, v[2]), z1 = std::max(z1, v[2]);
        }
        // The pad puts a triangle near a seam into both tiles. With tiles of 12.8 m and a pad of
        // 1.2 m, x from 12.0 to 12.5 gives floor(0.84) = 0 and floor(1.07) = 1. The clamp holds
        // the outermost triangles inside the grid, where the pad would reach tile -1.
        const int ax = std::clamp(static_cast<int>(std::floor((x0 - pad - p.bmin[0]) / g.tcs)), 0, g.tw - 1);
        const int bx = std::clamp(static_cast<int>(std::floor((x1 + pad - p.bmin[0]) / g.tcs)), 0, g.tw - 1);
        const int az = std::clamp(static_cast<int>(std::floor((z0 - pad - p.bmin[2]) / g.tcs)), 0, g.th - 1);
        const int bz = std::clamp(static_cast<int>(std::floor((z1 + pad - p.bmin[2]) / g.tcs)), 0, g.th - 1);
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) g.tileTris[static_cast<size_t>(z * g.tw + x)].push_back(static_cast<int>(t));
    }
    return g;
}

// The buffers come from Detour's allocator and belong to whoever holds the list, so they must be
// released with dtFree or handed to the cache. Each tile has its own TileOut, which lets the
// workers write without a lock.
struct TileOut {
    std::vector<std::pair<unsigned char*, int>> layers;
    bool failed = false;
};

// One tile: voxelise its triangles, filter for the agent, split into layers, compress each.
void BuildTile(const NavMeshBuildSettings& s, const Prepared& p, const Grid& g, int tx, int tz, RunLengthCompressor& comp, TileOut& out) {
    const std::vector<int>& list = g.tileTris[static_cast<size_t>(tz * g.tw + tx)];
    // No triangles means no layers and no failure, so gaps in the world don't stop the build.
    if (list.empty()) return;
    rcContext ctx(false);
    // Rounding goes against the agent: height and radius up, climb down. Height 1.9 with cells of
    // 0.2 needs 10 free cells, and a climb of 0.5 allows 2, so the mesh doesn't promise a gap or
    // step the agent can't manage.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    const int size = s.tileSize + g.border * 2;
    float bmin[3] = {p.bmin[0] + tx * g.tcs - g.border * s.cellSize, p.bmin[1], p.bmin[2] + tz * g.tcs - g.border * s.cellSize};
    // The added height keeps the box from being flat when the geometry is one level floor.
    float bmax[3] = {bmin[0] + size * s.cellSize, p.bmax[1] + s.agentHeight, bmin[2] + size * s.cellSize};

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(list.size() * 3);
    areas.reserve(list.size());
    // Recast takes one packed index array, so the tile's triangles are copied out. The vertices
    // stay shared, and the indices still refer to the whole array.
    for (int t : list) {
        tris.insert(tris.end(), {p.tris[static_cast<size_t>(t) * 3], p.tris[static_cast<size_t>(t) * 3 + 1], p.tris[static_cast<size_t>(t) * 3 + 2]});
        areas.push_back(p.areas[static_cast<size_t>(t)]);
    }

    // These are freed at the end whichever step fails, so there must be no early return between
    // here and there. The free functions accept null.
    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
    bool ok = hf && chf && lset && rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, s.cellSize, s.cellHeight) &&
              rcRasterizeTriangles(&ctx, p.verts.data(), static_cast<int>(p.verts.size() / 3), tris.data(), areas.data(),
                                   static_cast<int>(areas.size()), *hf, walkableClimb);
    if (ok) {
        // The order matters. This filter makes low obstacles such as kerbs walkable again, and run
        // after the ledge filter it would undo that filter's work.
        rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *hf);
        // Erosion takes the agent's radius off the walkable edges, so the agent can later be
        // planned for as a point. A layer holds one height per cell, so a bridge and the road
        // under it end up in different layers.
        ok = rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf) && rcErodeWalkableArea(&ctx, walkableRadius, *chf) &&
             rcBuildHeightfieldLayers(&ctx, *chf, g.border, walkableHeight, *lset);
    }
    if (ok) {
        for (int i = 0; i < lset->nlayers && ok; ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            // Detour's tile y is the world's z.
            header.tx = tx;
            header.ty = tz;
            header.tlayer = i;
            std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
            std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
            // The header stores sizes in one byte. ValidSettings limits tileSize to 250 so that
            // they fit, and Parse expects width and height to equal tileSize.
            header.width = static_cast<unsigned char>(layer.width);
            header.height = static_cast<unsigned char>(layer.height);
            header.minx = static_cast<unsigned char>(layer.minx);
            header.maxx = static_cast<unsigned char>(layer.maxx);
            header.miny = static_cast<unsigned char>(layer.miny);
            header.maxy = static_cast<unsigned char>(layer.maxy);
            header.hmin = static_cast<unsigned short>(layer.hmin);
            header.hmax = static_cast<unsigned short>(layer.hmax);
            unsigned char* data = nullptr;
            int dataSize = 0;
            ok = dtStatusSucceed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize));
            // Layers finished before a failure stay in the list, and BuildMesh frees them with the
            // rest.
            if (ok) out.layers.emplace_back(data, dataSize);
        }
    }
    out.failed = !ok;
    rcFreeHeightfieldLayerSet(lset);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightField(hf);
}

// Each part hashed on from the hash so far: a byte-wise chain over the city's geometry was about
// a per cent of a later launch.
void Mix(uint64_t& h, const void* data, size_t n) { h = WordHash(data, n, h); }

}  // namespace

// The count includes the calling thread. Without a setting it is at most 4, and an unknown core
// count of 0 becomes 1. There are never more threads than items: a setting of 8 with 3 tiles gives
// 3.
int BuildThreads(const NavMeshBuildSettings& s, int items) {
    const int threads = s.buildThreads > 0 ? s.buildThreads : std::min(4, static_cast<int>(std::thread::hardware_concurrency()));
    return std::clamp(threads, 1, std::max(1, items));
}

// What dtTileCache::buildNavMeshTile makes of a compressed layer, without adding it to the mesh:
// a fresh cache has no obstacles to mark, and each call has its own allocator and scratch, so
// tiles build on several threads at once.
void BuildPolygonTile(const dtTileCacheParams& tp, dtTileCacheCompressor& comp, dtTileCacheMeshProcess& proc, BuiltTile& out) {
    dtTileCacheAlloc alloc;
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* contours = nullptr;
    dtTileCachePolyMesh* polys = nullptr;
    const dtCompressedTile& tile = *out.tile;
    // Truncated to whole voxels: a climb of 0.5 with ch 0.2 gives 2.
    const int walkableClimbVx = static_cast<int>(tp.walkableClimb / tp.ch);
    bool ok = dtStatusSucceed(dtDecompressTileCacheLayer(&alloc, &comp, tile.data, tile.dataSize, &layer)) &&
              dtStatusSucceed(dtBuildTileCacheRegions(&alloc, *layer, walkableClimbVx));
    if (ok) {
        // Contours follow the region borders that the step above wrote into the layer, and the
        // polygons are then cut from the contours.
        contours = dtAllocTileCacheContourSet(&alloc);
        ok = contours && dtStatusSucceed(dtBuildTileCacheContours(&alloc, *layer, walkableClimbVx, tp.maxSimplificationError, *contours));
    }
    if (ok) {
        polys = dtAllocTileCachePolyMesh(&alloc);
        ok = polys && dtStatusSucceed(dtBuildTileCachePolyMesh(&alloc, *contours, *polys));
    }
    // An empty tile leaves its place in the mesh empty.
    if (ok && polys->npolys > 0) {
        dtNavMeshCreateParams params;
        // The fields not set below stay null or zero, so the tile gets no detail mesh, off-mesh
        // links or user ids.
        std::memset(&params, 0, sizeof params);
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = DT_VERTS_PER_POLYGON;
        params.walkableHeight = tp.walkableHeight;
        params.walkableRadius = tp.walkableRadius;
        params.walkableClimb = tp.walkableClimb;
        params.tileX = tile.header->tx;
        params.tileY = tile.header->ty;
        params.tileLayer = tile.header->tlayer;
        params.cs = tp.cs;
        params.ch = tp.ch;
        params.buildBvTree = false;
        dtVcopy(params.bmin, tile.header->bmin);
        dtVcopy(params.bmax, tile.header->bmax);
        // This must run before the tile data is created: it rewrites the area and flag arrays that
        // params points to, and dtCreateNavMeshData copies them into the tile.
        proc.process(&params, polys->areas, polys->flags);
        ok = dtCreateNavMeshData(&params, &out.data, &out.size);
    }
    // An empty layer ends with failed false and data null, which AddLayers takes as success with
    // nothing to add.
    out.failed = !ok;
    dtFreeTileCacheLayer(&alloc, layer);
    dtFreeTileCacheContourSet(&alloc, contours);
    dtFreeTileCachePolyMesh(&alloc, polys);
}

namespace {

// The smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Rounded up: 8 gives 3, and so does 5.
int Log2(unsigned v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

}  // namespace

// Also applied to settings read from a file. Comparisons with NaN are false, so a NaN setting is
// refused. The last test demands at least 3 voxels of headroom, the least Recast accepts.
bool ValidSettings(const NavMeshBuildSettings& s) {
    return s.agentRadius > 0 && s.agentHeight > 0 && s.agentClimb >= 0 && s.agentSlope > 0 && s.agentSlope < 90 && s.cellSize > 0.01f &&
           s.cellHeight > 0.01f && s.tileSize >= 16 && s.tileSize <= 250 && s.maxObstacles >= 0 && s.agentHeight / s.cellHeight >= 3;
}

// The result depends on nothing but the settings, origin and tile capacity, because HeaderIsOurs
// derives it again and compares it byte for byte with the saved values. Changing a formula here
// makes files saved with the old one fail that test, unless kVersion or the expected hash rules
// them out first.
void DeriveParams(const NavMeshBuildSettings& settings, const float* orig, unsigned maxTiles, dtTileCacheParams& tc,
                  dtNavMeshParams& mp) {
    tc = {};
    std::memcpy(tc.orig, orig, sizeof tc.orig);
    tc.cs = settings.cellSize;
    tc.ch = settings.cellHeight;
    tc.width = settings.tileSize;
    tc.height = settings.tileSize;
    tc.walkableHeight = settings.agentHeight;
    tc.walkableRadius = settings.agentRadius;
    tc.walkableClimb = settings.agentClimb;
    tc.maxSimplificationError = 1.3f;
    tc.maxTiles = static_cast<int>(maxTiles);
    tc.maxObstacles = std::max(1, settings.maxObstacles);
    mp = {};
    std::memcpy(mp.orig, orig, sizeof mp.orig);
    mp.tileWidth = settings.tileSize * settings.cellSize;
    mp.tileHeight = mp.tileWidth;
    mp.maxTiles = static_cast<int>(maxTiles);
    // Detour's 32-bit polygon reference needs at least 10 bits for its salt, which leaves 22 for
    // tile and polygon. 1024 tiles use 10 bits and leave 12, so 4096 polygons per tile. With 64
    // tiles or fewer the cap of 16 bits applies.
    mp.maxPolys = 1 << std::min(22 - Log2(maxTiles), 16);
}


// The sum runs over raw bytes in a fixed order, so reordered triangles count as a new input.
// buildThreads is left out because it doesn't change the mesh. A new setting that does must be
// added, or an outdated saved mesh would pass as current.
uint64_t HashInput(const NavMeshBuildSettings& s, const NavMeshGeometry& g) {
    uint64_t h = 1469598103934665603ull;
    const float f[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
    const int i[] = {s.tileSize, s.maxObstacles, static_cast<int>(kFormatVersion)};
    Mix(h, f, sizeof f);
    Mix(h, i, sizeof i);
    Mix(h, g.vertices.data(), g.vertices.size() * sizeof(Vector3));
    Mix(h, g.indices.data(), g.indices.size() * sizeof(int));
    Mix(h, g.areas.data(), g.areas.size());
    Mix(h, g.twoSided.data(), g.twoSided.size());
    return h;
}

// Returns null after logging when a stage fails. The threads share only input that is no longer
// changing, and their results are put together on the calling thread.
std::unique_ptr<MeshState> BuildMesh(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry) {
    if (!ValidSettings(settings)) {
        Log::Error("Navigation mesh build failed: invalid build settings");
        return nullptr;
    }
    Prepared p = Prepare(settings, geometry);
    if (p.areas.empty()) {
        Log::Error("Navigation mesh build failed: no static geometry to build from");
        return nullptr;
    }
    Grid grid = SortIntoTiles(settings, p);
    const int tiles = grid.tw * grid.th;
    std::vector<TileOut> outs(static_cast<size_t>(tiles));
    RunLengthCompressor comp;
    // Each thread takes the next unclaimed tile, so slow tiles don't hold up the others. In a grid
    // 3 wide, t = 7 is tile x 1, z 2. The one compressor can be shared because it keeps no state
    // between calls.
    std::atomic<int> next{0};
    auto work = [&] {
        for (int t = next++; t < tiles; t = next++) BuildTile(settings, p, grid, t % grid.tw, t / grid.tw, comp, outs[static_cast<size_t>(t)]);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because this thread works too.
    for (int i = 1; i < BuildThreads(settings, tiles); ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    std::vector<std::pair<unsigned char*, int>> layers;
    bool failed = false;
    // Layers are gathered in tile order, not in the order the threads finished, so the same input
    // gives the same mesh. Those of failed tiles are included so that freeAll reaches them.
    for (auto& o : outs) {
        failed |= o.failed;
        layers.insert(layers.end(), o.layers.begin(), o.layers.end());
    }
    auto freeAll = [&] {
        for (auto& l : layers) dtFree(l.first);
    };
    if (failed) {
        freeAll();
        Log::Error("Navigation mesh build failed: Recast could not build a tile (out of memory or heights beyond the layer range)");
        return nullptr;
    }
    if (layers.empty()) {
        Log::Error("Navigation mesh build failed: no walkable surface for the agent settings");
        return nullptr;
    }
    // Capacity counts layers, not grid squares, since empty squares take no place: 100 layers give
    // 128 places and 7 bits. HeaderIsOurs holds a saved file to the same rule.
    const unsigned maxTiles = NextPow2(static_cast<unsigned>(layers.size()));
    const int tileBits = Log2(maxTiles);
    // Beyond 65536 places fewer than 6 of the 22 bits would be left to number a tile's polygons.
    if (tileBits > 16) {
        freeAll();
        Log::Error("Navigation mesh build failed: too many tiles; use a larger tileSize or cellSize");
        return nullptr;
    }
    auto mesh = std::make_unique<MeshState>();
    mesh->id = NextMeshId();
    // Set before Init and AddLayers, which read the settings for reach and for the number of
    // threads.
    mesh->settings = settings;
    mesh->geometryHash = HashInput(settings, geometry);

    dtTileCacheParams tc{};
    dtNavMeshParams mp{};
    DeriveParams(settings, p.bmin, maxTiles, tc, mp);
    if (!mesh->Init(tc, mp) || !mesh->AddLayers(layers)) {
        Log::Error("Navigation mesh build failed: Detour rejected the tiles");
        return nullptr;
    }
    return mesh;
}

// ---------------------------------------------------------------------------------------------

int RunLengthCompressor::maxCompressedSize(const int bufferSize) { return bufferSize * 2 + 2; }

// Writes pairs of run length and value: 5 5 9 becomes 2 5 1 9. A run stops at 255 to fit its byte,
// so 300 equal bytes become runs of 255 and 45. Without repeats the output is twice the input,
// which maxCompressedSize allows for.
dtStatus RunLengthCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                       const int maxCompressedSize, int* compressedSize) {
    int o = 0;
    for (int i = 0; i < bufferSize;) {
        int run = 1;
        while (i + run < bufferSize && run < 255 && buffer[i + run] == buffer[i]) ++run;
        if (o + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        compressed[o++] = static_cast<unsigned char>(run);
        compressed[o++] = buffer[i];
        i += run;
    }
    *compressedSize = o;
    return DT_SUCCESS;
}

dtStatus RunLengthCompressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                         const int maxBufferSize, int* bufferSize) {
    if (compressedSize % 2) return DT_FAILURE | DT_INVALID_PARAM;
    int o = 0;
    for (int i = 0; i < compressedSize; i += 2) {
        const int run = compressed[i];
        // compress never writes a run of 0, so one means damaged data. The length is checked
        // before the write, so a bad run can't go past the buffer.
        if (run == 0 || o + run > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memset(buffer + o, compressed[i + 1], static_cast<size_t>(run));
        o += run;
    }
    *bufferSize = o;
    return DT_SUCCESS;
}

void PolygonAreas::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Turns the build's areas, which start at 1, back into the game's, which start at 0; a
        // value outside the range becomes walkable. The flag is one bit per area, so area 3 gives
        // 8 and a mask can pick areas.
        int area = polyAreas[i] >= 1 && polyAreas[i] <= kNavMeshAreaSlots ? polyAreas[i] - 1 : kNavMeshWalkable;
        polyAreas[i] = static_cast<unsigned char>(area);
        polyFlags[i] = static_cast<unsigned short>(1u << area);
    }
}

bool MeshState::Init(const dtTileCacheParams& cacheParams, const dtNavMeshParams& meshParams) {
    cache.reset(dtAllocTileCache());
    mesh.reset(dtAllocNavMesh());
    query.reset(dtAllocNavMeshQuery());
    if (!cache || !mesh || !query) return false;
    // The cache keeps pointers to these three members, so the MeshState must stay at its address
    // for as long as the cache lives.
    if (dtStatusFailed(cache->init(&cacheParams, &alloc, &compressor, &process))) return false;
    if (dtStatusFailed(mesh->init(&meshParams))) return false;
    if (dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) return false;
    // Radius 0.5 and cell size 0.2 give 1.2. A small agent is held at the minimum: 0.1 and 0.1
    // would give 0.3, so 0.5 is used.
    reach[0] = reach[2] = std::max(2 * settings.agentRadius + settings.cellSize, 0.5f);
    reach[1] = std::max(settings.agentHeight, 1.0f);
    return true;
}

namespace {

// Takes over the buffers: each goes to the cache, which then frees it, or is freed here. After the
// first failure the rest are freed as well, and the list is cleared so the caller can't free them
// twice. The tile pointers in built last as long as the tiles stay in the cache.
bool AddToCache(dtTileCache& cache, std::vector<std::pair<unsigned char*, int>>& layers, std::vector<BuiltTile>& built) {
    built.reserve(layers.size());
    bool ok = true;
    for (auto& [data, size] : layers) {
        dtCompressedTileRef ref = 0;
        if (ok && dtStatusSucceed(cache.addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, &ref))) {
            built.push_back({cache.getTileByRef(ref)});
        } else {
            dtFree(data);
            ok = false;
        }
    }
    layers.clear();
    return ok;
}

}  // namespace

// The way in for a mesh read from a file: its polygon tiles are already made, so nothing is built.
// Once something has failed, the remaining tiles are freed rather than added, and both lists come
// back empty.
bool MeshState::AddLayersAndTiles(std::vector<std::pair<unsigned char*, int>>& layers, std::vector<std::pair<unsigned char*, int>>& tiles) {
    std::vector<BuiltTile> built;
    bool ok = AddToCache(*cache, layers, built);
    for (auto& [data, size] : tiles) {
        if (ok && dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) ok = false;
        if (!ok) dtFree(data);
    }
    tiles.clear();
    return ok;
}

bool MeshState::AddLayers(std::vector<std::pair<unsigned char*, int>>& layers) {
    std::vector<BuiltTile> built;
    if (!AddToCache(*cache, layers, built)) return false;
    bool ok = true;
    // The polygon tiles are built on worker threads (most of a start-up that reads the saved
    // mesh); only adding them to the mesh goes one at a time, in the layers' order.
    const dtTileCacheParams& params = *cache->getParams();
    // built has its final size before the threads start, so their references into it stay valid
    // and each writes its own entry.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < built.size(); i = next++) BuildPolygonTile(params, compressor, process, built[i]);
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < BuildThreads(settings, static_cast<int>(built.size())); ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (BuiltTile& b : built) {
        // After a failure the loop goes on just to free the data of the remaining tiles.
        ok = ok && !b.failed;
        if (!ok) {
            dtFree(b.data);
            continue;
        }
        const dtTileCacheLayerHeader& h = *b.tile->header;
        // Detour refuses a tile for a place already taken, so the place is cleared first. When it
        // is empty the reference is 0 and the call does nothing.
        mesh->removeTile(mesh->getTileRefAt(h.tx, h.ty, h.tlayer), nullptr, nullptr);
        if (b.data && dtStatusFailed(mesh->addTile(b.data, b.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(b.data);
            ok = false;
        }
    }
    return ok;
}

// Stops early if an update fails, and the limit on rounds keeps it from looping without end.
void MeshState::Flush() {
    // The cache rebuilds one touched tile per update: run it until every request is through.
    bool upToDate = false;
    for (int rounds = 0; !upToDate && rounds < 100000; ++rounds)
        if (dtStatusFailed(cache->update(0, mesh.get(), &upToDate))) return;
}

int MeshState::PolygonCount() const {
    int n = 0;
    // The const pointer is needed: on a non-const mesh, getTile(int) picks Detour's private
    // overload and doesn't compile.
    const dtNavMesh* m = mesh.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// Can be lower than the number of cached layers, since a layer without polygons leaves its place
// empty.
int MeshState::TileCount() const {
    int n = 0;
    const dtNavMesh* m = mesh.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        n += t && t->header ? 1 : 0;
    }
    return n;
}

// Starts at 1, so 0 is never handed out. Ids are unique within one run and are not saved: a mesh
// read from a file gets a new one.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> id{0};
    return ++id;
}

}  // namespace engine::nav_detail
