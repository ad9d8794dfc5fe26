#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/render/GeometryUtility.h"

namespace engine {

class Renderer;

// The enabled renderers of a World, packed for culling: bounds and layer bit side by side so a
// frustum pass walks one array. Entries are refreshed when a transform moved since the last look
// (the process-wide transform change stamp), once a frame at least.
class RendererRegistry : public WorldModule {
public:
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
    const std::vector<Entry>& Entries() const { return entries_; }
    // Appends the renderers whose layer is in the mask and whose bounds touch the frustum.
    void Cull(const GeometryUtility::FrustumPlanes& planes, uint32_t cullingMask, std::vector<Renderer*>& out);

private:
    std::vector<Entry> entries_;
    uint64_t stamp_ = ~0ull;
    long long frame_ = -1;
    bool dirty_ = true;
};

}  // namespace engine
