#pragma once
#include "engine/core/Behaviour.h"

// The HUD's gems-for-a-video button: a rewarded video at placement Reward, or a rewarded
// interstitial when no video is ready, pays 100 gems once the ad has been watched and closed.
class RewardsManager : public engine::Behaviour {
public:
    static constexpr int kGemsPerVideo = 100;
    // Whether the reward is gems (otherwise a watched ad pays nothing).
    bool isGems = false;

    // The button: the video when one is available (asking for one to load), else the rewarded
    // interstitial when one is ready, else nothing at all.
    void GetReward();
    // After a video that could not be watched: the rewarded interstitial when one is ready.
    void RvInterGetReward();
    void GiveReward();
    void GiveGems();
};

// A plain rewarded-video button: asks for a video at placement Reward and grants nothing.
class RewardedAds : public engine::Behaviour {
public:
    void Click();
};
