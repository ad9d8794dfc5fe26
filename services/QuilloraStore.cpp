// The facade's in-app update check, review hooks and ad-break timer.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"
#include "services/RatingPrompts.h"

using engine::services::AppUpdateInfo;

// Runs at most once per facade object. The flag is set before the request goes out, so a failed
// check is not repeated either.
void Quillora::startCheckingForAnUpdate() {
    if (updateChecked_) return;
    updateChecked_ = true;
    auto& store = engine::services::ServiceHub::Get().Store();
    // Each answer continues in the facade's frame update.
    engine::Ref<Quillora> self(this);
    // The reference is resolved when the answer is handled, not when the request is made. If the
    // facade is gone by then, the answer is dropped.
    store.RequestUpdateInfo(Relay<std::string, AppUpdateInfo>(inbox_, [self](std::string error, AppUpdateInfo info) {
        Quillora* q = self.Get();
        if (!q) return;
        if (!error.empty()) return log("App Update Check Failed with Error: " + error);
        log("App Update Check is Successful.Starting Update Logic with Staneless Days: " + std::to_string(info.stalenessDays) +
            " and Priroty: " + std::to_string(info.priority));
        q->StartFlexibleUpdate(info);
    }));
}

void Quillora::StartFlexibleUpdate(const AppUpdateInfo& info) {
    engine::Ref<Quillora> self(this);
    engine::services::ServiceHub::Get().Store().StartFlexibleUpdate(info, Relay<std::string>(inbox_, [self](std::string) {
        Quillora* q = self.Get();
        if (!q) return;
        log("App Update Finished.");
        q->enableOpenAdsWhichWereTemporarilyPaused();
        engine::services::ServiceHub::Get().Store().CompleteUpdate(Relay<std::string>(q->inbox_, [](std::string error) {
            log("Update Failed with Error: " + error);
        }));
    }));
    log("App Update Started.");
    // Answers wait in the inbox for the frame update, so this pause comes before the callback
    // above resumes open ads, even if the store answers at once.
    pauseOpenAdsTemporarily();
}

void Quillora::setUserReviewValue(int value) { engine::PlayerPrefs::SetInt("userhasreviewed", value); }
// An unset key reads as 0, which ShowRateUsDialog takes as not yet reviewed; any other value
// blocks the prompt.
int Quillora::getUserReviewValue() const { return engine::PlayerPrefs::GetInt("userhasreviewed", 0); }

void Quillora::StartReviewFlow() {
    if (GooglePlayReviewManager* review = GooglePlayReviewManager::Instance()) review->ShowRateUsDialog();
    else log("Review flow: no review manager.");
}

// Returns true only when every check passes. It does not store a review value itself, so the
// matching level can prompt again until setUserReviewValue writes a nonzero one.
bool Quillora::ShowRateUsDialog(int level) {
    if (FirebaseManager::Instance().isQualityPoor()) return false;
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
    if (!review || !review->EnableInAppReview) {
        log("Review System is Disabled.");
        return false;
    }
    log("Review System is Enabled. Starting Review Logic.");
    if (getUserReviewValue() != 0) {
        log("Cannot Show Review, Already done by User.");
        return false;
    }
    // The match is exact: with UserReviewLevelNo at 5, level 5 prompts and level 6 does not.
    if (level != UserReviewLevelNo) {
        log("Level Not Matched.Rating Dialog will not be shown." + std::to_string(level) + "/" + std::to_string(UserReviewLevelNo));
        return false;
    }
    log("Level Matched.Trying to Show Rating Dialog");
    if (byPassCutomRateUsDialog) StartReviewFlow();
    else if (engine::GameObject* dialog = RateUsDialog.Get()) dialog->SetActive(true);
    return true;
}

void Quillora::setAdBreakCallBack(std::function<void()> action, bool runOnlyOnce) {
    if (!EnableAdBreak) {
        log("AdBreak is Disabled..Make sure it is enabled.");
        return;
    }
    // The old timer must stop before its handle is overwritten; otherwise it would keep firing
    // with no way to stop it.
    if (adBreak_) StopCoroutine(adBreak_);
    adBreak_ = StartCoroutine(AdBreak(std::move(action), runOnlyOnce));
    log("AdBreak Started");
}

// The wait comes before the action, so nothing fires at the start. With AdBreakTimer at 60 the
// first call comes after 60 seconds, and a repeating timer then waits another 60.
engine::Routine Quillora::AdBreak(std::function<void()> action, bool runOnlyOnce) {
    do {
        co_await engine::WaitForSecondsRealtime{static_cast<float>(AdBreakTimer)};
        if (action) action();
        if (!runOnlyOnce) log("AdBreak Timer Restarted.");
    } while (!runOnlyOnce);
    // Clearing the handle after a single run lets stopAdBreakLogic see that nothing is running.
    adBreak_ = {};
}

void Quillora::stopAdBreakLogic() {
    if (!adBreak_) return log("AdBreak: nothing to stop.");
    StopCoroutine(adBreak_);
    adBreak_ = {};
    log("AdBreak Coroutine Stopped.");
}
