/*
 * Builds the World's service back ends and drives their clocks. At the start of a frame the hub
 * passes the unscaled time to each back end in turn, which lets due answers run. Toasts are merely
 * collected in a list with its own lock.
 */
#include "engine/services/ServiceHub.h"

#include <atomic>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine::services {
namespace {
// Shared by the whole process and read in the constructor, so switching it does not change hubs
// that already exist.
std::atomic<bool> dataFolderFiles{false};
}

void ServiceHub::UseDataFolderFiles(bool on) { dataFolderFiles = on; }
bool ServiceHub::DataFolderFiles() { return dataFolderFiles; }

ServiceHub::ServiceHub() {
    first_ = std::make_unique<SimulatedAdNetwork>("FirstNetwork", SimulatedAdNetwork::Script{}, 11);
    second_ = std::make_unique<SimulatedAdNetwork>("SecondNetwork", SimulatedAdNetwork::Script{}, 22);
    consent_ = std::make_unique<SimulatedConsent>();
    LocalAnalytics::Script analytics;
    const std::string& data = Application::PersistentDataPath();
    if (dataFolderFiles && !data.empty()) {
        std::error_code ignored;
        // The error-code form does not throw, so a folder that cannot be made does not stop the
        // hub from being built.
        std::filesystem::create_directories(data, ignored);
        analytics.eventsFile = data + "/" + kEventsFile;
        analytics.remoteConfigFile = data + "/" + kRemoteConfigFile;
    }
    analytics_ = std::make_unique<LocalAnalytics>(analytics);
    // Gets a default script, so the data-folder paths set above apply to the game's analytics
    // alone.
    engineAnalytics_ = std::make_unique<LocalAnalytics>();
    attribution_ = std::make_unique<SimulatedAttribution>(SimulatedAttribution::Script{}, 33);
    secondAnalytics_ = std::make_unique<LocalSecondAnalytics>(LocalSecondAnalytics::Script{}, 44);
    store_ = std::make_unique<SimulatedStore>(SimulatedStore::Script{}, 55);
}

ServiceHub::~ServiceHub() = default;

ServiceHub& ServiceHub::Get() { return World::Current().Module<ServiceHub>(); }

void ServiceHub::ShowToast(const std::string& text) {
    // Locked so that a callback on a service thread can show a toast too.
    std::lock_guard lock(toastMutex_);
    toasts_.push_back(text);
}

std::vector<std::string> ServiceHub::Toasts() const {
    std::lock_guard lock(toastMutex_);
    return toasts_;
}

void ServiceHub::Advance(double now) {
    // Consent goes first: its Advance returns after its due callbacks have run, so an answer due
    // this frame is in place before the ad networks advance.
    consent_->Advance(now);
    analytics_->Advance(now);
    attribution_->Advance(now);
    secondAnalytics_->Advance(now);
    store_->Advance(now);
    first_->Advance(now);
    second_->Advance(now);
}

void ServiceHub::OnPhase(FramePhase phase) {
    // Other phases are ignored, which keeps delivery to one point in the frame.
    if (phase == FramePhase::FrameBegin) Advance(Time::UnscaledTime());
}

}  // namespace engine::services
