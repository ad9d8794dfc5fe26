// The saved form of a mesh: the compressed tile layers of its tile cache with the parameters to
// re-create it, and the polygon tiles built from them, behind a magic, a version and a checksum
// over everything.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/WordHash.h"

namespace engine::nav_detail {
namespace {

constexpr char kMagic[4] = {'N', 'A', 'V', 'M'};
// 2: summed eight bytes at a time. 3: the polygon tiles saved too (building them from the layers
// was most of a later launch). 4: summed by WordHash (the single FNV chain was a few per cent of
// a later launch). A file of an older version, sound under its own sum, is rebuilt, not reported
// as damaged.
constexpr uint32_t kVersion = 4;
constexpr uint32_t kByteSummedVersion = 1;
constexpr uint32_t kLayersOnlyVersion = 2;
constexpr uint32_t kFnvSummedVersion = 3;
constexpr int kMaxStoredObstacles = 1 << 16;
constexpr float kMaxCoordinate = 1e7f;
constexpr int kMaxTileIndex = 1 << 16;

constexpr uint64_t kFnvBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

}  // namespace

uint64_t MeshFileChecksum(const unsigned char* data, size_t n) { return WordHash(data, n); }

// Versions 2 and 3: FNV-1a over little-endian eight-byte words, then the remaining bytes.
uint64_t WordFnvChecksum(const unsigned char* data, size_t n) {
    uint64_t h = kFnvBasis;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word = 0;
        for (int b = 0; b < 8; ++b) word |= static_cast<uint64_t>(data[i + b]) << (8 * b);
        h = (h ^ word) * kFnvPrime;
    }
    for (; i < n; ++i) h = (h ^ data[i]) * kFnvPrime;
    return h;
}

// Version 1: FNV-1a a byte at a time.
uint64_t ByteFnvChecksum(const unsigned char* data, size_t n) {
    uint64_t h = kFnvBasis;
    for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * kFnvPrime;
    return h;
}

namespace {

// A sound file of an older version: its magic, that version and the sum that version wrote.
bool IsOlderFile(const unsigned char* bytes, size_t body, uint64_t stored) {
    uint32_t version = 0;
    if (body < sizeof kMagic + sizeof version || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
    std::memcpy(&version, bytes + sizeof kMagic, sizeof version);
    if (version == kByteSummedVersion) return stored == ByteFnvChecksum(bytes, body);
    if (version == kLayersOnlyVersion || version == kFnvSummedVersion) return stored == WordFnvChecksum(bytes, body);
    return false;
}

struct Writer {
    std::vector<unsigned char> bytes;
    template <class T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const unsigned char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
};

struct Reader {
    const unsigned char* bytes;
    size_t at = 0;
    size_t end;
    template <class T>
    bool Get(T& v) {
        if (end - at < sizeof(T)) return false;
        std::memcpy(&v, bytes + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};

template <class F>
void EachSetting(NavMeshBuildSettings& s, F&& f) {
    f(s.agentRadius), f(s.agentHeight), f(s.agentClimb), f(s.agentSlope), f(s.cellSize), f(s.cellHeight), f(s.tileSize), f(s.maxObstacles);
}

// Refuses values a build of this version would never write (and bounds what it allocates), so a
// header altered with a matching checksum is rebuilt instead of trusted.
bool HeaderIsOurs(const NavMeshBuildSettings& s, const dtTileCacheParams& tc, const dtNavMeshParams& mp, uint32_t count) {
    if (!ValidSettings(s) || s.maxObstacles > kMaxStoredObstacles) return false;
    for (float v : tc.orig)
        if (!(std::fabs(v) < kMaxCoordinate)) return false;
    const auto maxTiles = static_cast<uint32_t>(tc.maxTiles);
    const bool powerOfTwo = tc.maxTiles > 0 && (maxTiles & (maxTiles - 1)) == 0;
    // The build takes the smallest power of two that holds its tiles.
    if (!powerOfTwo || maxTiles > (1u << 16) || count == 0 || count > maxTiles || (maxTiles > 1 && count <= maxTiles / 2)) return false;
    dtTileCacheParams wantCache;
    dtNavMeshParams wantMesh;
    DeriveParams(s, tc.orig, maxTiles, wantCache, wantMesh);
    return std::memcmp(&wantCache, &tc, sizeof tc) == 0 && std::memcmp(&wantMesh, &mp, sizeof mp) == 0;
}

enum class ParseResult { Ok, Stale, Corrupt };

ParseResult Parse(const unsigned char* bytes, size_t size, std::optional<uint64_t> expectedHash, std::unique_ptr<MeshState>& out) {
    if (size < sizeof kMagic + sizeof(uint64_t)) return ParseResult::Corrupt;
    const size_t body = size - sizeof(uint64_t);
    uint64_t stored = 0;
    std::memcpy(&stored, bytes + body, sizeof stored);
    if (stored != MeshFileChecksum(bytes, body) || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return IsOlderFile(bytes, body, stored) ? ParseResult::Stale : ParseResult::Corrupt;
    Reader r{bytes, sizeof kMagic, body};
    auto mesh = std::make_unique<MeshState>();
    uint32_t version = 0, count = 0;
    dtTileCacheParams tc{};
    dtNavMeshParams mp{};
    if (!r.Get(version)) return ParseResult::Corrupt;
    if (version == kLayersOnlyVersion || version == kFnvSummedVersion) return ParseResult::Stale;
    bool ok = version == kVersion && r.Get(mesh->geometryHash);
    if (ok && expectedHash && mesh->geometryHash != *expectedHash) return ParseResult::Stale;
    EachSetting(mesh->settings, [&](auto& v) { ok = ok && r.Get(v); });
    ok = ok && r.Get(tc) && r.Get(mp) && r.Get(count) && HeaderIsOurs(mesh->settings, tc, mp, count);
    if (!ok) return ParseResult::Corrupt;
    std::vector<std::pair<unsigned char*, int>> layers, tiles;
    std::set<std::tuple<int, int, int>> places, tilePlaces;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint32_t size = 0;
        ok = r.Get(size) && size >= sizeof(dtTileCacheLayerHeader) && size <= r.end - r.at;
        if (!ok) break;
        dtTileCacheLayerHeader header;
        std::memcpy(&header, bytes + r.at, sizeof header);
        ok = header.magic == DT_TILECACHE_MAGIC && header.version == DT_TILECACHE_VERSION && header.tx >= 0 && header.ty >= 0 &&
             header.tx < kMaxTileIndex && header.ty < kMaxTileIndex && header.tlayer >= 0 && header.tlayer < kMaxTileIndex &&
             header.width == mesh->settings.tileSize && header.height == mesh->settings.tileSize && header.hmin <= header.hmax &&
             places.emplace(header.tx, header.ty, header.tlayer).second;
        if (!ok) break;
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, bytes + r.at, size);
        r.at += size;
        layers.emplace_back(data, static_cast<int>(size));
    }
    // The polygon tiles: each of one stored layer's place, at most one a place, every field checked.
    uint32_t tileCount = 0;
    ok = ok && r.Get(tileCount) && tileCount <= count;
    for (uint32_t i = 0; i < tileCount && ok; ++i) {
        uint32_t size = 0;
        ok = r.Get(size) && size >= sizeof(dtMeshHeader) && size <= r.end - r.at;
        if (!ok) break;
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, bytes + r.at, size);
        r.at += size;
        tiles.emplace_back(data, static_cast<int>(size));
        const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
        ok = PolygonTileIsSound(data, size, tc, mp) && places.count({h.x, h.y, h.layer}) && tilePlaces.emplace(h.x, h.y, h.layer).second;
    }
    if (!ok || r.at != r.end) {
        for (auto& l : layers) dtFree(l.first);
        for (auto& t : tiles) dtFree(t.first);
        return ParseResult::Corrupt;
    }
    mesh->id = NextMeshId();
    if (!mesh->Init(tc, mp) || !mesh->AddLayersAndTiles(layers, tiles)) return ParseResult::Corrupt;
    out = std::move(mesh);
    return ParseResult::Ok;
}

// The polygon tiles in the layers' order (the order a build adds them in, so a mesh read back hands
// out the same polygon references). Carving obstacles are not saved: with any in place the tiles
// are built again from their layers, as they were before the carving.
void PutPolygonTiles(const MeshState& mesh, Writer& w) {
    const dtTileCache& cache = *mesh.cache;
    bool carved = false;
    for (int i = 0; i < cache.getObstacleCount() && !carved; ++i) carved = cache.getObstacle(i)->state != DT_OBSTACLE_EMPTY;
    std::vector<std::vector<unsigned char>> tiles;
    RunLengthCompressor compressor;
    PolygonAreas process;
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* t = cache.getTile(i);
        if (!t->header || t->dataSize <= 0) continue;
        if (!carved) {
            const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh.mesh).getTileAt(t->header->tx, t->header->ty, t->header->tlayer);
            if (tile && tile->header) tiles.push_back(PristineTileCopy(*tile));
            continue;
        }
        BuiltTile built{t};
        BuildPolygonTile(*cache.getParams(), compressor, process, built);
        if (built.data) tiles.emplace_back(built.data, built.data + built.size);
        dtFree(built.data);
    }
    w.Put(static_cast<uint32_t>(tiles.size()));
    for (const auto& t : tiles) {
        w.Put(static_cast<uint32_t>(t.size()));
        w.PutBytes(t.data(), t.size());
    }
}

const char kTempMark[] = ".tmp.";

// A whole file read in one go into a buffer left unfilled before (zeroing the city's 4.6 MB
// first touched every page once more). Not mapped: a file cut short by someone else while mapped
// would stop the game at the first page past its end; a read just comes out short, and is refused.
struct WholeFile {
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    explicit WholeFile(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st{};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            const auto want = static_cast<size_t>(st.st_size);
            data.reset(new unsigned char[want]);
            while (size < want) {
                const ssize_t got = read(fd, data.get() + size, want - size);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                size += static_cast<size_t>(got);
            }
        }
        close(fd);
    }
};

}  // namespace

bool SaveMesh(const MeshState& mesh, const std::string& path) {
    Writer w;
    w.PutBytes(reinterpret_cast<const unsigned char*>(kMagic), sizeof kMagic);
    w.Put(kVersion);
    w.Put(mesh.geometryHash);
    NavMeshBuildSettings s = mesh.settings;
    EachSetting(s, [&](auto& v) { w.Put(v); });
    w.Put(*mesh.cache->getParams());
    w.Put(*mesh.mesh->getParams());
    const dtTileCache& cache = *mesh.cache;
    uint32_t count = 0;
    for (int i = 0; i < cache.getTileCount(); ++i) count += cache.getTile(i)->header && cache.getTile(i)->dataSize > 0;
    w.Put(count);
    for (int i = 0; i < cache.getTileCount(); ++i) {
        const dtCompressedTile* t = cache.getTile(i);
        if (!t->header || t->dataSize <= 0) continue;
        w.Put(static_cast<uint32_t>(t->dataSize));
        w.PutBytes(t->data, static_cast<size_t>(t->dataSize));
    }
    PutPolygonTiles(mesh, w);
    w.Put(MeshFileChecksum(w.bytes.data(), w.bytes.size()));

    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Written beside and renamed over, so a crash mid-write never leaves half a file under the name;
    // the temporary name is this writer's own, so two games (or test runs) saving at once never
    // write into one file.
    static std::atomic<unsigned> writes{0};
    const std::string temp = path + kTempMark + std::to_string(getpid()) + "." + std::to_string(writes++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
        out.close();
        if (!out) {
            // A half-written temporary left behind would keep a nearly full disk full for good.
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            Log::Error("Navigation mesh could not be written to " + path);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        Log::Error("Navigation mesh could not be written to " + path + ": " + ec.message());
        return false;
    }
    return true;
}

std::unique_ptr<MeshState> LoadMesh(const std::string& path, bool& corrupt, std::optional<uint64_t> expectedHash) {
    corrupt = false;
    RemoveStaleTemporaries(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // Read in one call; each tile is then copied once, into the memory Detour owns and patches.
    const WholeFile file(path);
    std::unique_ptr<MeshState> mesh;
    const ParseResult result = Parse(file.data.get(), file.size, expectedHash, mesh);
    if (result != ParseResult::Corrupt) return mesh;
    corrupt = true;
    const std::string aside = path + ".corrupt";
    std::filesystem::remove(aside, ec);
    std::filesystem::rename(path, aside, ec);
    Log::Error("Navigation mesh file " + path + " is unreadable; moved aside to " + aside);
    return nullptr;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + kTempMark;
    std::error_code ec;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // <name>.tmp.<pid>.<n>: another game saving right now keeps its file.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        const bool writerAlive = pid > 0 && pid != getpid() && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (writerAlive) continue;
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
    }
}

}  // namespace engine::nav_detail
