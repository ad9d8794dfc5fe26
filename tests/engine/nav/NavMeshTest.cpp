/*
 * Checks the navigation mesh itself: path, sample, ray and edge queries, carving by obstacles,
 * saving, loading and caching, and refusal of input that can't be built. Most tests build the
 * fixture's scene and then query NavMesh, whose mesh, area costs and last-build record are static
 * state shared by the calls. Carving takes effect when a frame runs, so those tests call Frames
 * between placing an obstacle and asking for a path. The file tests alter saved bytes at fixed
 * offsets, reseal them with a matching sum where the sum isn't what is being tested, and tell the
 * outcomes apart by the log, the fromCache flag and the files left on disk.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"
#include "tests/engine/nav/NavFixture.h"
#include "tests/support/TempDir.h"
using testing_support::TempDir;

namespace nav_test {
namespace {

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;

// Both points are at x 10, so the wall's east end is 10 away along x and its west end 30.
// Unhindered paths therefore go east through the water, and a path that goes west shows that
// something ruled the east out.
const Vector3 kSouth{10, 0, -10}, kNorth{10, 0, 10};

TEST_F(NavTest, PathGoesAroundTheWallThroughTheNearerGap) {
    ASSERT_TRUE(BuildScene());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Two ends and at least one corner between them, as a straight line would run through the
    // wall.
    ASSERT_GE(path.corners().size(), 3u);
    EXPECT_NEAR(path.corners().front().x, kSouth.x, 0.3f);
    EXPECT_NEAR(path.corners().back().z, kNorth.z, 0.3f);
    // East gap (water), well past the wall's end, and never through the wall.
    EXPECT_GT(MaxX(path), 20.0f);
    // Two legs of about 14.14 less 1, so at least 27.3. The slack covers ends that were snapped to
    // the mesh.
    EXPECT_GT(Length(path), 2 * Vector3::Distance(kSouth, Vector3{20, 0, 0}) - 1);
}

TEST_F(NavTest, MaskWithoutWaterTakesTheDryGap) {
    ASSERT_TRUE(BuildScene());
    NavMeshPath wet, dry;
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, wet));
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, kNoWater, dry));
    EXPECT_EQ(dry.status(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(MinX(dry), -20.0f);
    EXPECT_LT(MaxX(dry), 20.0f);
    // By way of (-20, 0) each leg is about 31.6, so the dry path is near 63 against 28 for the wet
    // one, far beyond the 10 asked for.
    EXPECT_GT(Length(dry), Length(wet) + 10);

    // Standing in the water, a dry-only query finds no start.
    NavMeshHit hit;
    // The strip spans z -2 to 2, so a search of 0.5 around its middle can meet nothing but water.
    EXPECT_TRUE(NavMesh::SamplePosition({25, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << engine::kNavMeshWater);
    EXPECT_FALSE(NavMesh::SamplePosition({25, 0, 0}, hit, 0.5f, kNoWater));
}

TEST_F(NavTest, UnreachablePointGivesPartialPathEndingAtThePen) {
    ASSERT_TRUE(BuildScene());
    NavMeshPath path;
    // The call returns true for a partial path. The status is what tells whether the goal was
    // reached.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 10}, {15, 0, 20}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    const Vector3 end = path.corners().back();
    // Outside the pen, next to its wall: inside x 10..20, z 15..25 is never reached.
    EXPECT_FALSE(end.x > 10.3f && end.x < 19.7f && end.z > 15.3f && end.z < 24.7f) << end.ToString();
    // The pen's walls stand 5 from its centre. Adding half their thickness and one agent radius
    // gives about 5.75, so a path ending beside the nearest wall is within 7.
    EXPECT_LT(Vector3::Distance(end, {15, 0, 20}), 7.0f);
}

TEST_F(NavTest, RampLeadsOntoThePlatform) {
    ASSERT_TRUE(BuildScene());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-2, 0, 20}, {-22, 3, 20}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // The platform's top is at y 3. A path that ended on the floor below would have the right x
    // and z but a height near 0.
    EXPECT_NEAR(path.corners().back().y, 3.0f, 0.4f);
}

TEST_F(NavTest, OffMeshEndsGiveInvalidPath) {
    ASSERT_TRUE(BuildScene());
    NavMeshPath path;
    // An end with no mesh nearby fails outright and leaves no corners, unlike an end on the mesh
    // that can't be reached, which gives a partial path.
    EXPECT_FALSE(NavMesh::CalculatePath(kSouth, {100, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners().empty());
}

TEST_F(NavTest, SamplePositionHonoursTheDistanceAtTheMeshEdge) {
    ASSERT_TRUE(BuildScene());
    const Vector3 outside{31, 0, -20};
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(outside, hit, 5, NavMesh::AllAreas));
    // The floor ends at x 30; the mesh keeps one agent radius (0.5) from the drop.
    EXPECT_NEAR(hit.position.x, 29.5f, 0.3f);
    EXPECT_NEAR(hit.position.z, -20.0f, 0.3f);
    const float d = hit.distance;
    // The reported distance must be the one to the returned point, since the cases below are set
    // just either side of it.
    EXPECT_NEAR(d, Vector3::Distance(outside, hit.position), 1e-3f);
    struct Case {
        float maxDistance;
        bool found;
    };
    // With the edge at about 29.5, d is near 1.5: a limit of 1.45 must miss and 1.55 must hit.
    // Zero finds nothing from a point off the mesh.
    for (const Case& c : {Case{d - 0.05f, false}, Case{d + 0.05f, true}, Case{0, false}}) {
        SCOPED_TRACE(c.maxDistance);
        EXPECT_EQ(NavMesh::SamplePosition(outside, hit, c.maxDistance, NavMesh::AllAreas), c.found);
        // The hit's own flag has to follow the result, including being cleared on a miss, as the
        // same hit object is reused from case to case.
        EXPECT_EQ(hit.hit, c.found);
    }
}

TEST_F(NavTest, RaycastStopsAtTheWallAndEdgeIsFound) {
    ASSERT_TRUE(BuildScene());
    NavMeshHit hit;
    // True means the ray was blocked. The normal points back toward the start, so its z is close
    // to -1.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -10}, {0, 0, 10}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.z, -1.0f, 0.35f);  // wall face at -0.5, less one radius
    EXPECT_LT(hit.normal.z, -0.9f);
    // A clear line returns false.
    EXPECT_FALSE(NavMesh::Raycast({0, 0, -10}, {5, 0, -15}, hit, NavMesh::AllAreas));

    // From z -3 the nearest edge is the wall's margin at z -1, hence a distance of 2.
    ASSERT_TRUE(NavMesh::FindClosestEdge({0, 0, -3}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.z, -1.0f, 0.35f);
    EXPECT_NEAR(hit.distance, 2.0f, 0.35f);
}

TEST_F(NavTest, CarvingObstacleForcesDetourAndItsRemovalRestoresThePath) {
    ASSERT_TRUE(BuildScene());
    NavMeshPath before, during, after;
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, before));
    ASSERT_GT(MaxX(before), 20.0f);

    engine::NavMeshObstacle* obstacle = CarvingBlock();
    // The obstacle is carved when a frame runs, not when it is added.
    Frames(1);
    ASSERT_TRUE(obstacle->IsCarved());
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, during));
    EXPECT_EQ(during.status(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(MinX(during), -20.0f);

    // No frame is run after this: the next query must already see the hole closed.
    // DestroyImmediate also ends the obstacle's life, so the pointer isn't used again.
    engine::DestroyImmediate(&obstacle->gameObject());
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, after));
    EXPECT_GT(MaxX(after), 20.0f);
    // The same length as before shows that the original surface is back, not merely some way
    // through the gap.
    EXPECT_NEAR(Length(after), Length(before), 0.05f);
}

TEST_F(NavTest, StationaryOnlyObstacleCarvesAfterStandingStill) {
    ASSERT_TRUE(BuildScene());
    engine::NavMeshObstacle* obstacle = CarvingBlock(/*onlyStationary=*/true);
    obstacle->carvingTimeToStationary = 0.5f;
    // Ten frames of 0.02 s make 0.2 s, short of the 0.5 s needed. The next thirty bring the total
    // to 0.8 s.
    Frames(10, 0.02f);
    EXPECT_FALSE(obstacle->IsCarved());
    Frames(30, 0.02f);
    EXPECT_TRUE(obstacle->IsCarved());
    // Moving: the hole goes away until it rests again.
    obstacle->transform().SetPosition({25, 1, 5});
    Frames(1, 0.02f);
    EXPECT_FALSE(obstacle->IsCarved());
}

TEST_F(NavTest, SaveLoadRoundTripGivesTheSamePaths) {
    TempDir dir;
    ASSERT_TRUE(BuildScene());
    const std::string file = dir.File("scene.navmesh");
    ASSERT_TRUE(NavMesh::Save(file));
    NavMeshPath a, b;
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, kNoWater, a));
    // Read before Clear, to compare with the count that Load reports.
    const int polygons = NavMesh::LastBuild().polygons;
    NavMesh::Clear();
    // Proves that the mesh is really gone, so the later success can only come from the file.
    EXPECT_FALSE(NavMesh::CalculatePath(kSouth, kNorth, kNoWater, b));
    ASSERT_TRUE(NavMesh::Load(file));
    EXPECT_EQ(NavMesh::LastBuild().polygons, polygons);
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, kNoWater, b));
    ASSERT_EQ(a.corners().size(), b.corners().size());
    // Corners must agree one by one, not just in number or total length.
    for (size_t i = 0; i < a.corners().size(); ++i) EXPECT_TRUE(a.corners()[i].Equals(b.corners()[i])) << i;
}

TEST_F(NavTest, CacheIsReusedAndACorruptFileIsMovedAsideAndRebuilt) {
    TempDir dir;
    // Set before the first build, so that the cache goes into this test's temporary directory.
    engine::Application::SetPersistentDataPath(dir.Path().string());
    // The scene is made once and built repeatedly. Calling BuildScene each time would add a second
    // set of boxes, and the changed geometry would no longer fit the cache.
    MakeScene();
    engine::NavMeshBuildSettings s;
    s.cacheName = "fixture";
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_FALSE(NavMesh::LastBuild().fromCache);
    const std::string file = NavMesh::CachePath("fixture");
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_TRUE(NavMesh::LastBuild().fromCache);

    // Flip bytes in the middle of the file.
    {
        // Opened for both reading and writing so the file isn't truncated: eight bytes change and
        // the length stays the same. The block closes the stream before the build reads the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
        f.write("garbage!", 8);
    }
    // Cleared so that the error found below belongs to this build.
    engine::Log::Clear();
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_FALSE(NavMesh::LastBuild().fromCache);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "is unreadable; moved aside"));
    EXPECT_TRUE(std::filesystem::exists(file + ".corrupt"));
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, path));
    // The rebuild must also have written a good cache, which this build then uses.
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_TRUE(NavMesh::LastBuild().fromCache);

    // Changed geometry: the cache no longer fits and is rebuilt.
    Box("Extra", {-10, 1, -10}, {2, 2, 2});
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_FALSE(NavMesh::LastBuild().fromCache);
}

using Sum = uint64_t (*)(const unsigned char*, size_t);

// Ends the body with its sum, as the file's writer does (or with an older version's sum).
void ResealNavFile(std::vector<char>& bytes, Sum sum = engine::nav_detail::MeshFileChecksum) {
    // The sum takes the last eight bytes and covers everything before them. The buffer must hold
    // at least that many, as the subtraction is unsigned and would wrap.
    const size_t body = bytes.size() - sizeof(uint64_t);
    const uint64_t h = sum(reinterpret_cast<const unsigned char*>(bytes.data()), body);
    std::memcpy(bytes.data() + body, &h, sizeof h);
}

// Reads the raw bytes. A file that can't be opened gives an empty vector, not an error.
std::vector<char> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any previous content. The stream is a temporary, so it is flushed and closed by the end
// of the statement and the file can be read right after.
void WriteFile(const std::string& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's sum changes with any one bit of the saved bytes, and with words trading places (the
// sum reads words in lanes: neighbours, the same lane a stripe apart, the tail's words).
TEST_F(NavTest, TheFileSumSeesEveryFlippedBitAndMovedWord) {
    TempDir dir;
    ASSERT_TRUE(BuildScene());
    const std::string file = dir.File("scene.navmesh");
    ASSERT_TRUE(NavMesh::Save(file));
    std::vector<char> bytes = ReadFile(file);
    // Drops the stored sum, leaving just the bytes it was computed over.
    bytes.resize(bytes.size() - sizeof(uint64_t));
    ASSERT_GT(bytes.size(), 4096u);
    auto sum = [](const std::vector<char>& b) {
        return engine::nav_detail::MeshFileChecksum(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    };
    const uint64_t sound = sum(bytes);
    int flips = 0;
    // Visits each byte among the first 64 and again once fewer than 64 remain, where partial
    // stripes are handled, and every 61st in between. As 61 shares no factor with 32, the samples
    // drift through all positions of a 32-byte stripe instead of hitting the same one.
    for (size_t at = 0; at < bytes.size(); at += at < 64 || at + 64 > bytes.size() ? 1 : 61) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            EXPECT_NE(sum(bytes), sound) << "byte " << at << " bit " << bit;
            // The same XOR again restores the byte, so each sum differs from the sound one by a
            // single bit.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            ++flips;
        }
    }
    EXPECT_GT(flips, 1000);
    // The start of the last, partial stripe. For 5000 bytes it is 4992, and the last pair swaps
    // the words at 4960 and 4992. If less than a whole word is left there, that pair is skipped.
    const size_t tail = bytes.size() / 32 * 32;
    for (auto [a, b] : {std::pair<size_t, size_t>{0, 8}, {64, 96}, {1024, 1024 + 32 * 7}, {tail - 32, tail}}) {
        if (b + 8 > bytes.size()) continue;
        std::vector<char> moved = bytes;
        std::swap_ranges(moved.begin() + static_cast<std::ptrdiff_t>(a), moved.begin() + static_cast<std::ptrdiff_t>(a + 8),
                         moved.begin() + static_cast<std::ptrdiff_t>(b));
        if (moved == bytes) continue;  // equal words
        EXPECT_NE(sum(moved), sound) << "words at " << a << " and " << b;
    }
}

// A cache of an older version, sound under the sum that version wrote (byte by byte for the
// first, FNV over words for the third), is rebuilt and replaced without reporting damage; the
// same bytes under a version it never had, or under another version's sum, are damage.
TEST_F(NavTest, ACacheOfAnOlderSummedVersionIsRebuiltQuietly) {
    TempDir dir;
    engine::Application::SetPersistentDataPath(dir.Path().string());
    MakeScene();
    engine::NavMeshBuildSettings s;
    s.cacheName = "fixture";
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    const std::string file = NavMesh::CachePath("fixture");
    const std::vector<char> current = ReadFile(file);
    const struct {
        uint32_t version;
        Sum sum;
        bool damaged;
    } cases[] = {
        {1, engine::nav_detail::ByteFnvChecksum, false},
        {3, engine::nav_detail::WordFnvChecksum, false},
        {7, engine::nav_detail::ByteFnvChecksum, true},
        {3, engine::nav_detail::ByteFnvChecksum, true},
        {1, engine::nav_detail::WordFnvChecksum, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Removed so that the check further down tells whether this case, not an earlier one,
        // moved a file aside.
        std::filesystem::remove(file + ".corrupt");
        std::vector<char> old = current;
        // The version is the four bytes after the magic. It is changed before resealing because
        // the sum covers it.
        std::memcpy(old.data() + 4, &c.version, sizeof c.version);
        ResealNavFile(old, c.sum);
        WriteFile(file, old);
        engine::Log::Clear();
        ASSERT_TRUE(NavMesh::BuildFromScene(s));
        EXPECT_FALSE(NavMesh::LastBuild().fromCache);
        EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Error, "is unreadable"), c.damaged);
        EXPECT_EQ(std::filesystem::exists(file + ".corrupt"), c.damaged);
        // Equality with the first file also requires that building the same scene twice writes
        // identical bytes.
        EXPECT_EQ(ReadFile(file), current) << "saved again in the current form";
        ASSERT_TRUE(NavMesh::BuildFromScene(s));
        EXPECT_TRUE(NavMesh::LastBuild().fromCache);
    }
    // Loaded by name, the old file is named as old, not as missing.
    std::vector<char> old = current;
    const uint32_t first = 1;
    std::memcpy(old.data() + 4, &first, sizeof first);
    ResealNavFile(old, engine::nav_detail::ByteFnvChecksum);
    WriteFile(file, old);
    engine::Log::Clear();
    // Load has no geometry to rebuild from, so an old version is a failure here, while a cached
    // build just replaces it.
    EXPECT_FALSE(NavMesh::Load(file));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "older version"));
}

TEST_F(NavTest, AHeaderAlteredBehindAValidChecksumIsRefused) {
    TempDir dir;
    ASSERT_TRUE(BuildScene());
    const std::string file = dir.File("scene.navmesh");
    ASSERT_TRUE(NavMesh::Save(file));
    std::vector<char> original;
    {
        std::ifstream in(file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Magic, version, input hash, eight settings, the tile cache's and the mesh's parameters, the
    // tile count: 136 bytes. The input hash (bytes 8-15) is only compared by a cached build.
    constexpr size_t kHeaderEnd = 136;
    ASSERT_GT(original.size(), kHeaderEnd);
    int tried = 0;
    // Walks the header one 32-bit word at a time, starting after the magic. Leaving out the two
    // hash words and the slope, 30 words remain with up to four altered values each, so at most
    // 120 tries.
    for (size_t at = 4; at < kHeaderEnd; at += 4) {
        if (at >= 8 && at < 16) continue;
        if (at == 28) continue;  // the walkable slope shapes the build, not the stored tiles: any valid one reads
        uint32_t word;
        std::memcpy(&word, original.data() + at, sizeof word);
        // One flipped bit, a very large value, zero and another large one. Read as floats, the
        // second is a NaN and the last is infinity, so integer and float fields both get values
        // out of range.
        for (uint32_t altered : {word ^ 0x100u, 0x7fffffffu, 0u, 0x7f800000u}) {
            if (altered == word) continue;
            std::vector<char> bytes = original;
            std::memcpy(bytes.data() + at, &altered, sizeof altered);
            // With the sum made valid again, a refusal has to come from the checks on the header's
            // own values.
            ResealNavFile(bytes);
            std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            engine::Log::Clear();
            EXPECT_FALSE(NavMesh::Load(file)) << "byte " << at << " = " << altered;
            EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "is unreadable")) << "byte " << at;
            ++tried;
        }
    }
    EXPECT_GT(tried, 85);
    // Rules out that loading failed above for some reason other than the altered word.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(original.data(), static_cast<std::streamsize>(original.size()));
    EXPECT_TRUE(NavMesh::Load(file)) << "the untouched file still loads";
}

TEST_F(NavTest, TemporariesOfAGoneWriterAreRemovedAtTheNextStart) {
    TempDir dir;
    engine::Application::SetPersistentDataPath(dir.Path().string());
    MakeScene();
    engine::NavMeshBuildSettings s;
    s.cacheName = "fixture";
    const std::string file = NavMesh::CachePath("fixture");
    // No cache has been written yet, so the directory is made by hand for the planted files.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // A pid above any the system hands out: that writer was killed mid-write long ago.
    const std::string stale = file + ".tmp.999999999.0", other = file + ".corrupt";
    std::ofstream(stale) << "half a mesh";
    std::ofstream(other) << "kept";
    // The cached build does the cleaning up. It must remove the abandoned temporary yet keep the
    // .corrupt file, whose name also starts with the cache's name.
    ASSERT_TRUE(NavMesh::BuildFromScene(s));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(NavTest, UnbuildableInputLogsAndLeavesNoMesh) {
    struct Case {
        const char* what;
        engine::NavMeshBuildSettings settings;
        bool wallOnly;
    };
    engine::NavMeshBuildSettings bad;
    bad.cellSize = 0;
    for (const Case& c : {Case{"nothing walkable", {}, true}, Case{"bad settings", bad, false}}) {
        SCOPED_TRACE(c.what);
        engine::Log::Clear();
        engine::NavMeshGeometry g;
        // The wall's top is at most 0.2 wide. The mesh keeps an agent radius of 0.5 from each
        // drop, so no walkable surface is left. The other case has a good floor, so its failure
        // comes from the zero cell size.
        if (c.wallOnly) g.AddBox({0, 1, 0}, {0.1f, 0, 0}, {0, 1, 0}, {0, 0, 5});
        else g.AddBox({0, -0.5f, 0}, {10, 0, 0}, {0, 0.5f, 0}, {0, 0, 10});
        EXPECT_FALSE(NavMesh::Build(c.settings, g));
        EXPECT_FALSE(NavMesh::IsBuilt());
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Navigation mesh build failed"));
    }
}

TEST_F(NavTest, AreaTableByName) {
    // The returned index is the bit position in an area mask, as in 1 << area. An unknown name
    // gives -1, which must be checked before it is used as a shift.
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
    EXPECT_EQ(NavMesh::GetAreaFromName("Water"), 3);
    EXPECT_EQ(NavMesh::GetAreaFromName("Lava"), -1);
    EXPECT_EQ(NavMesh::GetAreaCost(2), 2.0f);
    NavMesh::SetAreaCost(3, 0.5f);  // refused: below 1
    // A refused cost leaves the earlier value in place.
    EXPECT_EQ(NavMesh::GetAreaCost(3), 1.0f);
}

TEST_F(NavTest, ExpensiveWaterIsAvoidedWhenADryWayExists) {
    ASSERT_TRUE(BuildScene());
    // Set after the build: costs weigh on the search, not on the stored mesh. Crossing at least 4
    // m of water now counts as 200 or more, against about 63 for the whole dry way, although water
    // is still allowed by the mask.
    NavMesh::SetAreaCost(engine::kNavMeshWater, 50);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, NavMesh::AllAreas, path));
    EXPECT_LT(MinX(path), -20.0f);
}

}  // namespace
}  // namespace nav_test

namespace nav_test {
namespace {

// Guards against a hole that ignores the turn or turns the wrong way.
TEST_F(NavTest, TurnedBoxObstacleCarvesAlongItsTurnedAxis) {
    ASSERT_TRUE(BuildScene());
    auto* block = engine::GameObject::Create("Plank");
    block->transform().SetPositionAndRotation({0, 1, -15}, engine::Quaternion::Euler(0, 45, 0));
    auto* obstacle = block->AddComponent<engine::NavMeshObstacle>();
    obstacle->size = {1, 2, 10};
    obstacle->carving = true;
    obstacle->carveOnlyStationary = false;
    Frames(1);
    // The plank's long axis is its forward: toward +x +z after the turn.
    const Vector3 along = block->transform().Forward() * 3.5f;
    // Forward is about (0.71, 0, 0.71), so the covered point is near (2.5, 0, -12.5), inside the
    // plank's half length of 5. The mirrored one, near (-2.5, 0, -12.5), is where the plank would
    // lie if turned the other way. An unturned plank would leave both points free.
    const Vector3 covered = Vector3{0, 0, -15} + along, mirrored{-along.x, 0, -15 + along.z};
    engine::NavMeshHit hit;
    // The 0.3 search radius is kept small so that the query can't reach the free floor beside the
    // hole.
    EXPECT_FALSE(engine::NavMesh::SamplePosition(covered, hit, 0.3f, engine::NavMesh::AllAreas)) << covered.ToString();
    EXPECT_TRUE(engine::NavMesh::SamplePosition(mirrored, hit, 0.3f, engine::NavMesh::AllAreas)) << mirrored.ToString();
}

}  // namespace
}  // namespace nav_test
