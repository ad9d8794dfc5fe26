#pragma once
// dynamic_cast with its answer remembered per dynamic type. The engine's per-frame passes (the UI
// layout, the physics pose sync, the renderer bounds) ask every component of an object whether it
// is of some kind; a cross-cast walks the class graph and compares type names each time. For one
// most-derived type the answer is always the same pointer offset (or none), so it is worked out
// once per type and thread and read back from a small table afterwards. Same results as
// dynamic_cast, including null for absent, ambiguous or private bases.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

template <class To, class From>
To* CachedCast(From* from) {
    if (!from) return nullptr;
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    constexpr std::size_t kSize = 512;  // far more types than a frame meets; a full table asks dynamic_cast
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    thread_local Entry table[kSize];
    thread_local std::size_t used = 0;
    const std::type_info* type = &typeid(*from);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    std::size_t slot = (key ^ (key >> 9)) & (kSize - 1);
    for (;;) {
        Entry& e = table[slot];
        if (e.type == type) {
            if (e.offset == kNone) return nullptr;
            return reinterpret_cast<To*>(reinterpret_cast<char*>(const_cast<void*>(static_cast<const void*>(from))) + e.offset);
        }
        if (!e.type) break;
        slot = (slot + 1) & (kSize - 1);
    }
    To* to = dynamic_cast<To*>(from);
    if (used < kSize / 2) {
        ++used;
        const char* a = reinterpret_cast<const char*>(static_cast<const void*>(from));
        const char* b = reinterpret_cast<const char*>(static_cast<const void*>(to));
        table[slot] = {type, to ? b - a : kNone};
    }
    return to;
}

}  // namespace engine
