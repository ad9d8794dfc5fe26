// Path queries across a 1 km x 1 km city grid (10 x 10 blocks of 100 units, 20-unit streets between
// the buildings) through the navigation layer against the same queries made with raw Detour calls
// on the same mesh, in the same run; and the tiled build of that grid. Compare Path_Layer with
// Path_Detour (same pairs, same corner counts).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMesh.h"

namespace {

using engine::Vector3;

// The state wraps modulo 2^32, and the fixed seed makes the sequence the same in each run. Next
// keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// reaches 1.
struct Lcg {
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

engine::NavMeshGeometry City() {
    engine::NavMeshGeometry g;
    // The ground's top face lies at y = 0, since the centre is at -0.5 and the half height is 0.5.
    g.AddBox({500, -0.5f, 500}, {500, 0, 0}, {0, 0.5f, 0}, {0, 0, 500});
    // Each building reaches 40 units either side of its centre: for i = 0 that is x from 10 to 90,
    // and the next starts at 110, which leaves the street between them centred on x = 100.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) g.AddBox({100.0f * i + 50, 10, 100.0f * j + 50}, {40, 0, 0}, {0, 10, 0}, {0, 0, 40});
    return g;
}

// Shared by the build, load and path cases, so their polygon counts and timings refer to the same
// grid.
engine::NavMeshBuildSettings CitySettings() {
    engine::NavMeshBuildSettings s;
    s.cellSize = 0.5f;
    s.tileSize = 64;
    return s;
}

// Street points: on the north-south streets between the buildings.
std::vector<Vector3> StreetPoints(int n) {
    Lcg r;
    std::vector<Vector3> pts;
    for (int i = 0; i < n; ++i) {
        // The cast truncates to 0..8, so the street lies at 100 to 900; a draw of 0.5 gives 4.5,
        // then 4, then x = 500.
        const float street = 100.0f * (1 + static_cast<int>(r.Next() * 9));
        // The offset stays within 6 units of the street's middle, 4 short of the walls. Braces
        // evaluate left to right, which fixes the order of the two draws.
        pts.push_back({street + (r.Next() - 0.5f) * 12, 0, 5 + r.Next() * 990});
    }
    return pts;
}

// Members are initialised before the constructor body runs, so the driver already exists when the
// mesh is built.
struct CityFixture {
    engine::Driver driver;
    std::vector<Vector3> pts = StreetPoints(512);
    CityFixture() { engine::NavMesh::Build(CitySettings(), City()); }
};

// Built on the first call and kept until exit, so the path cases share one mesh and one set of
// points.
CityFixture& Fixture() {
    static CityFixture f;
    return f;
}

void BM_CityBuild(benchmark::State& state) {
    engine::Driver driver;
    const engine::NavMeshGeometry city = City();
    engine::NavMeshBuildSettings s = CitySettings();
    s.buildThreads = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine::NavMesh::Build(s, city));
    state.counters["tiles"] = engine::NavMesh::LastBuild().tiles;
    state.counters["polygons"] = engine::NavMesh::LastBuild().polygons;
}
BENCHMARK(BM_CityBuild)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// A later start: the grid's mesh read back from its saved file (read, checksum, the polygon tiles
// built from the stored layers on up to 4 threads and added to the mesh), in wall time.
void BM_CityLoad(benchmark::State& state) {
    engine::Driver driver;
    engine::NavMesh::Build(CitySettings(), City());
    const std::string file = (std::filesystem::temp_directory_path() / ("nav-bench-" + std::to_string(getpid()) + ".navmesh")).string();
    if (!engine::NavMesh::Save(file)) {
        state.SkipWithError("the mesh could not be saved");
        return;
    }
    // Read before the loop, because LastBuild is consulted again after each load.
    const int polygons = engine::NavMesh::LastBuild().polygons;
    const auto bytes = std::filesystem::file_size(file);
    bool same = true;
    for (auto _ : state) {
        // Load stands left of the && so that it still runs after an earlier mismatch, and each
        // iteration does the same work.
        same = engine::NavMesh::Load(file) && same;
        same = same && engine::NavMesh::LastBuild().polygons == polygons;
    }
    std::filesystem::remove(file);
    if (!same) state.SkipWithError("the loaded mesh differs from the built one");
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["polygons"] = polygons;
}
// Real time is needed because CPU time would by default count only the main thread and miss the
// loader's workers.
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Path_Layer(benchmark::State& state) {
    auto& f = Fixture();
    engine::NavMeshPath path;
    size_t i = 0, corners = 0, queries = 0;
    for (auto _ : state) {
        const Vector3& a = f.pts[i % f.pts.size()];
        // Since 7 is odd, 512 iterations use each point once as an end. The two indices never
        // match, as 6i + 3 is odd and 512 is even.
        const Vector3& b = f.pts[(i * 7 + 3) % f.pts.size()];
        ++i;
        engine::NavMesh::CalculatePath(a, b, engine::NavMesh::AllAreas, path);
        corners += path.corners().size();
        ++queries;
    }
    state.counters["corners/query"] = static_cast<double>(corners) / static_cast<double>(queries);
    state.SetItemsProcessed(static_cast<int64_t>(queries));
}
// 10240 iterations are 20 full passes over the 512 pairs, so corners/query averages over whole
// passes.
BENCHMARK(BM_Path_Layer)->Iterations(10240);

void BM_Path_Detour(benchmark::State& state) {
    auto& f = Fixture();
    // Fixture() has to run first, since it builds the mesh fetched here.
    auto& m = *engine::nav_detail::CurrentMesh();
    dtQueryFilter filter;
    filter.setIncludeFlags(0xFFFF);
    std::vector<dtPolyRef> polys(engine::nav_detail::kMaxPathPolys);
    std::vector<float> straight(engine::nav_detail::kMaxCorners * 3);
    size_t i = 0, corners = 0, queries = 0;
    for (auto _ : state) {
        const Vector3& a = f.pts[i % f.pts.size()];
        const Vector3& b = f.pts[(i * 7 + 3) % f.pts.size()];
        ++i;
        dtPolyRef sa = 0, sb = 0;
        float pa[3], pb[3];
        // Passing &a.x relies on x, y and z being three consecutive floats.
        m.query->findNearestPoly(&a.x, m.reach, &filter, &sa, pa);
        m.query->findNearestPoly(&b.x, m.reach, &filter, &sb, pb);
        int n = 0, ns = 0;
        m.query->findPath(sa, sb, pa, pb, &filter, polys.data(), &n, engine::nav_detail::kMaxPathPolys);
        float end[3] = {pb[0], pb[1], pb[2]};
        // A partial path ends short of the goal's polygon, so the end point is moved onto the last
        // polygon reached. The n > 0 test guards the n - 1 index when no path was found.
        if (n > 0 && polys[static_cast<size_t>(n - 1)] != sb) m.query->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], pb, end, nullptr);
        m.query->findStraightPath(pa, end, polys.data(), n, straight.data(), nullptr, nullptr, &ns, engine::nav_detail::kMaxCorners);
        corners += static_cast<size_t>(ns);
        ++queries;
    }
    state.counters["corners/query"] = static_cast<double>(corners) / static_cast<double>(queries);
    state.SetItemsProcessed(static_cast<int64_t>(queries));
}
// The count must match BM_Path_Layer's for both to average over the same pairs.
BENCHMARK(BM_Path_Detour)->Iterations(10240);

}  // namespace
