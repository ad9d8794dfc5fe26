#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/render/GeometryUtility.h"

namespace engine {

class Renderer;

// The enabled renderers of a World, packed for culling: bounds and layer bit side by side so a
// frustum pass walks one array. An entry's bounds are computed again only when its transform (or
// one above it) changed, its local bounds changed (a new mesh, new points) or, for every entry,
// after a mesh's bounds were edited or a component list changed anywhere.
class RendererRegistry : public WorldModule {
public:
    RendererRegistry() = default;
    ~RendererRegistry() override;
    struct Entry {
        Bounds bounds;
        uint32_t layerBit = 0;
        Renderer* renderer = nullptr;  // valid while listed: removed in OnDisable and on destroy
    };

    static RendererRegistry& Of();
    void Add(Renderer& r);
    void Remove(Renderer& r);
    // Brings bounds and layers up to date (cheap when nothing moved and the frame is the same).
    void Refresh();
    void MarkDirty() { dirty_ = true; }
    // The renderer's local bounds or the transform they are in changed.
    void BoundsChanged(Renderer& r);
    const std::vector<Entry>& Entries() const { return entries_; }
    // Appends the renderers whose layer is in the mask and whose bounds touch the frustum.
    void Cull(const GeometryUtility::FrustumPlanes& planes, uint32_t cullingMask, std::vector<Renderer*>& out);

private:
    friend class Renderer;
    void Follow(Renderer& r);
    void Update(Renderer& r);
    std::vector<Entry> entries_;
    TransformChanges moved_;
    std::vector<Renderer*> stale_;            // local bounds changed since the last refresh
    std::vector<Renderer*> framedElsewhere_;  // bounds in another object's transform
    uint64_t componentsStamp_ = ~0ull, meshStamp_ = ~0ull, layersStamp_ = ~0ull, anyMoveStamp_ = ~0ull;
    bool dirty_ = true;
};

}  // namespace engine
