/*
 * Builds, edits and samples curves whose keys are held in time order. SetKeys sorts whatever it is
 * given, AddKey inserts at the position a binary search finds, and MoveKey is an erase followed by
 * AddKey, so the order survives each edit. Evaluate depends on it: it first brings a time outside
 * the keys back into range according to the wrap modes, then binary-searches for the surrounding
 * segment and hands that segment's two keys to Hermite.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Tangents are slopes per unit of time while the basis runs on s from 0 to 1, hence the scaling by
// dt. Keys (0, 0) and (2, 4) with flat tangents at time 1 give s = 0.5 and h01 = 0.5, so the
// result is 2.
float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
    float dt = k1.time - k0.time;
    // SetKeys accepts keys with equal times; without this return such a pair would divide by zero
    // below.
    if (!(dt > 0.0f)) return k0.value;
    float m0 = k0.outTangent * dt;
    float m1 = k1.inTangent * dt;
    // Stepped segments end here. An infinite tangent multiplied by a zero basis weight would turn
    // the sum into NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

bool Wraps(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }
}  // namespace

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    // The same slope leaves the first key and enters the second, which reduces the cubic to a
    // straight line: (0, 1) to (2, 5) uses 2 at both. The outward-facing tangents do not affect
    // the segment.
    float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, value)};
    return AnimationCurve{Keyframe(timeStart, value, 0.0f, 0.0f), Keyframe(timeEnd, value, 0.0f, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // The search finds the first key not earlier than the new one, so checking that single key is
    // enough to detect a taken time.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    // Inserting may reallocate the vector, so the iterator is replaced by the returned one before
    // the index is computed.
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe(time, value));
    if (index < 0) return index;
    // The key goes in first because its neighbours are known only from its index. The neighbours'
    // own tangents stay as they were.
    Keyframe& k = keys_[static_cast<size_t>(index)];
    const Keyframe* prev = index > 0 ? &keys_[static_cast<size_t>(index - 1)] : nullptr;
    const Keyframe* next = index + 1 < Length() ? &keys_[static_cast<size_t>(index + 1)] : nullptr;
    float slope = 0.0f;
    // AddKey refused equal times, so the divisor is not zero. With both neighbours present the new
    // value plays no part: (1, 5) added between (0, 0) and (4, 8) gets slope 2.
    if (prev && next)
        slope = (next->value - prev->value) / (next->time - prev->time);
    else if (prev)
        slope = (k.value - prev->value) / (k.time - prev->time);
    else if (next)
        slope = (next->value - k.value) / (next->time - k.time);
    k.inTangent = k.outTangent = slope;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) throw std::out_of_range("Index out of bounds.");
    // The clash is looked for before the erase, so a refused move loses no key.
    for (int i = 0; i < Length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The index counts positions after the erase: with keys at 0, 1 and 2, moving key 0 to 1.5
    // returns 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) throw std::out_of_range("Index out of bounds.");
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    float start = first.time, length = last.time - first.time;
    if (!(time >= start)) {
        // Keys that all share one time leave no range to wrap into, so the end value is held even
        // for Loop and PingPong.
        if (!Wraps(preWrapMode) || !(length > 0.0f)) return first.value;
        time = preWrapMode == WrapMode::Loop ? start + Mathf::Repeat(time - start, length)
                                             : start + Mathf::PingPong(time - start, length);
    } else if (time > last.time) {
        if (!Wraps(postWrapMode) || !(length > 0.0f)) return last.value;
        time = postWrapMode == WrapMode::Loop ? start + Mathf::Repeat(time - start, length)
                                              : start + Mathf::PingPong(time - start, length);
    }
    // Besides answering the last key's own time, this ensures that the search below finds a later
    // key to dereference.
    if (time >= last.time) return last.value;
    // The first key after time; its predecessor starts the segment.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    if (it == keys_.begin()) return first.value;
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    return Hermite(k0, k1, time);
}

}  // namespace engine
