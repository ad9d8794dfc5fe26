// Polygon tiles in the layout Detour reads them from. A saved tile is checked field by field before
// the mesh sees it: Detour's own addTile trusts every count and index, so one bad byte would send
// its queries outside the tile.
#include <cmath>
#include <cstring>

#include "engine/nav/NavInternal.h"

namespace engine::nav_detail {
namespace {

// Far above a tile of the largest allowed size (250 x 250 cells), far below an int's overflow.
constexpr int kMaxCount = 1 << 20;
constexpr int kMaxTileIndex = 1 << 16;

size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

bool Finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

TileLayout TileLayout::Of(const dtMeshHeader& h) {
    TileLayout l;
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                          h.bvNodeCount, h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > kMaxCount) return l;
    auto n = [](int c) { return static_cast<size_t>(c); };
    l.verts = Align4(sizeof(dtMeshHeader));
    l.polys = l.verts + Align4(sizeof(float) * 3 * n(h.vertCount));
    l.links = l.polys + Align4(sizeof(dtPoly) * n(h.polyCount));
    l.detailMeshes = l.links + Align4(sizeof(dtLink) * n(h.maxLinkCount));
    l.detailVerts = l.detailMeshes + Align4(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    l.detailTris = l.detailVerts + Align4(sizeof(float) * 3 * n(h.detailVertCount));
    l.bvTree = l.detailTris + Align4(4 * n(h.detailTriCount));
    l.offMesh = l.bvTree + Align4(sizeof(dtBVNode) * n(h.bvNodeCount));
    l.size = l.offMesh + Align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
    return l;
}

bool PolygonTileIsSound(const unsigned char* data, size_t size, const dtTileCacheParams& tc, const dtNavMeshParams& mp) {
    if (size < sizeof(dtMeshHeader) || reinterpret_cast<uintptr_t>(data) % alignof(dtMeshHeader) != 0) return false;
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    // The build makes ground polygons only, no bounding-volume tree and no off-mesh links.
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.x < 0 || h.y < 0 || h.layer < 0 || h.x >= kMaxTileIndex ||
        h.y >= kMaxTileIndex || h.layer >= kMaxTileIndex || h.polyCount < 1 || h.polyCount > mp.maxPolys ||
        h.detailMeshCount != h.polyCount || h.bvNodeCount != 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return false;
    if (h.walkableHeight != tc.walkableHeight || h.walkableRadius != tc.walkableRadius || h.walkableClimb != tc.walkableClimb ||
        h.bvQuantFactor != 1.0f / tc.cs || !Finite(h.bmin, 3) || !Finite(h.bmax, 3))
        return false;
    for (int k = 0; k < 3; ++k)
        if (h.bmin[k] > h.bmax[k]) return false;
    const TileLayout l = TileLayout::Of(h);
    if (l.size == 0 || l.size != size) return false;

    const auto* verts = reinterpret_cast<const float*>(data + l.verts);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + l.polys);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + l.detailMeshes);
    const unsigned char* tris = data + l.detailTris;
    if (!Finite(verts, 3 * static_cast<size_t>(h.vertCount)) ||
        !Finite(reinterpret_cast<const float*>(data + l.detailVerts), 3 * static_cast<size_t>(h.detailVertCount)))
        return false;
    long edges = 0, portals = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND) return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            const unsigned short nei = p.neis[j];
            if (nei & DT_EXT_LINK) {
                // A border edge: the side (0-7) whose neighbour tile it links to.
                if ((nei & ~DT_EXT_LINK) > 7) return false;
                ++portals;
            } else if (nei > h.polyCount) {
                return false;  // 1 + the index of a polygon of this tile, or 0 for a wall
            }
        }
        edges += p.vertCount;
        // A detail triangle's corner is one of the polygon's corners or one of its detail vertices.
        const dtPolyDetail& d = details[i];
        if (uint64_t{d.vertBase} + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
            uint64_t{d.triBase} + d.triCount > static_cast<uint64_t>(h.detailTriCount))
            return false;
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(d.triBase + t) * 4 + k] >= p.vertCount + d.vertCount) return false;
    }
    // Detour fills the links when it adds the tile; their number is the one the build allots.
    return h.maxLinkCount == edges + 2 * portals;
}

std::vector<unsigned char> PristineTileCopy(const dtMeshTile& tile) {
    std::vector<unsigned char> bytes(tile.data, tile.data + tile.dataSize);
    const dtMeshHeader& h = *tile.header;
    const TileLayout l = TileLayout::Of(h);
    // As the build made it: Detour writes the links and each polygon's first link when it adds a tile.
    std::memset(bytes.data() + l.links, 0, l.detailMeshes - l.links);
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        unsigned char* at = bytes.data() + l.polys + sizeof(dtPoly) * static_cast<size_t>(i);
        std::memcpy(&p, at, sizeof p);
        p.firstLink = 0;
        std::memcpy(at, &p, sizeof p);
    }
    return bytes;
}

}  // namespace engine::nav_detail
