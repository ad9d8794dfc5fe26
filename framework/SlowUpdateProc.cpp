#include "framework/SlowUpdateProc.h"

#include <utility>

#include "engine/core/Time.h"

namespace {
// A countdown within this share of the step above zero is a rounding remainder of the step
// lengths summed so far, not time still to wait.
constexpr double kDueSlack = 0.01;
}  // namespace

SlowUpdateProc::SlowUpdateProc(SlowUpdateDelegate callback, float period)
    : slowUpdate(std::move(callback)), updateTime(period) {}

void SlowUpdateProc::ProceedOnFixedUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (updateCurrentTime <= dt * kDueSlack) {
        if (slowUpdate) slowUpdate();
        updateCurrentTime += updateTime;
    }
    updateCurrentTime -= dt;
}

float SlowUpdateProc::DeltaTime() const { return static_cast<float>(updateTime - updateCurrentTime); }
