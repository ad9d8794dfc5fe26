/*
 * Keeps the request log, clock, random rolls and delayed answers for a simulated service. Answer
 * stamps a callback with a due time, and Advance moves the clock, takes out what is due and runs
 * it on the service thread. Time passes only through Advance, so without it no answer arrives.
 */
#include "engine/services/SimulatedService.h"

#include <algorithm>

namespace engine::services {

SimulatedService::SimulatedService(std::string name, int seed) : name_(std::move(name)), random_(seed) {}

SimulatedService::~SimulatedService() = default;

std::vector<std::string> SimulatedService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool SimulatedService::Requested(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    // True when a logged request starts with the prefix: "Load" matches "Load Interstitial", not
    // "Preload".
    return std::any_of(requests_.begin(), requests_.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
}

int SimulatedService::PendingAnswers() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(due_.size());
}

double SimulatedService::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void SimulatedService::Record(std::string request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

void SimulatedService::Answer(double delay, std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    // Counted from the last advanced clock: at 10.0 a delay of 0.5 falls due at 10.5. A negative
    // delay counts as zero, yet still waits for the next Advance.
    due_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(callback)});
}

float SimulatedService::Roll() {
    std::lock_guard lock(mutex_);
    return random_.Value();
}

void SimulatedService::Advance(double now) {
    std::vector<Due> ready;
    {
        std::lock_guard lock(mutex_);
        // The clock does not run backwards; an earlier time leaves it where it was.
        now_ = std::max(now_, now);
        // Answers not yet due stay in front. At 10.0, those due at 9.8 and 10.0 are taken out and
        // one at 10.3 remains.
        auto split = std::stable_partition(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now_; });
        ready.assign(std::make_move_iterator(split), std::make_move_iterator(due_.end()));
        due_.erase(split, due_.end());
    }
    if (ready.empty()) return;
    // Equal due times fall back to queueing order, which keeps runs repeatable.
    std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    // Posted with the lock released, so callbacks can record or queue more. An answer they queue
    // waits for a later Advance.
    for (Due& d : ready) thread_.Post(std::move(d.callback));
    thread_.WaitIdle();
}

}  // namespace engine::services
