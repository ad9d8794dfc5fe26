#pragma once
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Object.h"
#include "services/Inbox.h"

// What the interstitial and rewarded-video managers share: the inbox their network callbacks
// post to, and the first network's back-off of 2^min(6, n) seconds after the n-th failure.
struct AdRetry {
    int retryAttempt = 0;
    double retryDelay = 0;
    // Counts a failure and gives the delay before the next load.
    double Fail() {
        ++retryAttempt;
        retryDelay = std::pow(2.0, std::min(6, retryAttempt));
        return retryDelay;
    }
    // A load that fills starts the back-off afresh.
    void Reset() { retryAttempt = 0; }
};
