#pragma once
#include <functional>

// A countdown ticker for periodic work that need not run every step. The owner pumps it once per
// physics step (a few owners once per frame); it has no registry, so it stops with its owner.
//
// Create it in the owner's Awake/Start, not in a constructor: a callback that captures the owner
// would otherwise be copied along with a template and call the template's component.
class SlowUpdateProc {
public:
    using SlowUpdateDelegate = std::function<void()>;

    SlowUpdateProc() = default;
    // The countdown starts at 0, so the first advance calls the callback.
    SlowUpdateProc(SlowUpdateDelegate callback, float period);

    // One advance: calls the callback when the countdown has run out (then adds the period), and
    // subtracts the current delta time. The overshoot is carried into the next wait.
    void ProceedOnFixedUpdate();

    // Inside the callback: the time since the previous call was due (the period on the first call).
    float DeltaTime() const;

    float UpdateTime() const { return updateTime; }
    // Takes effect at the next call: the countdown is refilled after the callback returns.
    void SetUpdateTime(float period) { updateTime = period; }

private:
    SlowUpdateDelegate slowUpdate;
    float updateTime = 0;
    // Kept in double: the step (0.02 s) is not exact in binary, and float rounding of the running
    // countdown would otherwise push a call one step late within the first few periods.
    double updateCurrentTime = 0;
};
