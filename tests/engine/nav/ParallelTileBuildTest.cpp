/*
 * Builds the same scene twice, once through BuildMesh with its worker threads and once through the
 * tile cache's single-tile build, and requires identical polygon tiles. The second mesh takes its
 * parameters and compressed layers from the first, so a difference can only come from the polygon
 * stage.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/nav/NavInternal.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using namespace engine::nav_detail;

// The polygon tiles built on worker threads are byte for byte the ones the tile cache's own
// build makes from the same compressed layers, for one thread and for several.
class ParallelTileBuild : public nav_test::NavTest {};

TEST_F(ParallelTileBuild, TilesMatchTheCachesOwnBuild) {
    MakeScene();
    const engine::NavMeshGeometry geometry = engine::NavMesh::CollectSceneGeometry();
    for (int threads : {1, 4}) {
        engine::NavMeshBuildSettings settings;
        settings.tileSize = 16;  // many tiles on the 60 x 60 floor
        settings.buildThreads = threads;
        std::unique_ptr<MeshState> built = BuildMesh(settings, geometry);
        ASSERT_TRUE(built) << threads;

        // The same layers through dtTileCache::buildNavMeshTile, one at a time.
        MeshState stock;
        stock.settings = settings;
        // Sharing both parameter sets gives the two meshes the same grid and limits, without which
        // the bytes couldn't match.
        ASSERT_TRUE(stock.Init(*built->cache->getParams(), *built->mesh->getParams()));
        const dtTileCache& cache = *built->cache;
        for (int i = 0; i < cache.getTileCount(); ++i) {
            const dtCompressedTile* t = cache.getTile(i);
            // Slots without a header hold no tile.
            if (!t->header || t->dataSize <= 0) continue;
            // The flag passed to addTile hands the buffer to the cache, which frees it, so each
            // layer needs its own copy made with dtAlloc.
            auto* copy = static_cast<unsigned char*>(dtAlloc(t->dataSize, DT_ALLOC_PERM));
            std::memcpy(copy, t->data, static_cast<size_t>(t->dataSize));
            dtCompressedTileRef ref = 0;
            ASSERT_TRUE(dtStatusSucceed(stock.cache->addTile(copy, t->dataSize, DT_COMPRESSEDTILE_FREE_DATA, &ref)));
            ASSERT_TRUE(dtStatusSucceed(stock.cache->buildNavMeshTile(ref, stock.mesh.get())));
        }

        // Ensures there is more than a handful of tiles to share between threads.
        ASSERT_GT(built->TileCount(), 4) << threads;
        EXPECT_EQ(built->TileCount(), stock.TileCount()) << threads;
        EXPECT_EQ(built->PolygonCount(), stock.PolygonCount()) << threads;
        const dtNavMesh& a = *built->mesh;
        const dtNavMesh& b = *stock.mesh;
        for (int i = 0; i < a.getMaxTiles(); ++i) {
            const dtMeshTile* ta = a.getTile(i);
            if (!ta->header) continue;
            // Matched by grid position and layer, since the order in which tiles were added may
            // give them different slots.
            const dtMeshTile* tb = b.getTileAt(ta->header->x, ta->header->y, ta->header->layer);
            ASSERT_TRUE(tb) << "tile " << ta->header->x << "," << ta->header->y << " threads " << threads;
            // Equal sizes are asserted first, so the comparison below stays within both buffers.
            ASSERT_EQ(ta->dataSize, tb->dataSize);
            EXPECT_EQ(std::memcmp(ta->data, tb->data, static_cast<size_t>(ta->dataSize)), 0)
                << "tile " << ta->header->x << "," << ta->header->y << " threads " << threads;
        }
    }
}

}  // namespace
