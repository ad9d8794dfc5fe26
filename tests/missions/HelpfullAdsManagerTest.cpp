/*
 * Follows an offer of help from the caller through the yes/no dialog and a rewarded video to the
 * payout, and checks the true or false that the caller's callback receives. The fake ad service
 * decides whether a video is ready and whether it counts as watched. Tests that need the cool-down
 * to be over set lastHelpTime back in game time instead of running frames, and a refusal reaches
 * the callback before OfferAssistance returns.
 */
#include <gtest/gtest.h>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/PlayerInfoManager.h"
#include "missions/HelpfullAdsManager.h"
#include "missions/QwestTimerManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/WorldFixture.h"
#include "ui/Dialogs.h"

using engine::GameObject;

namespace {

class HelpOffers : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ads = &testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
        // Without a ready video an offer is refused at once, so the tests start with one
        // available.
        ads->videoReady = true;
        auto* dialogObject = GameObject::Create("YesNo");
        dialog = dialogObject->AddComponent<UniversalYesNoPanel>();
        content = GameObject::Create("Content", &dialogObject->transform());
        content->SetActive(false);
        dialog->Content.Reset(content);
        GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();

        GameObject* root = GameObject::Create("HelpfullAdsManager");
        root->SetActive(false);  // the helps are its children before it wakes
        heal = Help<HealingAds>(*root, "Heal?");
        Help<AmmoAds>(*root, "Ammo?");
        money = Help<MoneyAds>(*root, "Money?");
        gems = Help<MoneyAds>(*root, "Gems?");
        // Both this help and the one before it are MoneyAds. Its own type lets it be asked for
        // separately, and ByGems makes it pay gems instead of money.
        gems->AdsType = HelpfullAdsType::FreeGems;
        gems->ByGems = true;
        Help<TimeAds>(*root, "Time?");
        manager = root->AddComponent<HelpfullAdsManager>();
        root->SetActive(true);
        Frames(1);
    }
    template <class T>
    T* Help(GameObject& root, const char* message) {
        T* help = GameObject::Create(message, &root.transform())->AddComponent<T>();
        help->Message = message;
        return help;
    }
    // Offers and records the answer (-1: none yet).
    int* Offer(HelpfullAdsType type) {
        // The callback may run long after this call has returned, so the answer lives in its own
        // heap cell owned by the fixture. The pointer stays valid when the vector grows, which a
        // pointer to a plain int element would not.
        answers.push_back(std::make_unique<int>(-1));
        int* answer = answers.back().get();
        manager->OfferAssistance(type, [answer](bool helped) { *answer = helped ? 1 : 0; });
        return answer;
    }
    bool Asking() const { return content->ActiveSelf(); }

    testing_support::RewardedFake* ads = nullptr;
    UniversalYesNoPanel* dialog = nullptr;
    GameObject* content = nullptr;
    HelpfullAdsManager* manager = nullptr;
    HealingAds* heal = nullptr;
    MoneyAds *money = nullptr, *gems = nullptr;
    std::vector<std::unique_ptr<int>> answers;
};

// The stamps of 59 and 61 seconds lie on either side of the cool-down: the first is refused
// without a question, the second is offered.
TEST_F(HelpOffers, TheCoolDownStartsWithEitherAnswer) {
    ASSERT_EQ(manager->helps.size(), 5u);
    struct Case {
        const char* label;
        bool yes;
    } cases[] = {{"declined", false}, {"accepted", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager->lastHelpTime = engine::Time::GameTime() - 61;
        int* first = Offer(HelpfullAdsType::Money);
        ASSERT_TRUE(Asking()) << "the offer needs no waiting";
        c.yes ? dialog->YesClick() : dialog->NoClick();
        EXPECT_EQ(*first, c.yes ? 1 : 0);
        // Yes and no both stamp lastHelpTime with the current game time, so declining also holds
        // back the next offer.
        EXPECT_NEAR(manager->lastHelpTime, engine::Time::GameTime(), 1e-4f);

        manager->lastHelpTime = engine::Time::GameTime() - 59;
        EXPECT_EQ(*Offer(HelpfullAdsType::Money), 0) << "refused within the cool-down";
        EXPECT_FALSE(Asking());
        manager->lastHelpTime = engine::Time::GameTime() - 61;
        int* again = Offer(HelpfullAdsType::Money);
        EXPECT_TRUE(Asking()) << "offered again after it";
        // Closes the question so that the next round does not begin with one still open.
        dialog->NoClick();
        EXPECT_EQ(*again, 0);
    }
    // The cool-down is over at this point, which leaves the missing video as the reason for the
    // refusal.
    manager->lastHelpTime = engine::Time::GameTime() - 61;
    ads->videoReady = false;
    EXPECT_EQ(*Offer(HelpfullAdsType::Money), 0) << "no video to show";
    EXPECT_FALSE(Asking());
}

// A caller asking every step (the empty gun, the countdown) puts up one question, and the first
// caller still gets its answer.
TEST_F(HelpOffers, OfferingEveryStepAsksOnce) {
    // A manager that has not offered anything yet has no cool-down running, so lastHelpTime needs
    // no change here.
    int* first = Offer(HelpfullAdsType::Ammo);
    ASSERT_TRUE(Asking());
    int refused = 0;
    // A different kind is asked for on purpose: an open question blocks offers of other kinds too,
    // and each of the fifty callers is told false at once.
    for (int i = 0; i < 50; ++i) manager->OfferAssistance(HelpfullAdsType::Heal, [&](bool helped) { refused += !helped; });
    EXPECT_EQ(refused, 50);
    dialog->YesClick();
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(ads->shown, std::vector<std::string>{"video Reward Rewarded Ads"});
}

TEST_F(HelpOffers, AVideoThatFailsAfterYesAnswersFalse) {
    // The video is still ready, so the question goes up and can be accepted; only the viewing
    // fails, and then nothing may be paid.
    ads->videoWatched = false;
    const int32_t before = PlayerInfoManager::Money();
    int* answer = Offer(HelpfullAdsType::Money);
    dialog->YesClick();
    EXPECT_EQ(*answer, 0) << "a caller waiting for the answer is not left waiting";
    EXPECT_EQ(PlayerInfoManager::Money(), before);
    manager->lastHelpTime = engine::Time::GameTime() - 61;
    Offer(HelpfullAdsType::Money);
    EXPECT_TRUE(Asking()) << "the next offer is not blocked";
}

TEST_F(HelpOffers, AKindWithoutItsHelpIsRefusedWithAnError) {
    // Drops older entries, so the error checked below comes from this offer.
    engine::Log::Clear();
    EXPECT_EQ(*Offer(HelpfullAdsType::VehicleRepair), 0);
    EXPECT_TRUE(engine::Log::Contains("HelpfullAds for VehicleRepair type not found!"));
    EXPECT_FALSE(Asking());
}

// A question of another screen put over the offer's ends the offer: the next one is not blocked.
TEST_F(HelpOffers, AnOfferReplacedOnTheDialogIsAnsweredFalse) {
    int* answer = Offer(HelpfullAdsType::Money);
    // This question takes over the dialog while the offer is unanswered, so the click on no
    // belongs to it and not to the offer.
    dialog->DisplayOffer(nullptr, "Something else?", [] {});
    dialog->NoClick();
    // Moves past the cool-down, so that a refusal of the next offer could only mean that the
    // replaced one still blocks it.
    manager->lastHelpTime = engine::Time::GameTime() - 61;
    int* next = Offer(HelpfullAdsType::Money);
    // Read only after the next offer, so the test does not fix the step at which the replaced
    // offer gets its false.
    EXPECT_EQ(*answer, 0);
    EXPECT_TRUE(Asking());
    dialog->YesClick();
    EXPECT_EQ(*next, 1);
}

TEST_F(HelpOffers, MoneyAndGemsArePaidAfterTheVideo) {
    struct Case {
        HelpfullAdsType type;
        int32_t money, gems;
    } cases[] = {{HelpfullAdsType::Money, 300, 0}, {HelpfullAdsType::FreeGems, 0, 300}};
    for (const Case& c : cases) {
        // Balances are compared as differences, since the money paid in the first case is still
        // there in the second. Both are checked each time, so a payout in the wrong currency
        // fails.
        const int32_t money = PlayerInfoManager::Money(), gemCount = PlayerInfoManager::Gems();
        manager->lastHelpTime = engine::Time::GameTime() - 61;
        Offer(c.type);
        dialog->YesClick();
        EXPECT_EQ(PlayerInfoManager::Money() - money, c.money);
        EXPECT_EQ(PlayerInfoManager::Gems() - gemCount, c.gems);
    }
}

TEST_F(HelpOffers, AHealBelowZeroStartsFromOne) {
    auto* players = GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    auto* body = GameObject::Create("Player");
    // Switched off before Player is added, so the component does not wake; the test needs only its
    // health.
    body->SetActive(false);
    Player* player = body->AddComponent<Player>();
    players->Player.Reset(player);
    player->Health.Max = 200;
    struct Case {
        // The heal adds 50 in both cases. From 20 that gives 70; from -30 the health is first
        // raised to 1 and ends at 51, where plain addition would give 20.
        float before, after;
    } cases[] = {{-30, 51}, {20, 70}};
    for (const Case& c : cases) {
        player->Health.Current = c.before;
        manager->lastHelpTime = engine::Time::GameTime() - 61;
        // Called directly, without the dialog or a video, so only the healing itself is tested.
        heal->HelpAccepted();
        EXPECT_FLOAT_EQ(player->Health.Current, c.after);
    }
}

TEST_F(HelpOffers, TheCountdownAsksForTimeOnceUnderFiveSeconds) {
    auto* timer = GameObject::Create("QwestTimerManager")->AddComponent<QwestTimerManager>();
    timer->StartCountdown(20, nullptr);
    // Just above the limit of five seconds, so that a single fixed step takes the countdown below
    // it and brings up the question.
    timer->currentTimerValue = 5.01f;
    timer->FixedUpdate();
    ASSERT_TRUE(Asking());
    for (int i = 0; i < 10; ++i) timer->FixedUpdate();  // the dialog pauses the game; asked again meanwhile
    dialog->YesClick();
    const float fixed = engine::Time::FixedDeltaTime();
    // One step before the question and ten while it is open make eleven, and accepting adds five
    // seconds. With a step of 0.02 that is 5.01 - 0.22 + 5 = 9.79; a second question answered as
    // well would add too much.
    EXPECT_NEAR(timer->currentTimerValue, 5.01f - 11 * fixed + 5.0f, 1e-3f);
    for (int i = 0; i < 10; ++i) timer->FixedUpdate();
    EXPECT_FALSE(Asking()) << "the cool-down holds the next offer";
}

}  // namespace
