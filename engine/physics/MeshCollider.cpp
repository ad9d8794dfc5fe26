/*
 * Builds Bullet shapes from triangle meshes: a convex hull for bodies and convex colliders, a
 * scaled triangle mesh otherwise. Triangle shapes come from a cache in Impl, keyed by mesh
 * address, where each entry owns the arrays its shape reads. Scale is applied per collider,
 * outside the cached shape.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    convex_ = value;
    ShapeChanged();
}

btCollisionShape* MeshCollider::CreateShape(const Vector3& scale, bool forBody) const {
    const btVector3 s(std::abs(scale.x), std::abs(scale.y), std::abs(scale.z));
    if (!mesh_ || mesh_->vertices.empty() || mesh_->indices.size() < 3) {
        // An empty mesh collides with nothing but still has a place in the world.
        return new btEmptyShape();
    }
    if (forBody || convex_) {
        auto* hull = new btConvexHullShape();
        // False puts off the bounds update, which is then done once after the last point.
        for (const Vector3& v : mesh_->vertices) hull->addPoint(physics_detail::Bt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(s);
        return hull;
    }
    auto* base = static_cast<btBvhTriangleMeshShape*>(physics_detail::Current().MeshShape(mesh_));
    if (!base) return new btEmptyShape();
    // The wrapper holds this collider's scale, so the shared base stays unscaled.
    return new btScaledBvhTriangleMeshShape(base, s);
}

// Measures the scaled bounding box, not the mesh itself: a 2 x 3 x 1 box at scale (1,-2,1) gives
// 12.
float MeshCollider::Volume(const Vector3& scale) const {
    if (!mesh_ || mesh_->vertices.empty()) return 0;
    Vector3 mn = mesh_->vertices[0], mx = mn;
    for (const Vector3& v : mesh_->vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    const Vector3 d = Vector3::Scale(mx - mn, scale);
    return std::abs(d.x * d.y * d.z);
}

}  // namespace engine

namespace engine::physics_detail {

btCollisionShape* Impl::MeshShape(const std::shared_ptr<const CollisionMesh>& mesh) {
    // One BVH per mesh, shared by every collider that uses it.
    for (auto it = meshes.begin(); it != meshes.end();) it = it->second.mesh.expired() ? meshes.erase(it) : std::next(it);
    // Expired entries must be gone by now, or a new mesh at a reused address would get the old
    // shape.
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) return it->second.shape.get();
    // Checked before the entry is made, so a rejected mesh leaves nothing in the cache.
    for (int i : mesh->indices)
        if (i < 0 || i >= static_cast<int>(mesh->vertices.size())) {
            Log::Error("MeshCollider: a triangle index is outside the vertex list; the mesh is left out");
            return nullptr;
        }
    MeshEntry& e = meshes[mesh.get()];
    e.mesh = mesh;
    e.vertices.reserve(mesh->vertices.size() * 3);
    for (const Vector3& v : mesh->vertices) {
        e.vertices.push_back(v.x);
        e.vertices.push_back(v.y);
        e.vertices.push_back(v.z);
    }
    // Drops an incomplete last triangle: 8 indices keep 6.
    e.indices.assign(mesh->indices.begin(), mesh->indices.end() - static_cast<long>(mesh->indices.size() % 3));
    // Bullet reads these arrays in place, so they must be filled by now and live as long as the
    // shape.
    e.array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(e.indices.size() / 3), e.indices.data(),
                                                           3 * static_cast<int>(sizeof(int)), static_cast<int>(mesh->vertices.size()),
                                                           e.vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    e.shape = std::make_unique<btBvhTriangleMeshShape>(e.array.get(), true);
    return e.shape.get();
}

}  // namespace engine::physics_detail
