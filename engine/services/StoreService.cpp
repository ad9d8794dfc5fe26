/*
 * Simulates a store's update and review flows. Each request is logged, then answered after a
 * scripted delay with an error text that is empty on success. Outcomes are copied when the request
 * is made, and an empty callback is allowed. The calls keep no state between them, so no order is
 * enforced.
 */
#include "engine/services/StoreService.h"

namespace engine::services {

void SimulatedStore::RequestUpdateInfo(std::function<void(std::string, AppUpdateInfo)> done) {
    Record("RequestUpdateInfo");
    Answer(script_.latency, [error = script_.infoError, info = script_.update, done = std::move(done)] {
        // The scripted info is passed along even when there is an error.
        if (done) done(error, info);
    });
}

void SimulatedStore::StartFlexibleUpdate(const AppUpdateInfo& info, std::function<void(std::string)> done) {
    Record("StartFlexibleUpdate");
    // The outcome follows the info handed in by the caller, not the script's current update.
    Answer(script_.latency, [available = info.available, done = std::move(done)] {
        if (done) done(available ? "" : "ERROR_UPDATE_UNAVAILABLE");
    });
}

void SimulatedStore::CompleteUpdate(std::function<void(std::string)> done) {
    Record("CompleteUpdate");
    // Nothing was downloaded in a local run, so the completion always refuses.
    Answer(script_.latency, [done = std::move(done)] {
        if (done) done("ERROR_NO_DOWNLOADED_UPDATE");
    });
}

void SimulatedStore::RequestReviewFlow(std::function<void(std::string)> done) {
    Record("RequestReviewFlow");
    Answer(script_.latency, [error = script_.reviewInfoError, done = std::move(done)] {
        if (done) done(error);
    });
}

void SimulatedStore::LaunchReviewFlow(std::function<void(std::string)> done) {
    Record("LaunchReviewFlow");
    // Uses the review's own duration, 2.0 seconds by default against 0.4 for the other calls.
    Answer(script_.reviewSeconds, [error = script_.reviewError, done = std::move(done)] {
        if (done) done(error);
    });
}

}  // namespace engine::services
