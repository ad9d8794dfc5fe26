/*
 * Links mesh holders to the renderers that draw them, and gives each renderer local bounds plus a
 * key that shows when those bounds may have changed. A filter whose mesh is swapped tells the
 * MeshRenderer beside it, which finds the filter lazily and caches it against the component stamp.
 * The skinned renderer holds its mesh directly, so its setters that affect bounds raise setCount_
 * and report the change themselves.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/CastCache.h"
#include "engine/core/GameObject.h"

namespace engine {

// An owned mesh is copied deeply, so edits through one filter don't show on the other; a shared
// mesh stays shared.
MeshFilter::MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_), ownMesh_(other.ownMesh_) {
    if (ownMesh_ && mesh_) mesh_ = std::make_shared<Mesh>(*mesh_);
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ownMesh_ = false;
    MeshSwapped();
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (!ownMesh_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        ownMesh_ = true;
        MeshSwapped();
    }
    return mesh_;
}

// The renderer beside it keeps its bounds until told.
void MeshFilter::MeshSwapped() {
    if (!IsAttached()) return;
    if (auto* r = GetComponent<MeshRenderer>()) r->LocalBoundsChanged();
}

Mesh* MeshRenderer::DrawnMesh() const {
    if (filterStamp_ != GameObject::ComponentsStamp()) {
        // GetComponent<MeshFilter>() with the cast cached per type: any component added anywhere
        // sends every drawn renderer here.
        const GameObject& go = gameObject();
        // Cleared before the scan so that a removed filter leaves null here, not an old pointer.
        // The first filter found ends the loop.
        filter_ = nullptr;
        for (size_t i = 0; i < go.ComponentCount() && !filter_; ++i) filter_ = CachedCast<MeshFilter>(go.ComponentAt(i));
        filterStamp_ = GameObject::ComponentsStamp();
    }
    return filter_ ? filter_->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
    const Mesh* m = DrawnMesh();
    return m ? m->GetBounds() : Bounds();
}

uint64_t MeshRenderer::LocalBoundsKey() const {
    // The mesh's address and revision: a new mesh or an edit of the old one.
    const Mesh* m = DrawnMesh();
    return m ? (reinterpret_cast<uintptr_t>(m) * 31u) ^ m->Revision() : 0;
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    ++setCount_;
    LocalBoundsChanged();
}

void SkinnedMeshRenderer::SetRootBone(Transform* bone) {
    rootBone_.Reset(bone);
    ++setCount_;
    LocalBoundsChanged();
}

void SkinnedMeshRenderer::SetLocalBounds(const Bounds& b) {
    localBounds_ = b;
    hasLocalBounds_ = true;
    ++setCount_;
    LocalBoundsChanged();
}

void SkinnedMeshRenderer::ResetLocalBounds() {
    hasLocalBounds_ = false;
    ++setCount_;
    LocalBoundsChanged();
}

Bounds SkinnedMeshRenderer::LocalBounds() const {
    if (hasLocalBounds_) return localBounds_;
    return mesh_ ? mesh_->GetBounds() : Bounds();
}

uint64_t SkinnedMeshRenderer::LocalBoundsKey() const {
    // The set count fills the upper half, clear of small revisions: count 2, revision 5 and a root
    // bone give 0x200000004, as 5 ^ 1 is 4.
    return (setCount_ << 32) ^ (mesh_ ? mesh_->Revision() : 0) ^ (rootBone_ ? 1u : 0u);
}

const Transform* SkinnedMeshRenderer::BoundsTransform() const {
    const Transform* root = rootBone_.Get();
    return root ? root : &transform();
}

}  // namespace engine
