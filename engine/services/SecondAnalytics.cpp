/*
 * Runs the local second analytics service on top of the base class's delayed answers.
 * Initialisation and remote configuration each take effect only when their queued callback runs on
 * the service thread, so both share a mutex with the calls that read them. Events are stored at
 * once and do not wait for initialisation.
 */
#include "engine/services/SecondAnalytics.h"

namespace engine::services {

void LocalSecondAnalytics::Initialize() {
    {
        std::lock_guard lock(dataMutex_);
        // The first call sets a flag that is not cleared again, so repeated calls neither log nor
        // queue anything, even when the script never gets ready.
        if (initializing_ || initialized_) return;
        initializing_ = true;
    }
    Record("Initialize");
    if (script_.neverReady) return;
    Answer(script_.initLatency, [this] {
        std::lock_guard lock(dataMutex_);
        initialized_ = true;
    });
}

bool LocalSecondAnalytics::IsInitialized() const {
    std::lock_guard lock(dataMutex_);
    return initialized_;
}

void LocalSecondAnalytics::CustomEvent(const std::string& name, std::map<std::string, std::string> parameters) {
    Record("Event " + name);
    std::lock_guard lock(dataMutex_);
    events_.push_back({name, std::move(parameters)});
}

void LocalSecondAnalytics::TrackAd(const std::string& kind, const std::string& placement) {
    // Goes to the request log only; Events does not return it.
    Record("TrackAd " + kind + " " + placement);
}

void LocalSecondAnalytics::UpdateRemoteConfig(std::function<void()> done) {
    Record("UpdateRemoteConfig");
    // The script's values are copied at the request, not at delivery.
    Answer(script_.fetchLatency, [this, remote = script_.remote, done = std::move(done)] {
        {
            std::lock_guard lock(dataMutex_);
            // Replaces the whole map, so keys missing from the new set disappear.
            active_ = remote;
        }
        // Called outside the lock, so the callback can read RemoteValue without deadlocking.
        if (done) done();
    });
}

std::optional<std::string> LocalSecondAnalytics::RemoteValue(const std::string& key) const {
    std::lock_guard lock(dataMutex_);
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

std::vector<LocalSecondAnalytics::Event> LocalSecondAnalytics::Events() const {
    std::lock_guard lock(dataMutex_);
    return events_;
}

}  // namespace engine::services
