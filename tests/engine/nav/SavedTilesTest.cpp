/*
 * Saves navigation meshes to disk, reads them back and checks what the loader makes of intact,
 * outdated and altered files. The tests about file contents take the raw bytes with ReadFile, find
 * their parts with Map, edit them, compute the closing sum anew with Reseal and put them back with
 * WriteFile. Reseal has to follow the edit: with a stale sum the file could be refused for the
 * mismatch alone, and the checks on single fields would go untested. Some tests work on a
 * MeshState of their own through SaveMesh and LoadMesh, others on the mesh held behind NavMesh's
 * static calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"
#include "tests/engine/nav/NavFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace engine::nav_detail;
using engine::NavMesh;
using engine::NavMeshPath;
using testing_support::TempDir;

// Start and end of the path queries, mirrored across z = 0 at the same x.
const engine::Vector3 kSouth{10, 0, -10}, kNorth{10, 0, 10};

// A file that can't be opened gives an empty vector and no error, because the iterator of a failed
// stream equals the end iterator at once.
std::vector<char> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a test loads it. Truncation matters when the new bytes are fewer than the old
// ones. A failed write is not reported.
void WriteFile(const std::string& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Ends the body with its sum, as the file's writer does (or with an older version's sum).
void Reseal(std::vector<char>& bytes, uint64_t (*sum)(const unsigned char*, size_t) = MeshFileChecksum) {
    // The last eight bytes are the place of the sum and stay out of the summed range. The vector
    // must hold at least those eight, or the unsigned subtraction wraps round to a huge size.
    const size_t body = bytes.size() - sizeof(uint64_t);
    const uint64_t h = sum(reinterpret_cast<const unsigned char*>(bytes.data()), body);
    std::memcpy(bytes.data() + body, &h, sizeof h);
}

// Where the parts of a saved file lie: the header (magic, version, input hash, eight settings, the
// cache's and the mesh's parameters, the layer count), the layers
// (size, bytes), the polygon tile count and the tiles (size, bytes), the sum.
struct FileMap {
    // Offset of the count itself, which is also where the layers end: cutting a file here leaves
    // just its header and layers.
    size_t tileCountAt = 0;
    std::vector<size_t> tiles;  // offset of each tile's data
};

// Finds the parts by stepping from one size prefix to the next. The sizes are taken at their word
// with no bounds check, so this is for files fresh from the writer, before an edit.
FileMap Map(const std::vector<char>& bytes) {
    FileMap m;
    // The parts have arbitrary lengths, so a number may lie at an unaligned offset; memcpy reads
    // it without an unaligned access.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    };
    // Magic and version take 4 bytes each and the input hash 8, which makes 16; the eight settings
    // add 32, so the cache's parameters start at offset 48.
    size_t at = 16 + 8 * 4 + sizeof(dtTileCacheParams) + sizeof(dtNavMeshParams);
    const uint32_t layers = u32(at);
    at += 4;
    // The size prefix doesn't count itself: a layer of 50 bytes whose prefix is at 100 puts the
    // next prefix at 154.
    for (uint32_t i = 0; i < layers; ++i) at += 4 + u32(at);
    m.tileCountAt = at;
    const uint32_t tiles = u32(at);
    at += 4;
    for (uint32_t i = 0; i < tiles; ++i) {
        // Points past the prefix, so a tile's size is found at its offset minus 4; the size edits
        // below rely on that.
        m.tiles.push_back(at + 4);
        at += 4 + u32(at);
    }
    return m;
}

class SavedTiles : public nav_test::NavTest {
protected:
    // Many tiles on the 60 x 60 floor, so polygons link across tile borders.
    static engine::NavMeshBuildSettings ManyTiles() {
        engine::NavMeshBuildSettings s;
        s.tileSize = 16;
        return s;
    }
    // The scene must exist before its geometry is collected. BuildMesh hands the caller a
    // MeshState of its own, which SaveMesh can take directly.
    std::unique_ptr<MeshState> Fresh() {
        MakeScene();
        return BuildMesh(ManyTiles(), NavMesh::CollectSceneGeometry());
    }
};

// Read back, the mesh is the fresh build's to the byte (links and references included, so the
// tiles went in in the same order), and it finds the same paths.
TEST_F(SavedTiles, ReadBackEqualsAFreshBuild) {
    TempDir dir;
    const std::string file = dir.File("tiles.navmesh");
    std::unique_ptr<MeshState> fresh = Fresh();
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(SaveMesh(*fresh, file));
    // Guards the test's own setup: with a single tile there would be no links across borders and
    // no tile order to compare.
    EXPECT_GT(Map(ReadFile(file)).tiles.size(), 4u);
    // Starts as true so that the check below passes only if LoadMesh clears it.
    bool corrupt = true;
    std::unique_ptr<MeshState> read = LoadMesh(file, corrupt);
    ASSERT_TRUE(read);
    EXPECT_FALSE(corrupt);
    EXPECT_EQ(read->TileCount(), fresh->TileCount());
    EXPECT_EQ(read->PolygonCount(), fresh->PolygonCount());
    const dtNavMesh& a = *fresh->mesh;
    const dtNavMesh& b = *read->mesh;
    // Walks the slots by index, the unused ones too, so a tile that landed in another slot shows
    // up as a difference.
    for (int i = 0; i < a.getMaxTiles(); ++i) {
        const dtMeshTile* ta = a.getTile(i);
        const dtMeshTile* tb = b.getTile(i);
        ASSERT_EQ(!ta->header, !tb->header) << i;
        if (!ta->header) continue;
        // A Detour reference encodes the slot and its salt, so equal references mean that polygon
        // references kept from the fresh mesh fit the loaded one as well.
        EXPECT_EQ(a.getTileRef(ta), b.getTileRef(tb)) << i;
        // Stops the test on a mismatch, since the comparison below reads the fresh tile's size
        // from both buffers.
        ASSERT_EQ(ta->dataSize, tb->dataSize) << i;
        EXPECT_EQ(std::memcmp(ta->data, tb->data, static_cast<size_t>(ta->dataSize)), 0) << "tile " << i;
    }
    // Through the game's side: the same corners before and after.
    ASSERT_TRUE(NavMesh::BuildFromScene(ManyTiles()));
    NavMeshPath before, after;
    // Taken before Load, so these corners come from the mesh built in memory; the second query
    // runs on what Load read from the file.
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, kNoWater, before));
    ASSERT_TRUE(NavMesh::Save(file));
    ASSERT_TRUE(NavMesh::Load(file));
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, kNoWater, after));
    // The loop indexes both lists by the first one's count, so unequal lengths have to end the
    // test here.
    ASSERT_EQ(before.corners().size(), after.corners().size());
    for (size_t i = 0; i < before.corners().size(); ++i) EXPECT_TRUE(before.corners()[i].Equals(after.corners()[i])) << i;
}

// A carving obstacle is no part of the saved mesh: saved while it carves, the file is the one
// saved before it stood there.
TEST_F(SavedTiles, AFileSavedWhileAnObstacleCarvesHoldsTheUncarvedTiles) {
    TempDir dir;
    MakeScene();
    ASSERT_TRUE(NavMesh::BuildFromScene(ManyTiles()));
    ASSERT_TRUE(NavMesh::Save(dir.File("before.navmesh")));
    engine::NavMeshObstacle* obstacle = CarvingBlock();
    Frames(1);
    // Without this check the test could pass for the wrong reason: if nothing was carved yet, two
    // equal files would prove nothing.
    ASSERT_TRUE(obstacle->IsCarved());
    ASSERT_TRUE(NavMesh::Save(dir.File("during.navmesh")));
    EXPECT_EQ(ReadFile(dir.File("during.navmesh")), ReadFile(dir.File("before.navmesh")));
}

// A cache file of the layers-only version is rebuilt and replaced without a word.
TEST_F(SavedTiles, ALayersOnlyCacheIsRebuiltQuietly) {
    TempDir dir;
    // Set before the first build, so that the cache file is written under the temporary directory.
    engine::Application::SetPersistentDataPath(dir.Path().string());
    MakeScene();
    engine::NavMeshBuildSettings s = ManyTiles();
    s.cacheName = "fixture";
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    const std::string file = NavMesh::CachePath("fixture");
    // Serves twice: as the material for the old file and as the exact bytes the rebuild has to
    // produce.
    const std::vector<char> current = ReadFile(file);
    std::vector<char> old(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(Map(current).tileCountAt));
    // Makes room for the sum as eight zero bytes, which Reseal then overwrites.
    old.resize(old.size() + 8);
    const uint32_t layersOnly = 2;
    // The version follows the four-byte magic, hence offset 4.
    std::memcpy(old.data() + 4, &layersOnly, sizeof layersOnly);
    // Sealed with the older version's sum, so the file is whole by its own rules and differs by
    // version, not by damage.
    Reseal(old, WordFnvChecksum);
    WriteFile(file, old);
    // Drops what the first build logged, so the search below sees the rebuild's messages alone.
    engine::Log::Clear();
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_FALSE(NavMesh::LastBuild().fromCache);
    EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "Navigation"));
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    // Equality to the byte shows two things: the old file was replaced, and building the same
    // scene twice gives the same file.
    EXPECT_EQ(ReadFile(file), current);
    // A further build must now find the replacement good enough to load.
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_TRUE(NavMesh::LastBuild().fromCache);
}

// Every field Detour would trust, altered behind a valid sum: refused as damage, never read.
TEST_F(SavedTiles, EveryAlteredTileFieldIsRefused) {
    TempDir dir;
    const std::string file = dir.File("tiles.navmesh");
    std::unique_ptr<MeshState> fresh = Fresh();
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(SaveMesh(*fresh, file));
    const std::vector<char> original = ReadFile(file);
    const FileMap map = Map(original);
    // The case that gives one tile the place of another copies from the second tile.
    ASSERT_GE(map.tiles.size(), 2u);
    // The first tile with a border link and a detail triangle, so that every field has a value to alter.
    dtMeshHeader header;
    std::memcpy(&header, original.data() + map.tiles[0], sizeof header);
    // Section offsets follow from the counts in the header. They are worked out once from the
    // unedited header, so an edit finds its target whatever it does to the counts.
    const TileLayout layout = TileLayout::Of(header);
    dtPoly poly;
    std::memcpy(&poly, original.data() + map.tiles[0] + layout.polys, sizeof poly);
    int border = -1;
    // Detour flags an edge on the tile's border with DT_EXT_LINK. The last such edge is kept; the
    // cases below alter it and, for the inner neighbour, the edge after it.
    for (int j = 0; j < poly.vertCount; ++j)
        if (poly.neis[j] & DT_EXT_LINK) border = j;
    ASSERT_GE(border, 0) << "the first polygon of the first tile lies on the tile's edge";

    using Edit = std::function<void(char* tile, std::vector<char>& file)>;
    // Edits get the first tile's data and the whole file, since some faults lie outside that tile.
    // This one overwrites a header field with a fixed value.
    auto header32 = [](size_t field, int32_t value) {
        return Edit([=](char* tile, std::vector<char>&) { std::memcpy(tile + field, &value, sizeof value); });
    };
    // Shifts a field relative to its real value, which makes counts wrong by just one: the tile's
    // size then no longer matches the sections its header announces.
    auto add32 = [](size_t field, int32_t delta) {
        return Edit([=](char* tile, std::vector<char>&) {
            int32_t v;
            std::memcpy(&v, tile + field, sizeof v);
            v += delta;
            std::memcpy(tile + field, &v, sizeof v);
        });
    };
    auto headerFloat = [](size_t field, float value) {
        return Edit([=](char* tile, std::vector<char>&) { std::memcpy(tile + field, &value, sizeof value); });
    };
    // Changes the first polygon by way of an aligned copy. The inner lambda captures by value
    // because it outlives this call, and with it the parameter it needs.
    auto polyEdit = [&](std::function<void(dtPoly&)> change) {
        return Edit([=](char* tile, std::vector<char>&) {
            dtPoly p;
            std::memcpy(&p, tile + layout.polys, sizeof p);
            change(p);
            std::memcpy(tile + layout.polys, &p, sizeof p);
        });
    };
    auto detailEdit = [&](std::function<void(dtPolyDetail&)> change) {
        return Edit([=](char* tile, std::vector<char>&) {
            dtPolyDetail d;
            std::memcpy(&d, tile + layout.detailMeshes, sizeof d);
            change(d);
            std::memcpy(tile + layout.detailMeshes, &d, sizeof d);
        });
    };
    // NaN makes both "less than" and "greater than" false, so a range check that only looks for
    // values outside its limits would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int polys = header.polyCount;
    const struct {
        const char* what;
        Edit edit;
    } cases[] = {
        {"magic", header32(offsetof(dtMeshHeader, magic), 0)},
        {"version", header32(offsetof(dtMeshHeader, version), DT_NAVMESH_VERSION + 1)},
        {"x negative", header32(offsetof(dtMeshHeader, x), -1)},
        {"x of no layer", header32(offsetof(dtMeshHeader, x), 999)},
        {"layer of no layer", header32(offsetof(dtMeshHeader, layer), 7)},
        {"place of another tile", Edit([&](char* tile, std::vector<char>& f) {
             // Copies x, y and layer, which are adjacent ints in dtMeshHeader. Taken alone the
             // values are valid; the fault is that two tiles claim one place.
             std::memcpy(tile + offsetof(dtMeshHeader, x), f.data() + map.tiles[1] + offsetof(dtMeshHeader, x), 3 * sizeof(int));
         })},
        {"no polygons", header32(offsetof(dtMeshHeader, polyCount), 0)},
        {"polygon count beyond the size", add32(offsetof(dtMeshHeader, polyCount), 1)},
        {"polygon count negative", header32(offsetof(dtMeshHeader, polyCount), -polys)},
        {"polygon count beyond the mesh's", header32(offsetof(dtMeshHeader, polyCount), 1 << 30)},
        {"vertex count", add32(offsetof(dtMeshHeader, vertCount), 1)},
        {"vertex count negative", header32(offsetof(dtMeshHeader, vertCount), -4)},
        {"link count", add32(offsetof(dtMeshHeader, maxLinkCount), 1)},
        {"no links", header32(offsetof(dtMeshHeader, maxLinkCount), 0)},
        {"detail mesh count", add32(offsetof(dtMeshHeader, detailMeshCount), 1)},
        {"detail vertex count", add32(offsetof(dtMeshHeader, detailVertCount), 1)},
        {"detail triangle count", add32(offsetof(dtMeshHeader, detailTriCount), -1)},
        {"bounding-volume nodes", header32(offsetof(dtMeshHeader, bvNodeCount), 1)},
        {"off-mesh links", header32(offsetof(dtMeshHeader, offMeshConCount), 1)},
        {"off-mesh base", header32(offsetof(dtMeshHeader, offMeshBase), 0)},
        {"walkable height", headerFloat(offsetof(dtMeshHeader, walkableHeight), 100)},
        {"walkable radius", headerFloat(offsetof(dtMeshHeader, walkableRadius), 0)},
        {"walkable climb", headerFloat(offsetof(dtMeshHeader, walkableClimb), nan)},
        {"bounds not a number", headerFloat(offsetof(dtMeshHeader, bmin), nan)},
        {"bounds inverted", headerFloat(offsetof(dtMeshHeader, bmax) + sizeof(float), -1e6f)},
        {"quantisation", headerFloat(offsetof(dtMeshHeader, bvQuantFactor), 1)},
        {"vertex not a number", Edit([&](char* tile, std::vector<char>&) { std::memcpy(tile + layout.verts, &nan, sizeof nan); })},
        {"polygon vertex index", polyEdit([&](dtPoly& p) { p.verts[1] = static_cast<unsigned short>(header.vertCount); })},
        {"polygon of seven corners", polyEdit([](dtPoly& p) { p.vertCount = DT_VERTS_PER_POLYGON + 1; })},
        {"polygon of two corners", polyEdit([](dtPoly& p) { p.vertCount = 2; })},
        {"off-mesh polygon", polyEdit([](dtPoly& p) { p.setType(DT_POLYTYPE_OFFMESH_CONNECTION); })},
        {"neighbour beyond the tile", polyEdit([&](dtPoly& p) { p.neis[(border + 1) % p.vertCount] = static_cast<unsigned short>(polys + 1); })},
        {"border side", polyEdit([&](dtPoly& p) { p.neis[border] = DT_EXT_LINK | 8; })},
        {"border link dropped", polyEdit([&](dtPoly& p) { p.neis[border] = 0; })},
        {"detail vertices beyond", detailEdit([&](dtPolyDetail& d) { d.vertBase = static_cast<unsigned>(header.detailVertCount) + 1; })},
        {"detail triangles beyond", detailEdit([&](dtPolyDetail& d) { d.triBase = 0xfffffff0u; })},
        {"detail triangle corner", Edit([&](char* tile, std::vector<char>&) {
             dtPolyDetail d;
             std::memcpy(&d, tile + layout.detailMeshes, sizeof d);
             // A detail triangle has four bytes, three corners and flags, so + 2 is the third
             // corner. Corners count the polygon's vertices first, then the detail ones: with 4
             // and 0 of them, 0 to 3 are valid and 4 is written.
             tile[layout.detailTris + d.triBase * 4 + 2] = static_cast<char>(poly.vertCount + d.vertCount);
         })},
        {"tile count beyond the layers", Edit([&](char*, std::vector<char>& f) {
             const uint32_t many = 1u << 20;
             std::memcpy(f.data() + map.tileCountAt, &many, sizeof many);
         })},
        {"tile size beyond the file", Edit([&](char*, std::vector<char>& f) {
             const uint32_t huge = 0x7fffffffu;
             std::memcpy(f.data() + map.tiles[0] - 4, &huge, sizeof huge);
         })},
        {"tile size short of its counts", Edit([&](char*, std::vector<char>& f) {
             uint32_t size;
             std::memcpy(&size, f.data() + map.tiles.back() - 4, sizeof size);
             // The last tile's size is lowered while its data stays, which leaves four stray bytes
             // between the tile's end and the sum.
             size -= 4;
             std::memcpy(f.data() + map.tiles.back() - 4, &size, sizeof size);
         })},
        {"truncated", Edit([&](char*, std::vector<char>& f) { f.erase(f.end() - 12, f.end() - 8); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps the edits from adding up.
        std::vector<char> bytes = original;
        c.edit(bytes.data() + map.tiles[0], bytes);
        Reseal(bytes);
        // An edit that wrote the value already there would leave a good file, and the refusal
        // expected below would fail with a misleading message.
        ASSERT_NE(bytes, original);
        WriteFile(file, bytes);
        engine::Log::Clear();
        // The opposite start value to the intact case: true afterwards can only come from
        // LoadMesh.
        bool corrupt = false;
        EXPECT_FALSE(LoadMesh(file, corrupt));
        EXPECT_TRUE(corrupt);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "is unreadable"));
    }
    // The control: the same path and scene load once the original bytes are back, so the refusals
    // above were due to the edits.
    WriteFile(file, original);
    bool corrupt = true;
    EXPECT_TRUE(LoadMesh(file, corrupt)) << "the untouched file still reads";
}

}  // namespace
