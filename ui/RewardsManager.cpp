/*
 * Shows a rewarded ad and pays gems from its callback, never directly from the click. GetReward
 * tries a video first and falls back to a rewarded interstitial, either at once or from the
 * video's second callback. Those callbacks hold a Ref instead of a bare pointer, so each can test
 * whether the component still exists.
 */
#include "ui/RewardsManager.h"

#include "framework/PlayerInfoManager.h"
#include "ui/AdsUtility.h"

namespace {
constexpr const char* kGemsReward = "Gems Reward";
}

void RewardsManager::GetReward() {
    // The answer can come after this button is gone (a scene change during the ad): then nobody is paid.
    engine::Ref<RewardsManager> self(this);
    auto pay = [self] {
        if (RewardsManager* manager = self.Get()) manager->GiveReward();
    };
    if (AdsUtility::isRewardedVideoAvailable(Placeholders::Reward, true)) {
        AdsUtility::showRewardedVideoAds(Placeholders::Reward, kGemsReward, pay, [self] {
            if (RewardsManager* manager = self.Get()) manager->RvInterGetReward();
        });
    } else if (AdsUtility::isRVInterAvailable()) {
        AdsUtility::showRVInter(Placeholders::Reward, kGemsReward, pay, {});
    }
}

void RewardsManager::RvInterGetReward() {
    // Availability is asked again because this runs later, from a callback, when the earlier
    // answer may no longer hold.
    if (!AdsUtility::isRVInterAvailable()) return;
    engine::Ref<RewardsManager> self(this);
    AdsUtility::showRVInter(Placeholders::Reward, kGemsReward, [self] {
        if (RewardsManager* manager = self.Get()) manager->GiveReward();
    }, {});
}

void RewardsManager::GiveReward() {
    if (isGems) GiveGems();
}

void RewardsManager::GiveGems() { PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + kGemsPerVideo); }

void RewardedAds::Click() {
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, "Rewarded", [] {}, {});
}
