/*
 * Plays an ad network locally by scheduling callbacks with delays taken from the script. Load
 * decides its outcome at once but marks the unit loaded only when the answer runs; Show then uses
 * up that loaded ad and schedules the display, payment, reward and close callbacks. The mutex
 * guards the flags, listeners and queued outcomes shared by callers and answers, and it is
 * released before a listener is called, so a callback can call back into the network.
 */
#include "engine/services/AdNetwork.h"

#include <cmath>

namespace engine::services {

// The switch has no default, so compilers can warn when a new kind is left out; "?" is reached
// only by a value outside the enum.
const char* ToString(AdUnitKind kind) {
    switch (kind) {
        case AdUnitKind::Interstitial: return "Interstitial";
        case AdUnitKind::Rewarded: return "Rewarded";
        case AdUnitKind::AppOpen: return "AppOpen";
        case AdUnitKind::Banner: return "Banner";
        case AdUnitKind::MRec: return "MRec";
        case AdUnitKind::RewardedInterstitial: return "RewardedInterstitial";
        case AdUnitKind::Native: return "Native";
    }
    return "?";
}

bool IsViewAd(AdUnitKind kind) { return kind == AdUnitKind::Banner || kind == AdUnitKind::MRec || kind == AdUnitKind::Native; }

const char* ToString(ConsentState consent) {
    switch (consent) {
        case ConsentState::Unknown: return "Unknown";
        case ConsentState::Granted: return "Granted";
        case ConsentState::Refused: return "Refused";
    }
    return "?";
}

SimulatedAdNetwork::SimulatedAdNetwork(std::string name, Script script, int seed)
    : SimulatedService(std::move(name), seed), script_(script) {}

// Outcomes are queued per kind, not per unit: the next Load of that kind takes the front one,
// whichever unit it names.
void SimulatedAdNetwork::QueueLoad(AdUnitKind kind, LoadOutcome outcome) {
    std::lock_guard lock(stateMutex_);
    loadScript_[kind].push_back(outcome);
}

void SimulatedAdNetwork::QueueShow(AdUnitKind kind, ShowOutcome outcome) {
    std::lock_guard lock(stateMutex_);
    showScript_[kind].push_back(outcome);
}

void SimulatedAdNetwork::Preload(AdUnitKind kind, const std::string& unit) {
    std::lock_guard lock(stateMutex_);
    loaded_[{kind, unit}] = true;
}

// The consent is stored before the delay, so ToldConsent gives the new answer while IsInitialized
// may still be false.
void SimulatedAdNetwork::Initialize(ConsentState consent, std::function<void()> done) {
    Record(std::string("Initialize consent ") + ToString(consent));
    {
        std::lock_guard lock(stateMutex_);
        consent_ = consent;
    }
    Answer(script_.initLatency, [this, done = std::move(done)] {
        {
            std::lock_guard lock(stateMutex_);
            initialized_ = true;
        }
        // Called after the lock's scope ends: the mutex is not recursive, and done may well ask
        // IsInitialized.
        if (done) done();
    });
}

ConsentState SimulatedAdNetwork::ToldConsent() const {
    std::lock_guard lock(stateMutex_);
    return consent_;
}

bool SimulatedAdNetwork::IsInitialized() const {
    std::lock_guard lock(stateMutex_);
    return initialized_;
}

void SimulatedAdNetwork::SetListener(AdUnitKind kind, AdListener listener) {
    std::lock_guard lock(stateMutex_);
    listeners_[kind] = std::move(listener);
}

// Returns a copy, so the callback runs without the lock and stays valid if SetListener replaces
// the listener meanwhile.
AdListener SimulatedAdNetwork::ListenerOf(AdUnitKind kind) const {
    std::lock_guard lock(stateMutex_);
    auto it = listeners_.find(kind);
    return it == listeners_.end() ? AdListener{} : it->second;
}

void SimulatedAdNetwork::Load(AdUnitKind kind, const std::string& unit) {
    Record(std::string("Load ") + ToString(kind) + " " + unit);
    LoadOutcome outcome;
    {
        std::lock_guard lock(stateMutex_);
        auto& queued = loadScript_[kind];
        if (!queued.empty()) {
            outcome = queued.front();
            queued.pop_front();
        } else {
            outcome = LoadOutcome::Fill;
        }
    }
    // A rate of 1 or more skips Roll, so no random number is drawn. With a rate of 0.3, a roll of
    // 0.29 fills and 0.3 does not.
    if (outcome == LoadOutcome::Fill && script_.fillRate < 1.0f && Roll() >= script_.fillRate) outcome = LoadOutcome::NoFill;
    Answer(script_.loadLatency, [this, kind, unit, outcome] {
        {
            std::lock_guard lock(stateMutex_);
            // A load without fill also clears the flag left by an earlier load of the same unit.
            loaded_[{kind, unit}] = outcome == LoadOutcome::Fill;
        }
        AdListener l = ListenerOf(kind);
        if (outcome == LoadOutcome::Fill) {
            if (l.loaded) l.loaded(unit);
        } else if (l.loadFailed) {
            l.loadFailed(unit, "No fill");
        }
    });
    // A view ad is on screen once it loads; its impression pays a moment later.
    if (IsViewAd(kind) && outcome == LoadOutcome::Fill) {
        // Micros are millionths of a currency unit: 0.001 gives 1000. Rounding keeps a product
        // such as 999.9999 from being cut to 999.
        AdInfo info{Name(), unit, script_.revenuePerShow, std::llround(script_.revenuePerShow * 1e6), "USD"};
        // With the default latency of 0.2 the load is answered at 0.2 and the payment at 0.3.
        Answer(script_.loadLatency + 0.1, [this, kind, unit, info] {
            if (auto f = ListenerOf(kind).revenuePaid) f(unit, info);
        });
    }
}

bool SimulatedAdNetwork::IsReady(AdUnitKind kind, const std::string& unit) const {
    std::lock_guard lock(stateMutex_);
    auto it = loaded_.find({kind, unit});
    return it != loaded_.end() && it->second;
}

// The return value only tells whether a loaded ad was there to use. The rest is reported through
// the listener, which each answer looks up when it runs, so a listener set after Show still gets
// the later callbacks.
bool SimulatedAdNetwork::Show(AdUnitKind kind, const std::string& unit) {
    ShowOutcome outcome = ShowOutcome::Completed;
    if (!IsReady(kind, unit)) {
        Record(std::string("Show ") + ToString(kind) + " " + unit + " (not ready)");
        return false;
    }
    {
        std::lock_guard lock(stateMutex_);
        // The ad is spent here even if the display then fails; another Show of the unit needs a
        // new load.
        loaded_[{kind, unit}] = false;
        if (kind != AdUnitKind::Banner) ++fullScreenShown_[kind];
        auto& queued = showScript_[kind];
        if (!queued.empty()) {
            outcome = queued.front();
            queued.pop_front();
        }
    }
    Record(std::string("Show ") + ToString(kind) + " " + unit);
    AdInfo info{Name(), unit, script_.revenuePerShow, std::llround(script_.revenuePerShow * 1e6), "USD"};
    const double end = script_.showSeconds;
    // Shared by the failure and close paths so that each show counted above is taken off once. It
    // runs before the listener, which therefore no longer finds this ad counted as on screen.
    auto offScreen = [this, kind] {
        std::lock_guard lock(stateMutex_);
        if (kind != AdUnitKind::Banner && fullScreenShown_[kind] > 0) --fullScreenShown_[kind];
    };
    if (outcome == ShowOutcome::FailToShow) {
        Answer(0, [this, kind, unit, offScreen] {
            offScreen();
            if (auto f = ListenerOf(kind).displayFailed) f(unit, "Display failed");
        });
        // Still true, because an ad was ready; the failure reaches the caller through
        // displayFailed.
        return true;
    }
    Answer(0, [this, kind, unit] {
        if (auto f = ListenerOf(kind).displayed) f(unit);
    });
    Answer(0.1, [this, kind, unit, info] {
        if (auto f = ListenerOf(kind).revenuePaid) f(unit, info);
    });
    const bool rewardedKind = kind == AdUnitKind::Rewarded || kind == AdUnitKind::RewardedInterstitial;
    // With showSeconds at 2 a completed ad is displayed at 0, pays at 0.1, rewards at 1.95 and
    // hides at 2, so the reward comes before the close.
    if (outcome == ShowOutcome::Completed && rewardedKind)
        Answer(end - 0.05, [this, kind, unit] {
            if (auto f = ListenerOf(kind).rewarded) f(unit);
        });
    // Closing early halves the time: hidden arrives at 1 instead of 2, and no reward is scheduled.
    Answer(outcome == ShowOutcome::ClosedEarly ? end / 2 : end, [this, kind, unit, offScreen] {
        offScreen();
        if (auto f = ListenerOf(kind).hidden) f(unit);
    });
    // The late reward comes half a second after hidden, at 2.5 in the same example, for testing
    // callers that settle the reward on close.
    if (outcome == ShowOutcome::RewardAfterClose && rewardedKind)
        Answer(end + 0.5, [this, kind, unit] {
            if (auto f = ListenerOf(kind).rewarded) f(unit);
        });
    return true;
}

bool SimulatedAdNetwork::ShowingFullScreen() const {
    std::lock_guard lock(stateMutex_);
    for (const auto& [kind, count] : fullScreenShown_)
        if (count > 0) return true;
    return false;
}

bool SimulatedAdNetwork::ShowingFullScreen(AdUnitKind kind) const {
    std::lock_guard lock(stateMutex_);
    auto it = fullScreenShown_.find(kind);
    return it != fullScreenShown_.end() && it->second > 0;
}

// Only the loaded flag is cleared; the listener and the queued outcomes of the kind stay.
void SimulatedAdNetwork::Destroy(AdUnitKind kind, const std::string& unit) {
    Record(std::string("Destroy ") + ToString(kind) + " " + unit);
    std::lock_guard lock(stateMutex_);
    loaded_[{kind, unit}] = false;
}

}  // namespace engine::services
