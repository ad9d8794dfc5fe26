#pragma once

// A poll-style interval timer over scaled game time. Unlike SlowUpdateProc the overshoot is
// dropped and the first tick comes one interval after creation.
class Ticker {
public:
    // Needs a running World: the interval starts at the current game time.
    explicit Ticker(float interval);

    // True once at least `interval` seconds of game time have passed since the last tick; the
    // interval then restarts from now.
    bool ProcessReady();

    float Interval() const { return interval; }

private:
    float interval;
    double lastTickTime;
};
