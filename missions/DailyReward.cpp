/*
 * Pays a daily login reward and keeps its progress in PlayerPrefs. Start reads the stored claim
 * time and streak, lets Decide choose a slot, and either opens an offer or just marks the claimed
 * days. OpenOffer arms offering_, which GetReward needs before it pays, stores the claim and
 * saves. GetReward then starts two independent timers, one closing the dialog and one ending the
 * coin flight and perhaps opening the double offer. dayCount carries the slot from the offer
 * through to that second payment.
 */
#include "missions/DailyReward.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/PlayerInfoManager.h"
#include "ui/AdsUtility.h"

namespace {
using engine::PlayerPrefs;

constexpr const char* kIsFirstTime = "isFirstTime";
constexpr const char* kFirstClaimDone = "firstTimeDailyReward";
// Holds the number of days claimed in a row, which is also the zero-based slot to offer next:
// after three claims it is 3, the fourth day.
constexpr const char* kStreak = "continuesDaysPlaying";
// StoredClaim and StoreClaim both walk this array by index, so its order must stay year, month,
// day, hour, minute, second.
constexpr const char* kDateKeys[] = {"olddateyear", "olddatemonth", "olddateday", "olddatehour", "olddateminit", "olddatesec"};

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}
// An index outside the list is ignored, so a list shorter than lockedImgs can be marked in the
// same loop.
void ShowAt(const std::vector<engine::Ref<engine::GameObject>>& list, int i, bool on) {
    if (i >= 0 && i < static_cast<int>(list.size())) Show(list[i], on);
}

// Empty when the keys were never written (all 0 is no date).
std::optional<engine::DateTime> StoredClaim() {
    int parts[6];
    for (int i = 0; i < 6; ++i) parts[i] = PlayerPrefs::GetInt(kDateKeys[i]);
    return engine::DateTime::FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 0, engine::DateTimeKind::Local);
}

void SaveNow() {
    if (!PlayerPrefs::Save()) engine::Log::Error("DailyReward: the claim could not be saved");
}
}  // namespace

DailyReward::Offer DailyReward::Decide(bool firstOpen, std::optional<engine::DateTime> lastClaim, engine::DateTime now, int streak,
                                       int slots) {
    if (firstOpen || !lastClaim) return {true, 0, streak != 0};
    // Counts full 24-hour spans, not calendar dates. After a claim on Monday at 20:00, Tuesday
    // 19:00 gives 0, Tuesday 20:00 gives 1 and Wednesday 20:00 gives 2.
    const int64_t days = std::llabs(now.ticks - lastClaim->ticks) / engine::DateTime::TicksPerDay;
    // Tested before the range check below, so a streak of 7 with 7 slots still shows the whole
    // week as claimed until a day has passed.
    if (days < 1) return {false, streak, false};
    if (days >= 2) return {true, 0, true};
    // After the last day of the week the calendar starts over at day 1.
    if (streak < 0 || streak >= slots) return {true, 0, true};
    return {true, streak, false};
}

void DailyReward::Awake() {
    if (PlayerPrefs::GetInt(kFirstClaimDone) != 0) return;
    automaticClaim_ = true;
    // The lambda captures nothing and takes the reference as a parameter, because parameters are
    // kept in the coroutine's frame while captures would die with the temporary lambda. If no
    // offer is open when the wait ends, GetReward returns without paying.
    StartCoroutine([](engine::Ref<DailyReward> self) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{AutoClaimDelay};
        if (self) self->GetReward();
    }(engine::Ref<DailyReward>(this)));
}

void DailyReward::OnEnable() { UpdateText(); }

void DailyReward::Start() {
    const bool firstOpen = PlayerPrefs::GetInt(kIsFirstTime) != 1;
    if (firstOpen) PlayerPrefs::SetInt(kIsFirstTime, 1);
    const int streak = PlayerPrefs::GetInt(kStreak);
    const Offer offer = Decide(firstOpen, StoredClaim(), engine::DateTime::Now(), streak, static_cast<int>(lockedImgs.size()));
    // Must be written before the claim, since StoreClaim adds 1 to the stored value: a restarted
    // streak then becomes 1, not the old count plus 1.
    if (offer.restartStreak) PlayerPrefs::SetInt(kStreak, 0);
    Show(DailyRewardDilog, offer.dialog);
    Show(doubleRewardPanel, false);
    Show(coinAnimation, false);
    if (offer.dialog) {
        OpenOffer(offer.slot);
    } else {
        // Already claimed today: the claimed days of the streak are marked.
        dayCount = streak;
        MarkClaimedBelow(streak);
    }
    UpdateText();
}

// With slot 2, days 0 and 1 show as claimed and the rest as locked. It hides every claim button,
// so OpenOffer has to show its own button afterwards.
void DailyReward::MarkClaimedBelow(int slot) {
    for (int i = 0; i < static_cast<int>(lockedImgs.size()); ++i) {
        ShowAt(lockedImgs, i, i >= slot);
        ShowAt(claimed, i, i < slot);
        ShowAt(claimBtn, i, false);
    }
}

void DailyReward::OpenOffer(int slot) {
    dayCount = slot;
    engine::Log::Info("DailyReward: day " + std::to_string(slot));
    MarkClaimedBelow(slot);
    ShowAt(claimBtn, slot, true);
    offering_ = true;
}

// Slot 6 pays fixed coins and gems together, other even slots pay coins and odd slots gems.
// `twice` does not double the amount: it marks a second payment of the same size, so a 300-coin
// day brings 300 at the claim and 300 more after the video. A slot without a DayReward entry pays
// 0.
void DailyReward::Pay(int slot, bool twice) {
    const int amount = slot < static_cast<int>(DayReward.size()) ? DayReward[slot] : 0;
    if (slot == 6 && !twice) {
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + LastDayCoins);
        PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + LastDayGems);
    } else if (slot % 2 == 0 && slot != 6) {
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + amount);
    } else {
        PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + amount);
    }
    UpdateText();
}

void DailyReward::StoreClaim(engine::DateTime now) {
    const int parts[6] = {now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second()};
    for (int i = 0; i < 6; ++i) PlayerPrefs::SetInt(kDateKeys[i], parts[i]);
    // Claiming slot 3 raises the count from 3 to 4, the slot Decide offers a day later.
    PlayerPrefs::SetInt(kStreak, PlayerPrefs::GetInt(kStreak) + 1);
}

void DailyReward::GetReward() {
    if (!offering_) return;  // one payment per offer, however often the button is pressed
    offering_ = false;
    const int slot = dayCount;
    Pay(slot, false);
    ShowAt(claimBtn, slot, false);
    ShowAt(claimed, slot, true);
    StoreClaim(engine::DateTime::Now());
    // Stored with the claim, so quitting right after it cannot pay the automatic claim again.
    PlayerPrefs::SetInt(kFirstClaimDone, 1);
    SaveNow();
    if (slot == 6) return;  // the last day keeps the dialog open, without a coin flight
    Show(coinAnimation, true);
    StartCoroutine(CloseLater(CloseDelay));
    // The flag is passed before it is cleared below, so the automatic claim gets no double offer
    // while a later claim by button does.
    StartCoroutine(FlyCoins(!automaticClaim_));
    automaticClaim_ = false;
}

engine::Routine DailyReward::CloseLater(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    Show(DailyRewardDilog, false);
}

// The only place that opens the double offer. GetReward does not start it for the last day, so
// that day is never offered twice.
engine::Routine DailyReward::FlyCoins(bool offerDouble) {
    co_await engine::WaitForSecondsRealtime{CoinFlightTime};
    Show(coinAnimation, false);
    if (!offerDouble) co_return;
    doubleOpen_ = true;
    Show(doubleRewardPanel, true);
}

void DailyReward::WatchVideoForDoubleReward() {
    if (!doubleOpen_) return;
    // Cleared before the ad starts, so a second press cannot request another ad or a second
    // payment for this offer.
    doubleOpen_ = false;
    engine::Ref<DailyReward> self(this);
    auto reward = [self] {
        if (!self) return;
        Show(self->doubleRewardPanel, false);
        self->Pay(self->dayCount, true);
    };
    // Both ad calls share one reward callback. The first call's other callback tries the second
    // ad, whose own other callback closes the offer through NoThanks. The callbacks check self
    // because the object may be gone by the time they run.
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, "HitRevieve", reward, [self, reward] {
        AdsUtility::showRVInter(Placeholders::Reward, "SkipCutScene", reward, [self] {
            if (self) self->NoThanks();
        });
    });
}

void DailyReward::NoThanks() {
    doubleOpen_ = false;
    Show(doubleRewardPanel, false);
}

void DailyReward::UpdateText() {
    if (engine::Text* t = coinText.Get()) t->SetText(std::to_string(PlayerInfoManager::Money()));
    if (engine::Text* t = gemsText.Get()) t->SetText(std::to_string(PlayerInfoManager::Gems()));
}
