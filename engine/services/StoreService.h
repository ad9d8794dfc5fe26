#pragma once
#include <functional>
#include <string>

#include "engine/services/SimulatedService.h"

namespace engine::services {

struct AppUpdateInfo {
    int stalenessDays = 0, priority = 0;
    bool available = false;
};

// The store's in-app update and review flows. Each `done` gets an empty error on success or the
// store's error name.
class IStoreService {
public:
    virtual ~IStoreService() = default;
    virtual void RequestUpdateInfo(std::function<void(std::string error, AppUpdateInfo info)> done) = 0;
    virtual void StartFlexibleUpdate(const AppUpdateInfo& info, std::function<void(std::string error)> done) = 0;
    virtual void CompleteUpdate(std::function<void(std::string error)> done) = 0;
    // The review information a launch needs; each launch uses up the information it was given.
    virtual void RequestReviewFlow(std::function<void(std::string error)> done) = 0;
    virtual void LaunchReviewFlow(std::function<void(std::string error)> done) = 0;
};

class SimulatedStore : public IStoreService, public SimulatedService {
public:
    struct Script {
        double latency = 0.4;
        std::string infoError;        // the update-information request fails with this name
        AppUpdateInfo update;         // nothing available by default
        double reviewSeconds = 2.0;
        std::string reviewInfoError, reviewError;  // the review request / launch fails with this name
    };
    SimulatedStore() : SimulatedStore(Script()) {}
    explicit SimulatedStore(Script script, int seed = 1) : SimulatedService("Store", seed), script_(std::move(script)) {}
    Script& Settings() { return script_; }

    void RequestUpdateInfo(std::function<void(std::string, AppUpdateInfo)> done) override;
    void StartFlexibleUpdate(const AppUpdateInfo& info, std::function<void(std::string)> done) override;
    void CompleteUpdate(std::function<void(std::string)> done) override;
    void RequestReviewFlow(std::function<void(std::string)> done) override;
    void LaunchReviewFlow(std::function<void(std::string)> done) override;

private:
    Script script_;
};

}  // namespace engine::services
