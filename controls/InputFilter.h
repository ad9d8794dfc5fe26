#pragma once
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace controls {

// A weighted moving average: the newest samples weigh 1, coef, coef^2, ... The array holds the
// newest `numSamples` samples; the oldest one carries no weight.
template <class V>
class WeightedFilter {
public:
    // Fewer than 2 samples would leave no weight at all, so such a size is raised to 2 (warned).
    WeightedFilter(int samplesNum, float coef);

    void AddSample(const V& sample);
    V GetValue() const { return value; }
    const std::vector<V>& GetSamples() const { return samples; }
    int NumSamples() const { return numSamples; }
    float WeightCoef() const { return weightCoef; }

protected:
    V value{};
    std::vector<V> samples;  // index 0 is the newest
    float weightCoef;
    int numSamples;
};

extern template class WeightedFilter<engine::Vector2>;
extern template class WeightedFilter<engine::Vector3>;

}  // namespace controls

// 2D filter of the sticks and pads.
class InputFilter : public controls::WeightedFilter<engine::Vector2> {
public:
    InputFilter(int samplesNum, float coef) : WeightedFilter(samplesNum, coef) {}
    // Overwrites every sample; the value stays as it was until the next sample.
    void Reset(const engine::Vector2& resetValue);
};

// 3D filter of positions.
class PositionFilter : public controls::WeightedFilter<engine::Vector3> {
public:
    PositionFilter(int samplesNum, float coef) : WeightedFilter(samplesNum, coef) {}
    // Overwrites every sample and takes the value at once.
    void Reset(const engine::Vector3& resetValue);
};

