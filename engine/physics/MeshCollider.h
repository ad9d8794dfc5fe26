#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Triangle data for mesh colliders, shared between every collider (and copy) that uses it.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
};

// A triangle mesh: static geometry of the city. Faces are hit from both sides. On a rigid body
// (or with Convex set) the mesh stands in as its convex hull, since Bullet moves no concave shapes.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : mesh_(std::move(mesh)) {}
    MeshCollider(const MeshCollider&) = default;

    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool Convex() const { return convex_; }
    void SetConvex(bool value);

    btCollisionShape* CreateShape(const Vector3& lossyScale, bool forBody) const override;
    float Volume(const Vector3& lossyScale) const override;

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
