#pragma once
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "services/AdManagerBase.h"
#include "services/AdTypes.h"
#include "services/Inbox.h"

// The second network's rewarded interstitial: keeps one ad loaded, shows it, and runs exactly one
// of the caller's actions (completed when the reward was earned before the close, failed
// otherwise) in the frame update. Each close or refusal schedules a reload after 2^min(6, n) s.
class AdmobRVInter : public engine::Behaviour,
                     public engine::SceneInstance<AdmobRVInter, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    bool CurrentlyTheAdIsBeingLoaded = false, adRewarded = false, adCompleted = false, adFailed = false, invokeLoadCall = false;
    AdRetry retry;

    void loadAdmobRVInter();
    bool showAdmobRVInter(Placeholders placement, std::function<void()> completed, std::function<void()> failed);
    bool isRewardedIntertitialAvailable() const;

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    engine::Routine LoadAfter(double seconds);
    std::function<void()> rvCompletedCallBack, rvFailedCallBack;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
