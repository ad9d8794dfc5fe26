#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Base of everything a camera draws. Holds the material slots: shared materials (held by many
// renderers, edited for all) and, once `GetMaterial()` was called, this renderer's own copy of a
// slot. World bounds follow the transform. Enabled renderers are listed per World for culling;
// a subclass that overrides OnEnable or OnDisable calls the base.
class Renderer : public Behaviour {
public:
    Renderer() = default;
    // A copy shares the shared materials and makes its own copies of the instanced ones.
    Renderer(const Renderer& other);
    ~Renderer() override;

    // Slot 0 (null when there are no slots).
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    int MaterialCount() const { return static_cast<int>(materials_.size()); }
    // This renderer's own copy of slot 0 (made from the shared material on the first call, or a
    // default material when the slot is empty); edits show on this renderer only.
    std::shared_ptr<Material> GetMaterial();
    // Own copies of every slot.
    std::vector<std::shared_ptr<Material>> GetMaterials();
    // Puts a material into slot 0 as this renderer's own (later GetMaterial calls give it back).
    void SetMaterial(std::shared_ptr<Material> material);

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Copies the block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    // What the back end draws for a slot: the colour (block "_Color" over the material's, times
    // "_ColorTint" from the block or material when set); alpha is its a.
    Color DrawColor(int slot = 0) const;

    ShadowCastingMode ShadowCasting() const { return shadowCasting_; }
    void SetShadowCasting(ShadowCastingMode mode) { shadowCasting_ = mode; }
    bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on) { receiveShadows_ = on; }
    // Draw order inside a render queue: lower first.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int SortingLayerId() const { return sortingLayerId_; }
    void SetSortingLayerId(int id) { sortingLayerId_ = id; }

    // World-space axis-aligned bounds of what this renderer draws.
    Bounds GetBounds() const;
    // Object-space bounds (the mesh's, or set by the subclass), in the space of BoundsTransform().
    virtual Bounds LocalBounds() const { return {}; }
    // Drawn by some camera in the last frame that was recorded.
    bool IsVisible() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The local bounds or the bounds transform changed (new mesh, new points, another frame):
    // world bounds are computed again. A listed renderer keeps its bounds until this is called
    // (or its transform moves), so every change of LocalBoundsKey() comes with a call.
    void LocalBoundsChanged();
    // Changes whenever LocalBounds() would (a mesh revision); the world bounds are kept until then.
    virtual uint64_t LocalBoundsKey() const { return 0; }
    // The transform the local bounds are in (a skinned renderer's root bone); null: world space.
    virtual const Transform* BoundsTransform() const { return &transform(); }

private:
    friend class RendererRegistry;
    friend class CameraRegistry;
    friend class MeshFilter;
    // World bounds computed now, from the local bounds and the bounds transform.
    Bounds ComputeBounds() const;
    static std::shared_ptr<Material> InstanceOf(const std::shared_ptr<Material>& shared, bool keepName = false);
    std::vector<std::shared_ptr<Material>> materials_;
    MaterialPropertyBlock block_;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    int sortingOrder_ = 0;
    int sortingLayerId_ = 0;
    long long visibleFrame_ = -1;
    int registryIndex_ = -1;
    class RendererRegistry* registry_ = nullptr;  // set while listed
    bool staleListed_ = false;   // waiting in the registry's list of changed local bounds
    mutable Bounds worldBounds_;
    mutable uint64_t boundsStamp_ = ~0ull;
    mutable uint64_t boundsKey_ = 0;
};

}  // namespace engine
