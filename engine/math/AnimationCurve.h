#pragma once
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

// How a curve reads times before its first key (pre) or after its last key (post). Default, Once,
// Clamp and ClampForever all hold the end key's value.
enum class WrapMode { Default, Once, Clamp, Loop, PingPong, ClampForever };

// A key of an AnimationCurve: tangents are slopes (value per second). An infinite tangent on either
// side of a segment makes the segment stepped (it holds the left key's value).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

// Piecewise cubic Hermite curve through keys sorted by time. Evaluate() of an empty curve is 0 and of a
// single key its value. Between keys k0 and k1 (dt = k1.time - k0.time, s = (t - k0.time) / dt):
//   value = h00(s) k0.value + h10(s) dt k0.outTangent + h01(s) k1.value + h11(s) dt k1.inTangent.
class AnimationCurve {
   public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) { SetKeys(std::vector<Keyframe>(keys)); }
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // Straight line from (t0, v0) to (t1, v1) (one key when t0 == t1).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The value from t0 to t1.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Flat tangents at both ends (one key when t0 == t1).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    // Replaces the keys, sorted by time (stable for equal times).
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }
    // Inserts the key in time order; returns its index, or -1 (nothing added) when a key already sits
    // at that time.
    int AddKey(const Keyframe& key);
    // Adds a key whose tangents are the slope between its neighbours (to its only neighbour at an end;
    // 0 when it is the only key).
    int AddKey(float time, float value);
    // Replaces key index with key (re-sorted); returns the key's new index, or -1 when another key sits
    // at the new time (then nothing changes).
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

   private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
