/*
 * Samples a colour and an alpha from two separate key lists that need not share times or lengths.
 * The setters sort each list, and Evaluate runs the same lookup over both at one clamped time. The
 * alpha stored inside a colour key does not reach the result.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace engine {

namespace {
// Index of the first key with time >= t, or size.
template <typename Key>
size_t FirstAtOrAfter(const std::vector<Key>& keys, float t) {
    // This scan gives the right key only because the setters keep the lists sorted.
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    return i;
}

template <typename Key, typename Value, typename Get, typename Mix>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Get get, Mix mix) {
    if (keys.empty()) return none;
    size_t i = FirstAtOrAfter(keys, t);
    if (i == keys.size()) return get(keys.back());
    // Fixed mode takes the key at or after t, not the one before: with keys at 0 and 1, t = 0.3
    // returns the second.
    if (i == 0 || mode == GradientMode::Fixed) return get(keys[i]);
    const Key& k0 = keys[i - 1];
    const Key& k1 = keys[i];
    float span = k1.time - k0.time;
    // With keys at 0.2 and 0.6, t = 0.3 gives s = 0.25.
    float s = span > 0.0f ? (t - k0.time) / span : 1.0f;
    return mix(get(k0), get(k1), s);
}
}  // namespace

// Starts as opaque white over the whole range.
Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
    // Keys with equal times keep the order in which they were passed.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    alphaKeys_ = std::move(keys);
}

Color Gradient::Evaluate(float time) const {
    float t = Mathf::Clamp01(time);
    Color rgb = EvaluateKeys(
        colorKeys_, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float s) { return Color::LerpUnclamped(a, b, s); });
    float alpha = EvaluateKeys(
        alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float s) { return Mathf::LerpUnclamped(a, b, s); });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace engine
