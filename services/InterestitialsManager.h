#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "services/AdManagerBase.h"
#include "services/AdTypes.h"
#include "services/AdsConfig.h"
#include "services/Inbox.h"

// Keeps one interstitial loaded on each network the configuration uses, shows it under the
// placement's rules and the time gate, reloads after every show, backs off failed first-network
// loads, and fails over to the second network when the configuration allows it.
class InterestitialsManager : public engine::Behaviour,
                              public engine::SceneInstance<InterestitialsManager, engine::Registration::FirstWins,
                                                           engine::WhenMissing::FindInScene> {
public:
    std::function<void()> InterAdClosedCallBack;
    AdRetry retry;
    bool AdmobAdAvailable = false, MaxAdAvailable = false, interAdClosed = false;
    Placeholder interTemp;

    void loadInterestitials();
    bool isInterestitialReadyToShow(Placeholders placement, bool LoadNewInter);
    bool ShowInterestitial(std::function<void()> closeAction);

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    void BindFirstNetwork();
    void BindSecondNetwork();
    void ScheduleRetry();
    engine::Routine RetryAfter(double seconds);
    bool ShowOnSecond(bool logRequest);

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
