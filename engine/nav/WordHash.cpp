/*
 * Hashes a byte range to 64 bits. Inputs of 32 bytes or more run through four lanes that are then
 * merged, shorter ones start from the seed alone, and both paths share the tail loops and final
 * mixing. Changing a constant, a rotation or the order of steps changes the results, so stored
 * hashes would no longer match.
 */
#include "engine/nav/WordHash.h"

#include <cstring>

namespace engine::nav_detail {
namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                   kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;

constexpr uint64_t Rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// Little-endian on every platform the game runs on; memcpy keeps unaligned reads defined.
uint64_t Word(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t Round(uint64_t acc, uint64_t in) { return Rotl(acc + in * kP2, 31) * kP1; }

uint64_t Merge(uint64_t h, uint64_t lane) { return (h ^ Round(0, lane)) * kP1 + kP4; }

}  // namespace

uint64_t WordHash(const void* data, size_t n, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* const end = p + n;
    uint64_t h;
    if (n >= 32) {
        uint64_t a = seed + kP1 + kP2, b = seed + kP2, c = seed, d = seed - kP1;
        for (; end - p >= 32; p += 32) {
            a = Round(a, Word(p));
            b = Round(b, Word(p + 8));
            c = Round(c, Word(p + 16));
            d = Round(d, Word(p + 24));
        }
        h = Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18);
        h = Merge(Merge(Merge(Merge(h, a), b), c), d);
    } else {
        h = seed + kP5;
    }
    h += static_cast<uint64_t>(n);
    // For 45 bytes, the lanes take 32, this loop one word of 8, and the next loop the last 5
    // singly.
    for (; end - p >= 8; p += 8) h = Rotl(h ^ Round(0, Word(p)), 27) * kP1 + kP4;
    for (; p < end; ++p) h = Rotl(h ^ (*p * kP5), 11) * kP1;
    // Multiplication carries bits only upwards, so each shift folds high bits back down.
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

}  // namespace engine::nav_detail
