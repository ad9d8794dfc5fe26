/*
 * Moves one float from a start to an end value and hands each step to a setter. Step subtracts the
 * delay from the elapsed time, ends or wraps it at the duration, and shapes the remaining fraction
 * with EvaluateEase.
 */
#include "ui/UITween.h"

#include <algorithm>
#include <cmath>
#include <utility>

float EvaluateEase(UIEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case UIEase::Linear: return t;
        case UIEase::InQuad: return t * t;
        case UIEase::OutQuad: return t * (2 - t);
        case UIEase::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case UIEase::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Rises above 1 before settling: t = 0.5 already gives about 1.09.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

UITween::UITween(float from, float to, float duration, float delay, bool loop, UIEase ease, std::function<void(float)> set)
    : from_(from), to_(to), duration_(duration), delay_(delay), loop_(loop), ease_(ease), set_(std::move(set)) {}

bool UITween::Step(float dt) {
    if (!active_) return false;
    elapsed_ += dt;
    float t = elapsed_ - delay_;
    // The setter isn't called during the delay, so the owner applies the start value itself.
    if (t < 0) return true;
    // A duration of 0 (or less) jumps to the end: no division by it.
    if (duration_ <= 0) {
        set_(to_);
        active_ = false;
        return false;
    }
    if (t >= duration_) {
        if (loop_) {
            // Restart from the start each time; the delay is played once.
            t = std::fmod(t, duration_);
            // With delay 1 and duration 2, an elapsed 5.5 wraps to t = 0.5 and is stored as 1.5.
            elapsed_ = delay_ + t;
        } else {
            set_(to_);
            active_ = false;
            return false;
        }
    }
    set_(from_ + (to_ - from_) * EvaluateEase(ease_, t / duration_));
    return true;
}
