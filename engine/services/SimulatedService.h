#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/services/ServiceThread.h"

namespace engine::services {

// The common part of every local back end: a request log, a seeded generator for the script's
// chance rolls, and answers that fall due after a latency and are delivered on the service's
// own thread when the clock passes them (ServiceHub advances the clock once per frame).
class SimulatedService {
public:
    explicit SimulatedService(std::string name, int seed = 1);
    virtual ~SimulatedService();

    const std::string& Name() const { return name_; }
    // Every request so far, oldest first ("Load Interestitial unit-1"); a copy taken under the lock.
    std::vector<std::string> Requests() const;
    bool Requested(const std::string& prefix) const;
    int PendingAnswers() const;

    // Delivers, on the service thread, every answer due at or before `now` (seconds, unscaled),
    // in due order, and returns when they have run.
    void Advance(double now);
    double Now() const;
    std::thread::id ThreadId() const { return thread_.Id(); }

protected:
    void Record(std::string request);
    // Queues an answer `delay` seconds after the current time.
    void Answer(double delay, std::function<void()> callback);
    float Roll();  // uniform in [0, 1]

private:
    struct Due {
        double at;
        uint64_t order;
        std::function<void()> callback;
    };
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<Due> due_;
    uint64_t nextOrder_ = 0;
    double now_ = 0;
    RandomGenerator random_;
    ServiceThread thread_;
};

}  // namespace engine::services
