/*
 * Stores mesh geometry and builds the primitive shapes. Each change to a mesh raises its
 * revision_, and changes that touch bounds also raise a stamp shared by all meshes. Vertices must
 * be set before triangles, because SetTriangles checks indices against the current vertex count.
 * Primitives are put together from quads or from rings turned around the y axis, then cached by
 * type, so callers asking for the same one share a single mesh.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {
// One counter for all meshes: comparing it with a saved value shows whether any mesh's bounds were
// edited since, but not which.
uint64_t boundsStamp = 0;
}  // namespace

uint64_t Mesh::BoundsStamp() { return boundsStamp; }
void Mesh::BoundsEdited() { ++boundsStamp; }

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // Also raises revision_ and the shared stamp, so neither is touched here.
    RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    ++revision_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    ++revision_;
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++revision_;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    const int count = VertexCount();
    // The whole list is checked before anything is stored, so a refused list leaves the old
    // triangles. With 4 vertices, indices 0 to 3 pass; an empty list passes too.
    bool ok = triangles.size() % 3 == 0;
    for (int i : triangles)
        if (i < 0 || i >= count) ok = false;
    if (!ok) {
        Log::Error("Mesh '" + name_ + "': triangle list refused (not whole triangles, or an index outside the " +
                   std::to_string(count) + " vertices)");
        return false;
    }
    triangles_ = std::move(triangles);
    ++revision_;
    return true;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        Vector3 lo = vertices_[0], hi = vertices_[0];
        for (const Vector3& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++revision_;
    BoundsEdited();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::Zero());
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // The cross product is left unnormalized. Its length is twice the triangle's area, so
        // larger faces weigh more in the normal of a shared vertex.
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    // Vertices that no triangle uses, or whose faces cancel out or have no area, sum to zero and
    // have no direction to normalize; they get up instead.
    for (Vector3& v : n) v = v.SqrMagnitude() > 0 ? v.Normalized() : Vector3::Up();
    normals_ = std::move(n);
    ++revision_;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    ++revision_;
    BoundsEdited();
}

namespace {

// Adds one quad (two triangles, counter-clockwise seen from the normal side).
void AddQuad(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv, std::vector<int>& tri,
             const Vector3& corner, const Vector3& right, const Vector3& up, const Vector3& normal) {
    // Indices are relative to the vertices already in the list, which lets several quads go into
    // one mesh. Each quad brings its own four vertices, so neighbouring faces keep separate
    // normals.
    const int base = static_cast<int>(v.size());
    v.insert(v.end(), {corner, corner + right, corner + right + up, corner + up});
    n.insert(n.end(), 4, normal);
    uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Wound so the front face looks along `normal` for a left-handed (y up, z forward) frame.
    tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A surface of revolution around y: rings of (radius, height) from bottom to top.
void Revolve(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv, std::vector<int>& tri,
             const std::vector<std::array<float, 4>>& rings, int segments) {
    // Each ring: radius, height, normal radial part, normal y part.
    const int base = static_cast<int>(v.size());
    // Needs at least two rings, since the v coordinate divides by the ring count minus one.
    for (size_t r = 0; r < rings.size(); ++r) {
        // Runs to segments inclusive: the last vertex sits where the first does but has u = 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
            const float cs = std::cos(a), sn = std::sin(a);
            v.push_back({rings[r][0] * cs, rings[r][1], rings[r][0] * sn});
            n.push_back(Vector3{rings[r][2] * cs, rings[r][3], rings[r][2] * sn}.Normalized());
            uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                          static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
        }
    }
    // With 24 segments a ring holds 25 vertices, so b, the vertex straight above a on the next
    // ring, is a + 25. Where a ring has radius 0, one of the two triangles collapses to no area.
    const int stride = segments + 1;
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = base + static_cast<int>(r) * stride + s, b = a + stride;
            tri.insert(tri.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

std::shared_ptr<Mesh> Build(PrimitiveType type) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    const int segments = 24;
    switch (type) {
        // Six quads of four vertices give 24 rather than 8, because each corner needs a different
        // normal on each of its three faces.
        case PrimitiveType::Cube: {
            const float h = 0.5f;
            AddQuad(v, n, uv, tri, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            AddQuad(v, n, uv, tri, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
            AddQuad(v, n, uv, tri, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
            AddQuad(v, n, uv, tri, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
            AddQuad(v, n, uv, tri, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
            AddQuad(v, n, uv, tri, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
            break;
        }
        case PrimitiveType::Quad:
            AddQuad(v, n, uv, tri, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            break;
        // 100 unit cells cover -5 to 5 in x and z, with 400 vertices. The corner is at the cell's
        // far z edge and the quad runs back from it, so cell z = 0 spans -4 to -5.
        case PrimitiveType::Plane: {
            const int cells = 10;
            for (int z = 0; z < cells; ++z)
                for (int x = 0; x < cells; ++x)
                    AddQuad(v, n, uv, tri, {-5.0f + x, 0, -5.0f + z + 1}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
            break;
        }
        case PrimitiveType::Sphere:
        case PrimitiveType::Capsule: {
            // Hemispheres of radius 0.5; the capsule puts a 1-unit cylinder between them.
            const float half = type == PrimitiveType::Capsule ? 0.5f : 0.0f;
            std::vector<std::array<float, 4>> rings;
            const int steps = 8;
            // Lower half, from the pole at -90 degrees up to the equator. At i = 4 the angle is
            // -45 degrees, giving radius and height of about 0.354 and -0.354, less half for the
            // capsule.
            for (int i = 0; i <= steps; ++i) {
                const float a = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / steps;
                rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a) - half, std::cos(a), std::sin(a)});
            }
            // Starts at the equator again. For the capsule the two equator rings lie at -0.5 and
            // 0.5 and the band between them is the cylinder; for the sphere they coincide and the
            // band has no height.
            for (int i = 0; i <= steps; ++i) {
                const float a = Mathf::PI * 0.5f * static_cast<float>(i) / steps;
                rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a) + half, std::cos(a), std::sin(a)});
            }
            Revolve(v, n, uv, tri, rings, segments);
            break;
        }
        case PrimitiveType::Cylinder: {
            // Height 2, radius 0.5, with flat caps.
            Revolve(v, n, uv, tri, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}}, segments);
            // The side repeats the rim positions of the caps, because its normals point outward
            // while theirs point down or up.
            Revolve(v, n, uv, tri, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
            Revolve(v, n, uv, tri, {{0.5f, 1, 0, 1}, {0, 1, 0, 1}}, segments);
            break;
        }
    }
    auto mesh = std::make_shared<Mesh>(Mesh::PrimitiveName(type));
    // Vertices go first: SetTriangles would refuse every index while the mesh is still empty.
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    return mesh;
}

// Find searches this list, and its size is also the size of the cache in Primitive, which is
// indexed by enum value. A new type must be added here and keep its value below the count.
constexpr std::array<PrimitiveType, 6> kPrimitives = {PrimitiveType::Sphere, PrimitiveType::Capsule,
                                                      PrimitiveType::Cylinder, PrimitiveType::Cube,
                                                      PrimitiveType::Plane, PrimitiveType::Quad};
}  // namespace

const char* Mesh::PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the enum.
    return "Cube";
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // Each shape is built on first request and kept for the rest of the program. Callers get the
    // shared mesh itself, so editing it changes that primitive for everyone.
    static std::array<std::shared_ptr<Mesh>, kPrimitives.size()> built;
    auto& slot = built[static_cast<size_t>(type)];
    if (!slot) slot = Build(type);
    return slot;
}

// Names must match exactly, including case. An unknown name still yields a usable mesh, not null.
std::shared_ptr<Mesh> Mesh::Find(std::string_view name) {
    for (PrimitiveType t : kPrimitives)
        if (name == PrimitiveName(t)) return Primitive(t);
    Log::Error("Mesh '" + std::string(name) + "' not found; using the cube");
    return Primitive(PrimitiveType::Cube);
}

}  // namespace engine
