/*
 * Stands in for the game's service interfaces by passing calls on to lambdas that a test sets, or
 * by recording them. JoinFake creates a fake, moves it into a ServiceSlot and returns a reference,
 * through which the test sets the lambdas and reads the records. The slot takes ownership, so the
 * reference is good only while the fake lives there. The fakes differ in how they treat a lambda
 * left unset: some start with a harmless default, some check and answer for themselves, and others
 * call it regardless, which throws std::bad_function_call.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Services.h"

namespace testing_support {

// Fakes of the World's services that answer through a test's lambdas, joined in place of what
// content/ joined.
struct SightFake final : IPlayerSight {
    // Both lambdas start by answering that the target is seen. They serve separate overloads, so a
    // test that blocks one must block the other too if its code uses both.
    std::function<bool(const engine::Transform&)> line = [](const engine::Transform&) { return true; };
    std::function<bool(const HitEntity&, float)> eyes = [](const HitEntity&, float) { return true; };
    bool OnPlayerSignline(const engine::Transform& target) const override { return line(target); }
    bool OnPlayerSignline(const HitEntity& target, float maxDistance) const override { return eyes(target, maxDistance); }
};

struct AssistanceFake final : IAssistanceOffer {
    // Has no default and is called unchecked, so set it before any code can ask for assistance.
    std::function<void(HelpfullAdsType, std::function<void(bool)>)> offer;
    // The callback is moved into the lambda, which decides when to answer: at once, later from a
    // stored copy, or not at all.
    void OfferAssistance(HelpfullAdsType type, std::function<void(bool)> answer) override { offer(type, std::move(answer)); }
};

struct PurchaseFake final : IItemPurchase {
    // Needs a value before the first purchase. The purchase completes only if the lambda calls the
    // callback it receives.
    std::function<void(int, std::function<void()>)> buy;
    void BuySlot(int itemId, std::function<void()> done) override { buy(itemId, std::move(done)); }
};

struct StatBonusesFake final : IStatBonuses {
    // The map arrives by reference; copy it in the lambda if the test looks at it after the call.
    std::function<void(const std::map<int32_t, float>&)> apply;
    void ApplyStatBonuses(const std::map<int32_t, float>& bonuses) override { apply(bonuses); }
};

// The quests' shop: each answer unset answers as without a shop (no name, no id, nothing bought).
struct QuestShopFake final : IQuestShop {
    std::function<std::string(int)> name;
    std::function<int(const GameItem*)> id;
    std::function<bool(int)> bought;
    std::function<void(int, bool)> give;
    std::string ItemName(int itemId) const override { return name ? name(itemId) : std::string(); }
    // Unset: an id no task asks for.
    int ItemId(const GameItem* item) const override { return id ? id(item) : -1; }
    // The test of the function object comes first, so an unset lambda gives false instead of a
    // throw.
    bool IsBought(int itemId) const override { return bought && bought(itemId); }
    void Give(int itemId, bool purchase) override {
        // Unset, the gift is dropped without a trace; a test that checks gifts has to set it.
        if (give) give(itemId, purchase);
    }
};

struct QuestMarksFake final : IQuestMarks {
    // Unlike the fakes for the quests' shop, pickups and offers, this one checks nothing: each of
    // the three lambdas that the tested code reaches must be set.
    std::function<int(const std::string&)> add;
    std::function<void(int, engine::Transform*)> target;
    std::function<void(int)> remove;
    // The number the lambda returns is handed to the caller as the mark, so use distinct numbers
    // when a test tells several marks apart.
    int AddMark(const std::string& kind) override { return add(kind); }
    void SetMarkTarget(int mark, engine::Transform* t) override { target(mark, t); }
    void RemoveMark(int mark) override { remove(mark); }
};

// The quest pickups: unset, nothing is dropped and none lies in the world.
struct QuestPickupsFake final : IQuestPickups {
    std::function<bool(QwestPickupType, const engine::Vector3&, BaseTask*)> drop;
    // The lambda writes into the caller's span and must stay within its size.
    std::function<int(std::span<engine::Transform*>, QwestPickupType)> inWorld;
    bool DropQuestPickup(QwestPickupType type, const engine::Vector3& at, BaseTask* task) override {
        return drop && drop(type, at, task);
    }
    int QuestPickupsInWorld(std::span<engine::Transform*> out, QwestPickupType type) override {
        // Unset, the answer is 0 and the span is left as it was, so the caller must not read
        // entries from it.
        return inWorld ? inWorld(out, type) : 0;
    }
};

// The quest offers: each unset one is not made.
struct QuestOffersFake final : IQuestOffers {
    // The reward is passed by non-const reference: the lambda works on the caller's own object,
    // not on a copy.
    std::function<void(const std::string&, BuyItemReward&)> toBuy;
    void OfferToBuy(const std::string& message, BuyItemReward& reward) override {
        if (toBuy) toBuy(message, reward);
    }
};

// The game-mode switch's reach: each unset call does nothing, and there is no player.
struct GameModeFake final : IGameModeSwitch {
    // The name is a view; turn it into a std::string to keep it beyond the call.
    std::function<void(std::string_view)> event;
    std::function<void()> closeMobile;
    std::function<void(bool)> quests;
    std::function<void(float)> density;
    std::function<void(int32_t, int32_t)> limits;
    std::function<void(engine::GameObject&, int32_t)> spawner;
    // Hands out a plain pointer: the fake does not own the object, so the test must keep it alive
    // while it is used. The same goes for the start point.
    std::function<engine::GameObject*()> body;
    std::function<engine::Transform*()> start;
    void LogEvent(std::string_view name) override {
        if (event) event(name);
    }
    void CloseMobile() override {
        if (closeMobile) closeMobile();
    }
    void ShowQuests(bool shown) override {
        if (quests) quests(shown);
    }
    void SetTrafficDensity(float d) override {
        if (density) density(d);
    }
    void SetTrafficLimits(int32_t pedestrians, int32_t vehicles) override {
        if (limits) limits(pedestrians, vehicles);
    }
    void AddModeSpawner(engine::GameObject& holder, int32_t mode) override {
        if (spawner) spawner(holder, mode);
    }
    engine::GameObject* PlayerBody() const override { return body ? body() : nullptr; }
    engine::Transform* PlayerStartPoint() const override { return start ? start() : nullptr; }
};

struct BenchmarkFake final : IBenchmarkFlow {
    // The default swallows the result, so flows that report one run without set-up.
    std::function<void(const std::string&, int)> result = [](const std::string&, int) {};
    void ReportResult(const std::string& name, int value) override { result(name, value); }
    void HideMenuFirstPanel() override {}
};

struct PresenceFake final : IPlayerPresence {
    std::function<engine::Transform*()> player = [] { return nullptr; };
    // A plain flag with no tie to the transform: the fake can report a player in a vehicle while
    // PlayerTransform still returns null.
    bool inVehicle = false;
    bool InVehicle() const override { return inVehicle; }
    engine::Transform* PlayerTransform() const override { return player(); }
};

struct DeveloperAidsFake final : IDeveloperAids {
    std::function<void()> kill = [] {};
    std::function<void(int32_t, std::string_view)> post = [](int32_t, std::string_view) {};
    void KillPlayer() override { kill(); }
    void PostMessage(int32_t type, std::string_view text) override { post(type, text); }
};

struct RadioHudFake final : IRadioHud {
    std::function<bool()> inRadioVehicle = [] { return false; };
    void StationNameMessage(const std::string&) override {}
    bool PlayerInRadioVehicle() const override { return inRadioVehicle(); }
};

// The rig's camera; nothing stops the view.
struct CameraViewFake final : ICameraView {
    // Gives null until a test supplies a camera.
    std::function<engine::Camera*()> camera = [] { return nullptr; };
    engine::Camera* ViewCamera() const override { return camera(); }
    bool StopsView(const engine::Collider&) const override { return false; }
};

// The item kinds' services: each unset answer is that of a game without the part.
struct ItemTemplatesFake final : IItemTemplates {
    std::function<std::optional<ItemServices::WeaponFigures>(const std::string&)> weapon;
    std::optional<ItemServices::WeaponFigures> Weapon(const std::string& name) const override {
        // An empty optional means no figures for that name; a lambda can return it as well, to
        // cover an unknown weapon among known ones.
        return weapon ? weapon(name) : std::nullopt;
    }
    // No lambda here: vehicles have no figures in any test that uses this fake.
    std::optional<ItemServices::VehicleFigures> Vehicle(const std::string&) const override { return std::nullopt; }
    void CreateAmmoContainer(GameItem&) override {}
};

struct OwnedItemsFake final : IOwnedItems {
    // One lambda answers for both values of inGems, so it has to look at the flag if the two
    // should differ.
    std::function<int32_t(int32_t, bool)> value = [](int32_t, bool) { return 0; };
    std::function<bool(const GameItem&)> bought = [](const GameItem&) { return false; };
    int32_t BoughtValue(int32_t id, bool inGems) const override { return value(id, inGems); }
    bool BoughtAlready(const GameItem& item) const override { return bought(item); }
};

struct BodySwapFake final : IBodySwap {
    std::function<std::optional<ItemServices::PlayerPose>()> pose = [] { return std::nullopt; };
    std::optional<ItemServices::PlayerPose> Player() const override { return pose(); }
    // Switching and restoring do nothing, so the pose keeps coming from the lambda, unchanged by
    // either call.
    void SwitchPlayerBody(const std::string&) override {}
    void RestorePlayerBody() override {}
};

struct SoundMuteFake final : IGameSoundMute {
    // No default: code that mutes or unmutes the sound throws unless this is set.
    std::function<void(bool)> muted;
    void SetGameSoundMuted(bool m) override { muted(m); }
};

struct ScreenCaptureFake final : IScreenCapture {
    std::function<bool(const std::string&, int, int)> capture;
    // Writes no file itself; the lambda must create one if the tested code reads the path
    // afterwards.
    bool Capture(const std::string& path, int width, int height) override { return capture(path, width, height); }
};

// Records each interstitial asked for as "<placement> <sub-placement>" and shows it.
struct InterstitialFake final : IInterstitialAds {
    // Holds the requests in call order and is not cleared by the fake.
    std::vector<std::string> shown;
    // The callback is ignored and not called, so code that continues only from it stops here even
    // though the result is true.
    bool ShowInterstitial(Placeholders placement, const std::string& subPlacement, std::function<void()>) override {
        shown.push_back(PlaceholderName(placement) + " " + subPlacement);
        return true;
    }
    bool InterstitialAvailable(Placeholders, bool) override { return true; }
};

// Rewarded ads answered as scripted: what is ready, and whether a shown ad is watched (at once).
// Each show is recorded as "video|rvinter <placement> <sub-placement>".
struct RewardedFake final : IRewardedAds {
    // By default no ad is ready, yet a shown one counts as watched. The show calls do not look at
    // the ready flags: with videoReady false, ShowRewarded still records the ad and completes it.
    bool videoReady = false, rvInterReady = false, videoWatched = true, rvInterWatched = true;
    std::vector<std::string> shown;
    void ShowRewarded(Placeholders placement, const std::string& sub, std::function<void()> completed,
                      std::function<void()> failed) override {
        // Recorded before the callback runs, so an ad requested from within the callback is listed
        // after this one.
        shown.push_back("video " + PlaceholderName(placement) + " " + sub);
        // The callback runs inside the call. The completed callback must not be empty, while an
        // empty failed callback is simply skipped.
        if (videoWatched) completed();
        else if (failed) failed();
    }
    bool RewardedAvailable(Placeholders, bool) override { return videoReady; }
    void ShowRewardedInterstitial(Placeholders placement, const std::string& sub, std::function<void()> completed,
                                  std::function<void()> failed) override {
        shown.push_back("rvinter " + PlaceholderName(placement) + " " + sub);
        // Has its own outcome flag, so a test can let the video be refused and the interstitial be
        // watched.
        if (rvInterWatched) completed();
        else if (failed) failed();
    }
    bool RewardedInterstitialAvailable() override { return rvInterReady; }
};

// Joins a fake into a slot of the current World's table and returns it.
template <class Fake, class I>
Fake& JoinFake(ServiceSlot<I>& slot) {
    auto fake = std::make_unique<Fake>();
    // Taken before the move, which leaves the local pointer null. The object itself stays where it
    // is on the heap, so the reference holds.
    Fake& kept = *fake;
    slot.Join(std::move(fake));
    return kept;
}

}  // namespace testing_support
