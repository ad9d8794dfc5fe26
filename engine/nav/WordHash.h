#pragma once
#include <cstddef>
#include <cstdint>

namespace engine::nav_detail {

// A 64-bit hash read eight bytes at a time in four independent lanes (so the multiplies of
// neighbouring words overlap), every input bit reaching every output bit at the end. For the
// saved mesh's sum and the build input's hash: a chain of one multiply per word (FNV) waits for
// each multiply in turn. Not for anything an attacker could choose to collide.
uint64_t WordHash(const void* data, size_t n, uint64_t seed = 0);

}  // namespace engine::nav_detail
