/*
 * Translates between layer names and indices, and builds bit masks from names. Every lookup reads
 * one constant table, where a layer's position is its index. A failed name lookup yields -1, which
 * Bit turns into an empty mask, so the functions can be chained without a check in between.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
// The one layer table of the game. Unnamed slots are empty strings.
const std::array<std::string, LayerMask::kCount>& Names() {
    // Indices the game also uses by number: 8 the ground, 12 the player's ragdoll parts (small
    // dynamic objects), 21 the map layer.
    static const std::array<std::string, LayerMask::kCount> names = {
        "Default",                 // 0
        "TransparentFX",           // 1
        "Ignore Raycast",          // 2: left out of Physics::DefaultRaycastLayers
        "",                        // 3
        "Water",                   // 4
        "UI",                      // 5
        "",                        // 6
        "",                        // 7
        "Terrain",                 // 8
        "Character",               // 9
        "SimpleStaticObject",      // 10
        "ComplexStaticObject",     // 11
        "SmallDynamic",            // 12
        "BigDynamic",              // 13
        "CollisionSensor",         // 14
        "TrafficPseudoObstacles",  // 15
        "AmbiantSound",            // 16
        "",                        // 17
        "",                        // 18
        "",                        // 19
        "",                        // 20
        "MiniMap",                 // 21
        "",                        // 22
        "",                        // 23
        "",                        // 24
        "",                        // 25
        "",                        // 26
        "",                        // 27
        "",                        // 28
        "",                        // 29
        "",                        // 30
        "",                        // 31
    };
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Turned away before the scan, because an empty name would otherwise match the first unnamed
    // slot.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    // The result is a reference, so the out-of-range answer needs a string that outlives the call.
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Names()[layer];
}

// {"Water", "UI"} sets bits 4 and 5, giving 16 + 32 = 48. An unknown name adds nothing, so a list
// of only unknown names gives 0.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace engine
