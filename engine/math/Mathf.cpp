/*
 * Computes 2D gradient noise for the one non-inline function of the Mathf namespace. PerlinNoise
 * splits a point into a lattice cell and an offset inside it, hashes the four cell corners through
 * Perm, gets a signed value per corner from Grad, and blends them with Lerpd using weights from
 * Fade. There is no mutable state, so equal inputs give equal results, and the pattern repeats
 * every 256 units on both axes.
 */
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine::Mathf {

namespace {
// Ken Perlin's reference permutation (improved noise, 2002), repeated to 512 entries.
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the index, so sums such as Perm(X) + Y + 1, which can reach 511, need no second
// copy of the table.
inline int Perm(int i) { return kPermutation[i & 255]; }
// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero first and second derivatives at both ends, so
// neighbouring cells join without visible creases.
inline double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
inline double Grad(int hash, double x, double y) {
    // The 12 edge gradients of improved noise with z = 0 (and the 4 repeated ones).
    switch (hash & 15) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return x;
        case 7: return -x;
        case 8: return y;
        case 9: return -y;
        case 10: return y;
        case 11: return -y;
        case 12: return x + y;
        case 13: return -y;
        case 14: return -x + y;
        default: return -y;
    }
}
inline double Lerpd(double a, double b, double t) { return a + t * (b - a); }
}  // namespace

float PerlinNoise(float xf, float yf) {
    double x = xf, y = yf;
    double fx = std::floor(x), fy = std::floor(y);
    // Masking a negative floor still wraps upward: x = -0.25 has floor -1, cell 255 and offset
    // 0.75. Its right-hand corner, 256, wraps to 0 in Perm.
    int X = static_cast<int>(static_cast<long long>(fx) & 255);
    int Y = static_cast<int>(static_cast<long long>(fy) & 255);
    x -= fx;
    y -= fy;
    double u = Fade(x), v = Fade(y);
    int a = Perm(X) + Y, b = Perm(X + 1) + Y;
    int aa = Perm(a), ab = Perm(a + 1), ba = Perm(b), bb = Perm(b + 1);
    // Offsets are measured from each corner, hence the x - 1 and y - 1. At a lattice point both
    // weights and the aa offsets are 0, so n is 0.
    double n = Lerpd(Lerpd(Grad(aa, x, y), Grad(ba, x - 1, y), u),
                     Lerpd(Grad(ab, x, y - 1), Grad(bb, x - 1, y - 1), u), v);
    // n lies in [-1, 1] (the corner gradients have components 0 or +-1); map to [0, 1].
    double r = 0.5 + 0.5 * n;
    // Guards the promised range against rounding at the extremes.
    if (r < 0.0) r = 0.0;
    if (r > 1.0) r = 1.0;
    return static_cast<float>(r);
}

}  // namespace engine::Mathf
