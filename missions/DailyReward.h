#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/persist/DateTime.h"
#include "engine/ui/Text.h"

// The seven-day login calendar. Each whole day after the last claim offers the next day of the
// streak; two whole days or more start the streak over. Days are measured on the device's own
// clock, which the player can set: winding it on or back (the difference is taken as absolute)
// unlocks a day early. Only the doubled amount is behind a rewarded video.
class DailyReward : public engine::Behaviour {
public:
    // What the calendar offers when it opens.
    struct Offer {
        bool dialog = false;  // false: today's day is already claimed
        int slot = 0;         // the day slot on offer (0 = day 1)
        bool restartStreak = false;
    };
    // `lastClaim` is empty when no claim time was ever stored; `streak` is the days claimed in a row.
    static Offer Decide(bool firstOpen, std::optional<engine::DateTime> lastClaim, engine::DateTime now, int streak, int slots);

    static constexpr int LastDayCoins = 15000;
    static constexpr int LastDayGems = 100;
    static constexpr float AutoClaimDelay = 1;
    static constexpr float CloseDelay = 2;
    static constexpr float CoinFlightTime = 1.9f;  // the four coins' flight to the wallet

    engine::Ref<engine::GameObject> DailyRewardDilog;
    std::vector<engine::Ref<engine::GameObject>> lockedImgs, claimBtn, claimed;
    engine::Ref<engine::GameObject> coinAnimation;      // the coin flight; hidden when it is over
    engine::Ref<engine::GameObject> doubleRewardPanel;  // the offer to double the day for a video
    engine::Ref<engine::Text> coinText, gemsText;
    std::vector<int> DayReward;  // coins on slots 0, 2, 4, gems on 1, 3, 5
    int dayCount = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    // The claim buttons: pays the day on offer, once.
    void GetReward();
    // The double-reward offer's buttons.
    void WatchVideoForDoubleReward();
    void NoThanks();
    void UpdateText();

    bool Offering() const { return offering_; }

private:
    void OpenOffer(int slot);
    void MarkClaimedBelow(int slot);
    void Pay(int slot, bool twice);
    static void StoreClaim(engine::DateTime now);
    engine::Routine CloseLater(float seconds);
    engine::Routine FlyCoins(bool offerDouble);

    bool offering_ = false;
    bool doubleOpen_ = false;
    bool automaticClaim_ = false;
};
