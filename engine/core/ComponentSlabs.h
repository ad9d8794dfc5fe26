#pragma once
// Heap components come from blocks of their own, one free list per size class: components made
// one after another lie side by side, apart from the objects, names and records made between
// them, so a pass over the update list reads memory in order instead of a line or two per object
// scattered over the heap.
#include <cstddef>

namespace engine::detail {

// Sizes up to this many bytes share blocks; larger components go to the global heap.
inline constexpr std::size_t kComponentSlabMaxSize = 512;
inline constexpr std::size_t kComponentSlabGranule = 16;  // slot sizes and alignment

void* AllocateComponent(std::size_t size);
// `size` is the one the allocation was asked for (sized delete passes the dynamic type's size).
void FreeComponent(void* p, std::size_t size) noexcept;

// Slots handed out and not yet returned, over every size class (tests and diagnostics).
std::size_t LiveComponentSlots();

}  // namespace engine::detail
