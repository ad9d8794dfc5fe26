#pragma once

namespace engine {

// The source of real (wall) time, in seconds since an arbitrary start.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};

// Advanced by hand: the headless default, so runs are repeatable.
class ManualClock : public IClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

// The process's steady clock, for the interactive front end.
class SteadyClock : public IClock {
public:
    SteadyClock();
    double Now() const override;

private:
    double start_;
};

}  // namespace engine
