#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "services/Inbox.h"

// The hand-over point of the start-up: once its start flag is raised it starts the ad networks
// the configuration uses, preloads their interstitials and rewarded videos, and releases the held
// menu. App-open ads themselves (launch and resume) are not shown yet: the menu is released in the
// frame after the flag, well inside maxWaitToShowOpenAd.
class OpenAdsManager : public engine::Behaviour,
                       public engine::SceneInstance<OpenAdsManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    bool preLoadOpenAd = false, ShowInterestitialOnResume = false;

    void RaiseStartFlag() { startFlag_ = true; }
    bool Started() const { return started_; }
    // A resume app-open ad; logged only until app-open ads exist.
    void ShowResumeAd();

    void Awake() override { RegisterInstance(); }
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    bool startFlag_ = false, started_ = false;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
