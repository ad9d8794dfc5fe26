#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Services.h"

namespace testing_support {

// Fakes of the World's services that answer through a test's lambdas, joined in place of what
// content/ joined.
struct SightFake final : IPlayerSight {
    std::function<bool(const engine::Transform&)> line = [](const engine::Transform&) { return true; };
    std::function<bool(const HitEntity&, float)> eyes = [](const HitEntity&, float) { return true; };
    bool OnPlayerSignline(const engine::Transform& target) const override { return line(target); }
    bool OnPlayerSignline(const HitEntity& target, float maxDistance) const override { return eyes(target, maxDistance); }
};

struct AssistanceFake final : IAssistanceOffer {
    std::function<void(bool)> offer;
    void OfferAssistance(bool stamina) override { offer(stamina); }
};

struct PurchaseFake final : IItemPurchase {
    std::function<void(int, std::function<void()>)> buy;
    void BuySlot(int itemId, std::function<void()> done) override { buy(itemId, std::move(done)); }
};

struct StatBonusesFake final : IStatBonuses {
    std::function<void(const std::map<int32_t, float>&)> apply;
    void ApplyStatBonuses(const std::map<int32_t, float>& bonuses) override { apply(bonuses); }
};

// Records each interstitial asked for as "<placement> <sub-placement>" and shows it.
struct InterstitialFake final : IInterstitialAds {
    std::vector<std::string> shown;
    bool ShowInterstitial(Placeholders placement, const std::string& subPlacement, std::function<void()>) override {
        shown.push_back(PlaceholderName(placement) + " " + subPlacement);
        return true;
    }
    bool InterstitialAvailable(Placeholders, bool) override { return true; }
};

// Rewarded ads answered as scripted: what is ready, and whether a shown ad is watched (at once).
// Each show is recorded as "video|rvinter <placement> <sub-placement>".
struct RewardedFake final : IRewardedAds {
    bool videoReady = false, rvInterReady = false, videoWatched = true, rvInterWatched = true;
    std::vector<std::string> shown;
    void ShowRewarded(Placeholders placement, const std::string& sub, std::function<void()> completed,
                      std::function<void()> failed) override {
        shown.push_back("video " + PlaceholderName(placement) + " " + sub);
        if (videoWatched) completed();
        else if (failed) failed();
    }
    bool RewardedAvailable(Placeholders, bool) override { return videoReady; }
    void ShowRewardedInterstitial(Placeholders placement, const std::string& sub, std::function<void()> completed,
                                  std::function<void()> failed) override {
        shown.push_back("rvinter " + PlaceholderName(placement) + " " + sub);
        if (rvInterWatched) completed();
        else if (failed) failed();
    }
    bool RewardedInterstitialAvailable() override { return rvInterReady; }
};

// Joins a fake into a slot of the current World's table and returns it.
template <class Fake, class I>
Fake& JoinFake(ServiceSlot<I>& slot) {
    auto fake = std::make_unique<Fake>();
    Fake& kept = *fake;
    slot.Join(std::move(fake));
    return kept;
}

}  // namespace testing_support
