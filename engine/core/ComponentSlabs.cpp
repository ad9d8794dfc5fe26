#include "engine/core/ComponentSlabs.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SLAB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SLAB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SLAB_POISON(p, n) ((void)(p), (void)(n))
#define SLAB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {
namespace {

constexpr std::size_t kClasses = kComponentSlabMaxSize / kComponentSlabGranule;
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

// One size class: blocks carved front to back, freed slots reused last-freed first.
struct SizeClass {
    std::size_t slotSize = 0;
    FreeSlot* free = nullptr;
    char* cursor = nullptr;  // next never-used slot of the newest block
    char* end = nullptr;
};

// Components are made and freed on the main thread in practice; the lock costs one uncontended
// atomic pair and keeps a test or tool that builds objects elsewhere correct.
struct Slabs {
    std::mutex lock;
    std::array<SizeClass, kClasses> classes{};
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t live = 0;

    Slabs() {
        for (std::size_t i = 0; i < kClasses; ++i) classes[i].slotSize = (i + 1) * kComponentSlabGranule;
    }

    void* Take(std::size_t index) {
        SizeClass& c = classes[index];
        ++live;
        if (FreeSlot* s = c.free) {
            SLAB_UNPOISON(s, c.slotSize);
            c.free = s->next;
            return s;
        }
        if (c.cursor == c.end) {
            // The global new of a char array is aligned for any fundamental type (16 bytes).
            blocks.push_back(std::make_unique<char[]>(kBlockBytes));
            c.cursor = blocks.back().get();
            c.end = c.cursor + kBlockBytes / c.slotSize * c.slotSize;
            SLAB_POISON(c.cursor, kBlockBytes);
        }
        void* p = c.cursor;
        c.cursor += c.slotSize;
        SLAB_UNPOISON(p, c.slotSize);
        return p;
    }

    void Give(void* p, std::size_t index) {
        SizeClass& c = classes[index];
        --live;
        auto* s = static_cast<FreeSlot*>(p);
        s->next = c.free;
        c.free = s;
        // The whole slot, link included, until it is handed out again: a sanitizer build reports
        // any use of a freed component.
        SLAB_POISON(p, c.slotSize);
    }
};

// Never destroyed: components of static objects may be freed after other statics are gone.
Slabs& TheSlabs() {
    static Slabs* slabs = new Slabs();
    return *slabs;
}

std::size_t ClassOf(std::size_t size) { return (size == 0 ? 0 : (size - 1) / kComponentSlabGranule); }

}  // namespace

void* AllocateComponent(std::size_t size) {
    if (size > kComponentSlabMaxSize) return ::operator new(size);
    Slabs& s = TheSlabs();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.Take(ClassOf(size));
}

void FreeComponent(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kComponentSlabMaxSize) {
        ::operator delete(p);  // the unsized form: not every compiler declares the sized one
        return;
    }
    Slabs& s = TheSlabs();
    std::lock_guard<std::mutex> hold(s.lock);
    s.Give(p, ClassOf(size));
}

std::size_t LiveComponentSlots() {
    Slabs& s = TheSlabs();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.live;
}

}  // namespace engine::detail
