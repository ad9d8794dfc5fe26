#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. `SharedMesh` is the shared asset;
// `GetMesh()` gives this filter its own copy to edit.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
    MeshFilter(const MeshFilter& other);

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // A mesh by built-in name; an unknown name logs and uses the cube.
    void SetSharedMesh(std::string_view primitiveName) { SetSharedMesh(Mesh::Find(primitiveName)); }
    // This filter's own copy (made on the first call; an empty mesh when there was none).
    std::shared_ptr<Mesh> GetMesh();

private:
    void MeshSwapped();
    std::shared_ptr<Mesh> mesh_;
    bool ownMesh_ = false;
};

// Draws the mesh of the MeshFilter on its object with its materials.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

    // The filter's mesh, or null.
    Mesh* DrawnMesh() const;
    Bounds LocalBounds() const override;

protected:
    uint64_t LocalBoundsKey() const override;

private:
    friend class MeshFilter;
    // The filter on this object, found again only after some component list changed.
    mutable const MeshFilter* filter_ = nullptr;
    mutable uint64_t filterStamp_ = ~0ull;
};

// Draws a mesh deformed by a skeleton. Headless, the pose is not applied: bounds are the local
// bounds (the mesh's unless set) in the space of the root bone (or this object).
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    const std::vector<Ref<Transform>>& Bones() const { return bones_; }
    void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
    Transform* RootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* bone);
    // Updates even when no camera sees it.
    bool UpdateWhenOffscreen() const { return updateWhenOffscreen_; }
    void SetUpdateWhenOffscreen(bool on) { updateWhenOffscreen_ = on; }
    // Bounds set by hand replace the mesh's.
    void SetLocalBounds(const Bounds& b);
    void ResetLocalBounds();

    Bounds LocalBounds() const override;

protected:
    uint64_t LocalBoundsKey() const override;
    const Transform* BoundsTransform() const override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
    bool updateWhenOffscreen_ = false;
    bool hasLocalBounds_ = false;
    Bounds localBounds_;
    uint64_t setCount_ = 0;
};

}  // namespace engine
