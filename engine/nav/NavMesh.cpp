/*
 * Turns scene colliders into triangles, installs the navigation mesh built or loaded from them,
 * and answers queries on it. The static facade reaches the mesh through the world's NavMeshWorld
 * module, which owns it along with the area costs and the lists of agents and obstacles. Builds
 * and successful loads end in Install, which swaps the mesh and records its statistics. Each query
 * makes a filter from the area mask and current costs, snaps its start to a nearby polygon and
 * then asks Detour. Once a frame the module applies obstacle changes before it advances the
 * agents, so that they move on the updated mesh.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Geometry.

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area, bool bothSides) {
    // Corners are not shared between triangles. The lists must stay in step: each triangle adds
    // three vertices, three indices, one area and one side flag.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(static_cast<uint8_t>(area));
    twoSided.push_back(bothSides ? 1 : 0);
}

// The axes run from the centre to the middle of a face, so they carry half the box's size. Each of
// the three gives two opposite faces of two triangles, twelve in all.
void NavMeshGeometry::AddBox(const Vector3& c, const Vector3& ax, const Vector3& ay, const Vector3& az, int area) {
    const Vector3 axes[3] = {ax, ay, az};
    for (int a = 0; a < 3; ++a) {
        const Vector3& n = axes[a];
        const Vector3& u = axes[(a + 1) % 3];
        const Vector3& v = axes[(a + 2) % 3];
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 fc = c + n * sign;
            // The corners go round the face, so swapping p1 and p3 reverses the winding and keeps
            // the p0-p2 diagonal. Mirrored scaling is one way to need that.
            Vector3 p0 = fc - u - v, p1 = fc + u - v, p2 = fc + u + v, p3 = fc - u + v;
            // Front faces point out of the box, whatever the handedness of the axes.
            if (Vector3::Dot(Vector3::Cross(p1 - p0, p2 - p0), n * sign) < 0) std::swap(p1, p3);
            AddTriangle(p0, p1, p2, area);
            AddTriangle(p0, p2, p3, area);
        }
    }
}

namespace {

using nav_detail::MeshState;

// The nearest enabled modifier, starting at the object itself, decides alone. A child's modifier
// therefore overrides an ignoring parent. The area is returned even when ignore is set, so callers
// must check ignore first.
int AreaOf(const GameObject& go, bool& ignore) {
    for (const Transform* t = &go.transform(); t; t = t->Parent()) {
        if (auto* m = t->gameObject().GetComponent<NavMeshModifier>(); m && m->Enabled()) {
            ignore = m->ignoreFromBuild;
            return m->area;
        }
    }
    ignore = false;
    return kNavMeshWalkable;
}

// A collider's local box (centre and half size) as scaled, rotated axes.
void AddLocalBox(NavMeshGeometry& g, const Transform& t, const Vector3& center, const Vector3& half, int area) {
    // The centre is transformed as a point and the half axes as vectors, so the object's position
    // enters only once.
    g.AddBox(t.TransformPoint(center), t.TransformVector({half.x, 0, 0}), t.TransformVector({0, half.y, 0}),
             t.TransformVector({0, 0, half.z}), area);
}

// Boxes and meshes keep their shape, while spheres and capsules are replaced by enclosing boxes.
// Other collider types add nothing.
void AddCollider(NavMeshGeometry& g, const Collider& c, int area) {
    const Transform& t = c.transform();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        AddLocalBox(g, t, c.Center(), box->Size() * 0.5f, area);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        const float r = sphere->Radius();
        AddLocalBox(g, t, c.Center(), {r, r, r}, area);
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = cap->Radius();
        Vector3 half{r, r, r};
        // Height includes the round ends, so half of it can't be less than the radius. Height 2
        // and radius 0.5 along y give half sizes (0.5, 1, 0.5); height 1 and radius 0.8 give a
        // cube of half size 0.8.
        const float h = std::max(cap->Height() * 0.5f, r);
        (cap->Direction() == 0 ? half.x : cap->Direction() == 2 ? half.z : half.y) = h;
        AddLocalBox(g, t, c.Center(), half, area);
    } else if (auto* mc = dynamic_cast<const MeshCollider*>(&c); mc && mc->Mesh()) {
        const CollisionMesh& m = *mc->Mesh();
        const int nv = static_cast<int>(m.vertices.size());
        // An incomplete triple at the end of the index list is left out.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const int a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
            // A triangle with a bad index is skipped alone; the rest of the mesh still counts.
            if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) continue;
            // Mesh colliders are hit from both sides, so either side of a face may be walked on.
            g.AddTriangle(t.TransformPoint(m.vertices[static_cast<size_t>(a)]), t.TransformPoint(m.vertices[static_cast<size_t>(b)]),
                          t.TransformPoint(m.vertices[static_cast<size_t>(d)]), area, true);
        }
    }
}

// The name becomes part of a file path, so separators and dots are excluded and it can't point
// outside the cache folder. The explicit ranges do not depend on the locale, unlike isalnum.
bool ValidCacheName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    });
}

NavMeshWorld* Module() { return World::Exists() ? &NavMeshWorld::Current() : nullptr; }

// A null mesh is installed too: it removes the current one and is recorded as not built. A failed
// build therefore leaves no navigation mesh in use.
bool Install(std::unique_ptr<MeshState> mesh, size_t triangles, bool fromCache) {
    NavMeshWorld* w = Module();
    if (!w) return false;
    NavMeshBuildInfo info;
    info.built = mesh != nullptr;
    info.fromCache = fromCache;
    info.triangles = triangles;
    if (mesh) {
        // The counts must be read before the mesh is moved into the module below.
        info.tiles = mesh->TileCount();
        info.polygons = mesh->PolygonCount();
    }
    w->SetMesh(std::move(mesh));
    w->BuildInfo() = info;
    return info.built;
}

// Nearest polygon to `p` within `extents` that the filter passes; 0 when none.
dtPolyRef Nearest(MeshState& m, const Vector3& p, const float* extents, const dtQueryFilter& f, float* nearest) {
    dtPolyRef ref = 0;
    // Detour can succeed without finding anything and then leaves ref at 0. Callers must test the
    // result before they read `nearest`.
    if (dtStatusFailed(m.query->findNearestPoly(nav_detail::F(p), extents, &f, &ref, nearest))) return 0;
    return ref;
}

// Gives the mask form that the queries take: area 3 becomes 8. An invalid reference gives 0, which
// matches no area.
int AreaBit(const MeshState& m, dtPolyRef ref) {
    unsigned char area = 0;
    if (dtStatusFailed(m.mesh->getPolyArea(ref, &area))) return 0;
    return 1 << area;
}

}  // namespace

namespace nav_detail {

// Null without a world, without the module or without a mesh, so this one test covers all three.
MeshState* CurrentMesh() {
    NavMeshWorld* w = NavMeshWorld::Find();
    return w ? w->Mesh() : nullptr;
}

// Detour's flags are 16 bits wide, one per area: mask 5 admits areas 0 and 2, and -1 admits all
// sixteen. The costs are copied in here, so a filter kept for later does not see a subsequent
// SetAreaCost.
void MakeFilter(int areaMask, dtQueryFilter& filter) {
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    filter.setExcludeFlags(0);
    NavMeshWorld* w = NavMeshWorld::Find();
    for (int i = 0; i < kNavMeshAreaSlots; ++i) filter.setAreaCost(i, w ? w->areaCosts[i] : 1.0f);
}

// Shared by NavMesh::CalculatePath and the agents: polygons from start to the reachable end.
bool FindPolyPath(MeshState& m, const dtQueryFilter& f, dtPolyRef startRef, const Vector3& start, const Vector3& end, dtPolyRef endRef,
                  std::vector<dtPolyRef>& polys, Vector3& reachedEnd, bool& partial) {
    // The list is opened to the full limit for Detour to write into, then cut to the count found.
    // Reusing one list saves allocating each time.
    polys.resize(kMaxPathPolys);
    int n = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, F(start), F(end), &f, polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) {
        polys.clear();
        return false;
    }
    polys.resize(static_cast<size_t>(n));
    // A route cut short by the polygon limit also ends on another polygon than endRef, so it
    // counts as partial.
    partial = polys.back() != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    reachedEnd = end;
    // The wanted end lies outside the last polygon reached, so the path is led to that polygon's
    // closest point instead.
    if (polys.back() != endRef) {
        float closest[3];
        if (dtStatusSucceed(m.query->closestPointOnPoly(polys.back(), F(end), closest, nullptr))) reachedEnd = V(closest);
    }
    return true;
}

// Pulls the polygon corridor tight into corner points. A route with more than 512 corners is cut
// off there, and a failed query leaves the list empty, since n stays 0.
void StraightPath(MeshState& m, const Vector3& start, const Vector3& end, const std::vector<dtPolyRef>& polys, std::vector<Vector3>& out) {
    float pts[kMaxCorners * 3];
    int n = 0;
    out.clear();
    if (polys.empty()) return;
    m.query->findStraightPath(F(start), F(end), polys.data(), static_cast<int>(polys.size()), pts, nullptr, nullptr, &n, kMaxCorners);
    for (int i = 0; i < n; ++i) out.push_back(V(&pts[i * 3]));
}

}  // namespace nav_detail

// ---------------------------------------------------------------------------------------------
// The module.

NavMeshWorld::NavMeshWorld() {
    // Slots that the area table does not name keep cost 1.
    for (int i = 0; i < kNavMeshAreaSlots; ++i) areaCosts[i] = 1.0f;
    for (size_t i = 0; i < std::size(kNavMeshAreaTable); ++i) areaCosts[i] = kNavMeshAreaTable[i].defaultCost;
}
// Defined here because destroying the mesh needs the full MeshState type from NavInternal.h.
NavMeshWorld::~NavMeshWorld() = default;

NavMeshWorld& NavMeshWorld::Current() { return World::Current().Module<NavMeshWorld>(); }
NavMeshWorld* NavMeshWorld::Find() { return World::Exists() ? World::Current().FindModule<NavMeshWorld>() : nullptr; }

// The old mesh is destroyed by the assignment. What obstacles noted about it has no meaning in the
// new tile cache, so they are told to forget it before the next Sync.
void NavMeshWorld::SetMesh(std::unique_ptr<nav_detail::MeshState> mesh) {
    mesh_ = std::move(mesh);
    for (auto& o : obstacles_)
        if (o) o->Forget();
    MeshChanged();
}

// Adding an agent twice has no effect. Step takes out those that are destroyed or disabled, so an
// agent enabled again has to be added again.
void NavMeshWorld::AddAgent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), Ref<NavMeshAgent>(a)) == agents_.end()) agents_.emplace_back(a);
}
void NavMeshWorld::AddObstacle(NavMeshObstacle& o) {
    if (std::find(obstacles_.begin(), obstacles_.end(), Ref<NavMeshObstacle>(o)) == obstacles_.end()) obstacles_.emplace_back(o);
}

void NavMeshWorld::OnPhase(FramePhase phase) {
    if (phase == FramePhase::AfterUpdate) Step(Time::DeltaTime());
}

void NavMeshWorld::Step(float dt) {
    // Destroyed or switched-off members drop out of the lists here (the Refs read as missing).
    std::erase_if(obstacles_, [](const Ref<NavMeshObstacle>& o) { return !o || !o->IsActiveAndEnabled(); });
    bool carved = false;
    // Sync runs for every obstacle, since |= does not short-circuit. Indexing stays valid even if
    // a call makes the list grow.
    for (size_t i = 0; i < obstacles_.size(); ++i)
        if (obstacles_[i]) carved |= obstacles_[i]->Sync(dt);
    // One flush serves all obstacles of the frame, and it comes before the agents advance so that
    // they don't plan on outdated polygons.
    if (carved && mesh_) {
        mesh_->Flush();
        MeshChanged();
    }
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& a) { return !a || !a->IsActiveAndEnabled(); });
    // An earlier agent's Advance may have destroyed or disabled a later one, hence the second
    // check after the clean-up.
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i] && agents_[i]->IsActiveAndEnabled()) agents_[i]->Advance(dt);
}

// ---------------------------------------------------------------------------------------------
// The facade.

NavMeshGeometry NavMesh::CollectSceneGeometry(uint32_t layerMask) {
    NavMeshGeometry g;
    if (!World::Exists()) return g;
    for (GameObject* go : World::Current().AllObjects()) {
        if (!go || go->IsAsset() || !go->ActiveInHierarchy() || !LayerMask::Contains(layerMask, go->Layer())) continue;
        for (Collider* c : go->GetComponents<Collider>()) {
            // Only fixed, solid colliders shape the mesh. A collider attached to a rigidbody can
            // move away and would leave a wrong shape behind.
            if (!c->Enabled() || c->IsTrigger() || c->AttachedRigidbody()) continue;
            bool ignore = false;
            const int area = AreaOf(*go, ignore);
            if (!ignore) AddCollider(g, *c, area);
        }
    }
    return g;
}

// The name is used as given; BuildFromScene checks it before calling.
std::string NavMesh::CachePath(std::string_view cacheName) {
    return Application::PersistentDataPath() + "/navmesh/" + std::string(cacheName) + ".navmesh";
}

// Geometry is collected even when a cache file exists, because its hash decides whether that file
// still fits. Without a usable file the mesh is built and then saved for the next run.
bool NavMesh::BuildFromScene(const NavMeshBuildSettings& settings, uint32_t layerMask) {
    const NavMeshGeometry geometry = CollectSceneGeometry(layerMask);
    if (settings.cacheName.empty()) return Build(settings, geometry);
    if (!ValidCacheName(settings.cacheName)) {
        Log::Error("Navigation mesh cache name \"" + settings.cacheName + "\" is not allowed (letters, digits, '-' and '_'); building without a cache");
        NavMeshBuildSettings plain = settings;
        plain.cacheName.clear();
        return Build(plain, geometry);
    }
    const std::string path = CachePath(settings.cacheName);
    bool corrupt = false;
    // A missing, outdated or damaged file gives null and leads to the same rebuild, so `corrupt`
    // isn't examined here.
    auto cached = nav_detail::LoadMesh(path, corrupt, nav_detail::HashInput(settings, geometry));
    if (cached) {
        // The cache name and thread count are taken from this call rather than from the file.
        cached->settings.cacheName = settings.cacheName;
        cached->settings.buildThreads = settings.buildThreads;
        return Install(std::move(cached), geometry.TriangleCount(), true);
    }
    if (!Build(settings, geometry)) return false;
    (void)Save(path);  // logged when it fails; the built mesh is in use either way
    return true;
}

bool NavMesh::Build(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry) {
    return Install(nav_detail::BuildMesh(settings, geometry), geometry.TriangleCount(), false);
}

bool NavMesh::Save(const std::string& path) {
    MeshState* m = nav_detail::CurrentMesh();
    if (!m) {
        Log::Error("Navigation mesh not saved to " + path + ": no mesh is built");
        return false;
    }
    return nav_detail::SaveMesh(*m, path);
}

// No expected hash is passed, so a mesh made from any geometry is accepted. On failure the current
// mesh stays in use, unlike after a failed Build.
bool NavMesh::Load(const std::string& path) {
    bool corrupt = false;
    auto mesh = nav_detail::LoadMesh(path, corrupt);
    if (!mesh) {
        std::error_code ec;
        // LoadMesh has already logged a damaged file. A file that exists but is not damaged can
        // only be of an older version here. The error code keeps is_regular_file from throwing.
        if (!corrupt && std::filesystem::is_regular_file(path, ec))
            Log::Error("Navigation mesh file " + path + " is of an older version: build and save it again");
        else if (!corrupt)
            Log::Error("Navigation mesh file " + path + " not found");
        return false;
    }
    // The source triangles are unknown for a loaded file, so their count is recorded as 0.
    return Install(std::move(mesh), 0, true);
}

void NavMesh::Clear() {
    if (NavMeshWorld* w = NavMeshWorld::Find()) {
        w->SetMesh(nullptr);
        w->BuildInfo() = {};
    }
}

bool NavMesh::IsBuilt() { return nav_detail::CurrentMesh() != nullptr; }

// The static object gives the reference something to refer to when there is no module.
const NavMeshBuildInfo& NavMesh::LastBuild() {
    static const NavMeshBuildInfo none;
    NavMeshWorld* w = NavMeshWorld::Find();
    return w ? w->BuildInfo() : none;
}

// The reference points into the current mesh and ends with it. Copy the settings if they are
// needed after a rebuild or Clear.
const NavMeshBuildSettings& NavMesh::Settings() {
    static const NavMeshBuildSettings defaults;
    MeshState* m = nav_detail::CurrentMesh();
    return m ? m->settings : defaults;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    MeshState* m = nav_detail::CurrentMesh();
    // The negated comparison also refuses a NaN distance, and the sum is not finite if any
    // coordinate is NaN or infinite.
    if (!m || !(maxDistance >= 0) || !std::isfinite(source.x + source.y + source.z)) return false;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    // The cap keeps the search box finite, so an infinite maxDistance may be passed.
    const float d = std::min(maxDistance, 1e5f);
    const float extents[3] = {d, d, d};
    float p[3];
    const dtPolyRef ref = Nearest(*m, source, extents, f, p);
    if (!ref) return false;
    const Vector3 pos = nav_detail::V(p);
    const float dist = Vector3::Distance(pos, source);
    // The search area is a box, whose corners lie farther out than its half size: with maxDistance
    // 1 a point up to about 1.73 away could be found.
    if (dist > maxDistance) return false;
    hit.position = pos;
    // This is always straight up, not the slope of the polygon.
    hit.normal = Vector3::Up();
    hit.distance = dist;
    hit.mask = AreaBit(*m, ref);
    hit.hit = true;
    return true;
}

// Both ends are first snapped to the mesh within its reach; if either is too far off, there is no
// path. A partial path still returns true, so callers must look at the status to know whether the
// target is reached.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    MeshState* m = nav_detail::CurrentMesh();
    if (!m) return false;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    float s[3], e[3];
    const dtPolyRef startRef = Nearest(*m, from, m->reach, f, s);
    const dtPolyRef endRef = Nearest(*m, to, m->reach, f, e);
    if (!startRef || !endRef) return false;
    Vector3 reached;
    bool partial = false;
    // The scratch list and the query object belong to the mesh, so two path searches on it must
    // not run at the same time.
    if (!nav_detail::FindPolyPath(*m, f, startRef, nav_detail::V(s), nav_detail::V(e), endRef, m->pathScratch, reached, partial)) return false;
    nav_detail::StraightPath(*m, nav_detail::V(s), reached, m->pathScratch, path.MutableCorners());
    path.SetStatus(partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete);
    return true;
}

// Returns true when the way is blocked, not when it is clear.
bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) {
    hit = {};
    MeshState* m = nav_detail::CurrentMesh();
    if (!m) return false;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    float s[3];
    const dtPolyRef startRef = Nearest(*m, from, m->reach, f, s);
    if (!startRef) {
        // Starting off the mesh counts as blocked at once.
        hit.position = from;
        hit.hit = true;
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef polys[256];
    int n = 0;
    m->query->raycast(startRef, s, nav_detail::F(to), &f, &t, normal, polys, &n, 256);
    const Vector3 start = nav_detail::V(s);
    // Detour sets t to a huge value when the ray gets to the end, so only t up to 1 is a hit. From
    // x = 0 to x = 8, t = 0.25 puts it at x = 2.
    const bool blocked = t <= 1.0f;
    hit.position = blocked ? Vector3::Lerp(start, to, t) : to;
    // Detour's ray ignores height, so y is read from the last polygon crossed. If that fails, the
    // y from the line remains.
    if (n > 0) {
        float h = hit.position.y;
        if (dtStatusSucceed(m->query->getPolyHeight(polys[n - 1], nav_detail::F(hit.position), &h))) hit.position.y = h;
        hit.mask = AreaBit(*m, polys[n - 1]);
    }
    hit.normal = nav_detail::V(normal);
    // Measured from the snapped start, which may differ from `from`.
    hit.distance = Vector3::Distance(start, hit.position);
    hit.hit = blocked;
    return blocked;
}

bool NavMesh::FindClosestEdge(const Vector3& position, NavMeshHit& hit, int areaMask) {
    hit = {};
    MeshState* m = nav_detail::CurrentMesh();
    if (!m) return false;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    float s[3];
    const dtPolyRef ref = Nearest(*m, position, m->reach, f, s);
    if (!ref) return false;
    float dist = 0, hp[3], hn[3];
    if (dtStatusFailed(m->query->findDistanceToWall(ref, s, 1000.0f, &f, &dist, hp, hn))) return false;
    hit.position = nav_detail::V(hp);
    hit.normal = nav_detail::V(hn);
    // Measured from the snapped point, not from `position`. The mask below belongs to the polygon
    // under that point.
    hit.distance = dist;
    hit.mask = AreaBit(*m, ref);
    hit.hit = true;
    return true;
}

// The position in the table is the area index. Names must match exactly, including case; -1 means
// unknown.
int NavMesh::GetAreaFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kNavMeshAreaTable); ++i)
        if (name == kNavMeshAreaTable[i].name) return static_cast<int>(i);
    return -1;
}

float NavMesh::GetAreaCost(int area) {
    if (area < 0 || area >= kNavMeshAreaSlots) return 1.0f;
    return NavMeshWorld::Current().areaCosts[area];
}

// A new cost takes effect in filters made afterwards and needs no rebuild of the mesh. The negated
// comparison refuses NaN as well.
void NavMesh::SetAreaCost(int area, float cost) {
    // Detour's A* needs costs of at least 1 to stay admissible.
    if (area < 0 || area >= kNavMeshAreaSlots || !(cost >= 1.0f)) {
        Log::Error("Navigation area cost " + std::to_string(cost) + " for area " + std::to_string(area) + " refused (areas 0-15, cost at least 1)");
        return;
    }
    NavMeshWorld::Current().areaCosts[area] = cost;
}

}  // namespace engine
