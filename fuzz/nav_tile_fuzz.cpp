// Feeds arbitrary bytes to the check a saved polygon tile passes before the mesh takes it. A tile
// the check lets through must be safe for Detour: added to a mesh, it is walked by the queries the
// game runs (nearest polygon, path, straight path, ray, wall distance, height) under the address and
// undefined-behaviour checkers. Parameters are the city's (cell 0.5 m, the default agent).
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/nav/NavInternal.h"

namespace {

using namespace engine::nav_detail;

struct Params {
    dtTileCacheParams tc{};
    dtNavMeshParams mp{};
    Params() {
        tc.cs = 0.5f;
        tc.ch = 0.2f;
        tc.width = tc.height = 64;
        tc.walkableHeight = 2.0f;
        tc.walkableRadius = 0.5f;
        tc.walkableClimb = 0.75f;
        mp.tileWidth = mp.tileHeight = 32.0f;
        mp.maxTiles = 1 << 10;
        mp.maxPolys = 1 << 12;
        for (float& o : mp.orig) o = -5000.0f;
    }
};

void Walk(const dtNavMesh& mesh, const dtMeshHeader& h) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(&mesh, 2048))) {
        dtFreeNavMeshQuery(query);
        return;
    }
    dtQueryFilter filter;
    const float extents[3] = {4, 4, 4};
    float a[3], b[3], mid[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = h.bmin[k] + 0.25f * (h.bmax[k] - h.bmin[k]);
        b[k] = h.bmin[k] + 0.75f * (h.bmax[k] - h.bmin[k]);
        mid[k] = 0.5f * (h.bmin[k] + h.bmax[k]);
    }
    dtPolyRef ra = 0, rb = 0, rm = 0;
    float na[3], nb[3], nm[3];
    query->findNearestPoly(a, extents, &filter, &ra, na);
    query->findNearestPoly(b, extents, &filter, &rb, nb);
    query->findNearestPoly(mid, extents, &filter, &rm, nm);
    if (ra && rb) {
        dtPolyRef path[64];
        int n = 0;
        query->findPath(ra, rb, na, nb, &filter, path, &n, 64);
        float corners[64 * 3];
        unsigned char flags[64];
        dtPolyRef refs[64];
        int m = 0;
        if (n > 0) query->findStraightPath(na, nb, path, n, corners, flags, refs, &m, 64);
        float t = 0, normal[3];
        query->raycast(ra, na, nb, &filter, &t, normal, path, &n, 64);
        float hit[3], dist = 0;
        query->findDistanceToWall(ra, na, 10, &filter, &dist, hit, normal);
        float height = 0;
        query->getPolyHeight(ra, na, &height);
        float closest[3];
        bool over = false;
        query->closestPointOnPoly(rb, mid, closest, &over);
    }
    dtFreeNavMeshQuery(query);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Params params;
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<unsigned>(size ? size : 1), DT_ALLOC_PERM));
    if (size) std::memcpy(tile, data, size);
    if (!PolygonTileIsSound(tile, size, params.tc, params.mp)) {
        dtFree(tile);
        return 0;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (mesh && dtStatusSucceed(mesh->init(&params.mp)) &&
        dtStatusSucceed(mesh->addTile(tile, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
        Walk(*mesh, *reinterpret_cast<const dtMeshHeader*>(tile));
    } else {
        dtFree(tile);
    }
    dtFreeNavMesh(mesh);
    return 0;
}
