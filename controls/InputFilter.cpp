/*
 * Smooths vector samples with a weighted average that is recomputed on each AddSample.
 */
#include "controls/InputFilter.h"

#include <string>

#include "engine/core/Log.h"

namespace controls {

template <class V>
WeightedFilter<V>::WeightedFilter(int samplesNum, float coef) : weightCoef(coef), numSamples(samplesNum) {
    if (numSamples < 2) {
        engine::Log::Warning("InputFilter: " + std::to_string(samplesNum) + " samples leave nothing to average; using 2");
        numSamples = 2;
    }
    samples.assign(static_cast<size_t>(numSamples), V{});
}

template <class V>
void WeightedFilter<V>::AddSample(const V& sample) {
    // One pass both shifts and sums: `carried` holds the sample just displaced until it is stored
    // one place further on.
    V carried = samples[0];
    samples[0] = sample;
    V sum{};
    float total = 0;
    float w = 1;
    // Stops one short of the end, so the last slot gets no weight. With 3 samples and coef 0.5 the
    // weights are 1 and 0.5: a newest sample of 3 after zeros gives 3 / 1.5 = 2.
    for (int i = 0; i + 1 < numSamples; ++i) {
        V next = samples[i + 1];
        samples[i + 1] = carried;
        carried = next;
        sum = sum + samples[i] * w;
        total += w;
        w *= weightCoef;
    }
    // A negative coefficient can cancel the weights out; the newest sample is the only sane answer.
    value = total != 0 ? sum / total : samples[0];
}

// The template body lives in this file, so another vector type needs its own instantiation here.
template class WeightedFilter<engine::Vector2>;
template class WeightedFilter<engine::Vector3>;

}  // namespace controls

void InputFilter::Reset(const engine::Vector2& resetValue) {
    for (auto& s : samples) s = resetValue;
}

void PositionFilter::Reset(const engine::Vector3& resetValue) {
    for (auto& s : samples) s = resetValue;
    AddSample(resetValue);
}
