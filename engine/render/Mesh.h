#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// Triangle geometry in object space. Meshes are shared assets (std::shared_ptr): a mesh filter
// holds one, and every filter holding the same mesh sees its edits. `Revision()` grows on every
// change so a back end knows when to upload again.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    // Replaces the vertices and recomputes the bounds.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<Vector2>& Uv() const { return uv_; }
    void SetUv(std::vector<Vector2> uv);
    // Three vertex indices per triangle. Indices past the vertex list are refused (logged, the
    // old triangles kept).
    const std::vector<int>& Triangles() const { return triangles_; }
    bool SetTriangles(std::vector<int> triangles);
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) {
        bounds_ = b;
        ++revision_;
        BoundsEdited();
    }
    void RecalculateBounds();
    // Smooth normals: the area-weighted sum of the faces around each vertex.
    void RecalculateNormals();
    void Clear();
    uint64_t Revision() const { return revision_; }
    // Process-wide count of bounds changes of any mesh: culling re-reads mesh bounds only after
    // it moved.
    static uint64_t BoundsStamp();

    // The built-in primitives (unit size, centred; the plane is 10 x 10 on XZ, the quad 1 x 1 on
    // XY facing -z, the capsule 2 high and 1 wide). One shared instance per kind; copy it to edit.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // A built-in primitive by its name ("Cube", "Sphere", ...); an unknown name logs an error
    // naming it and gives the cube.
    static std::shared_ptr<Mesh> Find(std::string_view name);
    static const char* PrimitiveName(PrimitiveType type);

private:
    static void BoundsEdited();
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
    Bounds bounds_;
    uint64_t revision_ = 0;
};

}  // namespace engine
