#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "services/AdManagerBase.h"
#include "services/AdTypes.h"
#include "services/Inbox.h"

// Keeps a rewarded video loaded on each network the configuration uses and shows it. The
// caller's completed action runs on the main thread, once, only after the reward was earned and
// the ad closed.
class RVManager : public engine::Behaviour,
                  public engine::SceneInstance<RVManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    std::function<void()> rewardedVideoAdCallbackAction;
    bool rewardedVideoAdisCompleted = false, rewardedVideoAdClosed = false, isAdmobRVAvailable = false;
    AdRetry retry;

    void loadRewardedVideoAds();
    // True when an ad is being shown; false when nothing was (the facade then runs the failed action).
    bool showRewardedVideoAds(std::function<void()> completed);
    bool isRewardedVideoAdAvailable(Placeholders placement, bool load);

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    void BindFirstNetwork();
    void BindSecondNetwork();
    void BeginShow(std::function<void()> completed);
    void OnFirstNetworkHidden();
    engine::Routine RetryAfter(double seconds);

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
