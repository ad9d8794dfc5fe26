// The store review flow, the game's star dialogs, the five-star box and the one-time offer.
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "framework/BaseProfile.h"
#include "services/RatingPrompts.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using engine::GameObject;

class RatingPromptsTest : public ads_test::AdsTest {
protected:
    // Counts since the facade was created. Tests with several cases therefore compare differences
    // or expect running totals.
    int Sent(const std::string& name) {
        int n = 0;
        for (const std::string& e : Quillora::Instance()->SentEvents()) n += e == name;
        return n;
    }
    GameObject& Dialog() { return *Quillora::Instance()->RateUsDialog.Get(); }
    GameObject& Element(const std::string& path) {
        engine::Transform* t = Dialog().transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    void Click(const std::string& path) { Element(path).GetComponent<engine::Button>()->OnClick().Invoke(); }
    // Opens the dialog of the given configured type in a landscape window.
    void Open(int type) {
        // The type is set before the dialog is activated, because the layout is chosen when it
        // opens. The frame afterwards lets that choice take effect.
        GooglePlayReviewManager::Instance()->ReviewDialogType = type;
        Dialog().SetActive(true);
        Frames(1);
    }
    // Stars are numbered from 1 in the object names. ActiveSelf reads each star's own switch, so
    // the count is valid even after the dialog around it has been closed.
    int FilledStars(const std::string& dialog) {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += Element(dialog + "/Card/Star" + std::to_string(i) + "/Filled").ActiveSelf();
        return n;
    }
};

// One button both declines and submits: without a star it closes the dialog and records nothing,
// with one it submits the rating. Four stars or more also raise the flag for the store review.
TEST_F(RatingPromptsTest, TheTypeOneDialogRatesByStarsAndSendsGoodRatingsToTheStore) {
    StartGame();
    struct Case {
        const char* name;
        int stars;  // 0: not-now without choosing
        bool rated, good;
    } cases[] = {
        {"not now before any star", 0, false, false},
        {"three stars", 3, true, false},
        {"four stars", 4, true, true},
        {"five stars", 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rated case leaves the value at 1, which would make the later check for 0 or 1
        // meaningless.
        Quillora::Instance()->setUserReviewValue(0);
        Open(1);
        ASSERT_TRUE(Element("Type1").ActiveSelf());
        EXPECT_FALSE(Element("Type2").ActiveSelf());
        // Stars chosen in the case before must not survive the reopening.
        EXPECT_EQ(FilledStars("Type1"), 0);
        const int rated = Sent("UserRatedInGame"), good = Sent("GoodRatingGiven"), bad = Sent("BadRatingGiven");
        if (c.stars) Click("Type1/Card/Star" + std::to_string(c.stars));
        EXPECT_EQ(FilledStars("Type1"), c.stars);
        EXPECT_EQ(Element("Type1/Card/NotNow/Label").GetComponent<engine::Text>()->GetText(), c.stars ? "Submit" : "Not Now");
        Click("Type1/Card/NotNow");
        EXPECT_FALSE(Dialog().ActiveSelf());
        EXPECT_EQ(Sent("UserRatedInGame") - rated, c.rated ? 1 : 0);
        EXPECT_EQ(Sent("GoodRatingGiven") - good, c.good ? 1 : 0);
        // A rating is either good or bad, never both: three stars count once as rated and once as
        // bad.
        EXPECT_EQ(Sent("BadRatingGiven") - bad, c.rated && !c.good ? 1 : 0);
        EXPECT_EQ(Quillora::Instance()->getUserReviewValue(), c.rated ? 1 : 0);
        EXPECT_EQ(Quillora::Instance()->flg_openGoogleReviewDialog, c.good);
        Frames(1);  // the facade takes the flag
        // Closing switches off only the dialog's root. Switching the layout off as well means the
        // next opening has to turn it on again by itself.
        Element("Type1").SetActive(false);
    }
}

TEST_F(RatingPromptsTest, AnyOtherTypeShowsTheSecondDialogWhoseReviewButtonGoesToTheStore) {
    StartGame();
    // Type 3 has no layout of its own and shows the second one, just as type 2 does.
    for (int type : {2, 3}) {
        SCOPED_TRACE(type);
        Open(type);
        EXPECT_TRUE(Element("Type2").ActiveSelf());
        EXPECT_FALSE(Element("Type1").ActiveSelf());
        Click("Type2/Card/NotNow");
        EXPECT_FALSE(Dialog().ActiveSelf());
        // The count runs on through the loop: one cancellation after type 2, two after type 3.
        EXPECT_EQ(Sent("UserCancelledRating"), type == 2 ? 1 : 2);
        Element("Type2").SetActive(false);
    }
    Open(2);
    Click("Type2/Card/Review");
    EXPECT_EQ(Sent("UserRatedInGame"), 1);
    EXPECT_EQ(Quillora::Instance()->getUserReviewValue(), 1);
    EXPECT_TRUE(Quillora::Instance()->flg_openGoogleReviewDialog);
    EXPECT_FALSE(Dialog().ActiveSelf());
    // Opened again, one click closes it once: no listener was added twice.
    Element("Type2").SetActive(false);
    Open(2);
    Click("Type2/Card/NotNow");
    // Two cancellations from the loop and one now make three. A listener added again on reopening
    // would have made it four.
    EXPECT_EQ(Sent("UserCancelledRating"), 3);
}

// Each successful load allows one launch, whether that launch ends well or not. Another review
// needs another loadData.
TEST_F(RatingPromptsTest, OneStoreReviewPerLoadedInformation) {
    Quillora& facade = StartGame();
    GooglePlayReviewManager& review = *GooglePlayReviewManager::Instance();
    EXPECT_FALSE(review.ShowRateUsDialog()) << "disabled by the shipped configuration";
    EXPECT_TRUE(engine::Log::Contains("Cannot Show inApp Review its Disabled."));
    review.EnableInAppReview = true;
    EXPECT_FALSE(review.ShowRateUsDialog()) << "nothing loaded yet";
    // Longer than the 15 s for which the resume ads are held, so the hold must have run out.
    Seconds(16);
    EXPECT_FALSE(facade.isOpenAdsPaused()) << "a review that cannot come holds the resume ads no longer than a shown one";
    review.loadData();
    // Loading finishes some time after loadData returns, so the information cannot be used in the
    // same frame.
    Seconds(1);
    ASSERT_TRUE(review.HasReviewInfo());
    EXPECT_TRUE(review.ShowRateUsDialog());
    EXPECT_TRUE(facade.isOpenAdsPaused());
    EXPECT_FALSE(review.ShowRateUsDialog()) << "the information went with the launch";
    Seconds(3);
    EXPECT_EQ(Sent("inAppReviewDialogShown"), 1);
    // Makes the launch fail, not the loading. ShowRateUsDialog below still returns true, as it
    // reports only that the launch began; the failure arrives later as an event.
    Hub().Store().Settings().reviewError = "ERROR_PLAY_STORE_NOT_FOUND";
    review.loadData();
    Seconds(1);
    EXPECT_TRUE(review.ShowRateUsDialog());
    Seconds(3);
    EXPECT_EQ(Sent("inAppReviewDialogFailed"), 1);
    EXPECT_FALSE(review.ShowRateUsDialog()) << "a failed launch uses the information up too";
    // Now the loading itself fails, which leaves no information behind and writes the error to the
    // log.
    Hub().Store().Settings().reviewInfoError = "ERROR_NETWORK";
    review.loadData();
    Seconds(1);
    EXPECT_TRUE(engine::Log::Contains("inAppReviewDialog Error While Loading.: ERROR_NETWORK"));
    EXPECT_FALSE(review.HasReviewInfo());
}

TEST_F(RatingPromptsTest, TheFiveStarBoxSendsHappyRatersToTheStoreAndOthersToTheMail) {
    StartGame();
    GameObject* box = GameObject::Create("RateSystem");
    // Kept inactive until the stars and sprites are assigned, so that the component does not start
    // without them.
    box->SetActive(false);
    auto* rate = box->AddComponent<RateSystem>();
    GameObject* stars = GameObject::Create("Stars");
    for (int i = 0; i < 5; ++i) {
        GameObject* star = GameObject::Create("S" + std::to_string(i));
        // The order of the children is the order of the stars: child 0 is the first star. After
        // starCliked(3), children 0 to 2 are on and child 3 is off.
        star->transform().SetParent(&stars->transform());
        star->AddComponent<engine::Image>();
    }
    rate->Stars.Reset(stars);
    rate->ClickedStar = engine::Sprite{"On", {}};
    rate->UnclickedStar = engine::Sprite{"Off", {}};
    box->SetActive(true);
    rate->starCliked(3);
    EXPECT_EQ(stars->transform().GetChild(2)->gameObject().GetComponent<engine::Image>()->GetSprite().name, "On");
    EXPECT_EQ(stars->transform().GetChild(3)->gameObject().GetComponent<engine::Image>()->GetSprite().name, "Off");
    rate->RateUsSubmit();
    // rfind from position 0 that returns 0 is a test for the beginning of the string. What follows
    // the escaped bar in the subject is not compared.
    EXPECT_EQ(engine::Application::LastOpenedURL().rfind("mailto:feedback@open-city.example.com?subject=Feedback%20%3AOpen%20City%7C", 0), 0u)
        << engine::Application::LastOpenedURL();
    // Four stars are the lowest rating that opens the store page instead of the mail.
    rate->starCliked(4);
    rate->RateUsSubmit();
    EXPECT_EQ(engine::Application::LastOpenedURL(), RateSystem::kStorePage);
    // A space becomes %20 and not a plus sign, and a real plus is escaped too, so the two stay
    // distinct in the mail subject.
    EXPECT_EQ(RateSystem::MyEscapeURL("a b+c"), "a%20b%2Bc");
}

// The offer comes once, from the 25th hour after the first game, and not after a rating.
TEST_F(RatingPromptsTest, TheOfferComesOnceAfterTwentyFourWholeHours) {
    StartGame();  // the first game: now
    struct Case {
        const char* name;
        double hours;  // more since the case before
        bool reviewed, shows;
    } cases[] = {
        {"24 whole hours", 24.5, false, false},
        {"25 hours, already reviewed", 1, true, false},
        {"26 hours", 0.5, false, true},
        {"once only", 4, false, false},
    };
    // The steps add up to 24.5, 25.5, 26 and 30 hours. 24.5 counts as 24 whole hours, which is not
    // yet enough. At 25.5 only the review prevents the offer, and that refusal does not use it up,
    // so it still comes at 26.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvanceWallClock(c.hours * 3600);
        // Clock and review value have to be set before the game scene loads, since the offer is
        // decided when that scene starts.
        Quillora::Instance()->setUserReviewValue(c.reviewed ? 1 : 0);
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
        EXPECT_EQ(Dialog().ActiveSelf(), c.shows);
        // Closed by hand so that the next row sees only a dialog opened by its own scene load.
        Dialog().SetActive(false);
    }
    // The profile keeps the fact that the offer was shown, which is why the last row stays empty
    // although enough hours have passed.
    EXPECT_TRUE(BaseProfile::ResolveValue<bool>(RateGameOffer::ShownKey, false));
}

}  // namespace
