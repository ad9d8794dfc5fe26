// Cross-promotion, the tracking and no-internet dialogs, and the game's remote defaults.
#include <fstream>
#include <map>
#include <string>

#include "content/AdsDialogs.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "services/CrossPromotion.h"
#include "services/SmallDialogs.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using engine::GameObject;
using State = CrossPromotionPanelState;

class CrossPromotionTest : public testing_support::WorldTest {
protected:
    // A configuration that passes every check. The tests take single parts away from it, so each
    // failure has a known cause.
    CrossPromoConfig Complete() {
        CrossPromoConfig c;
        c.ShowPromo = true;
        c.GameIconSprite = engine::Sprite{"Gem", {}};
        c.PromoLink = "https://store.example.com/other";
        return c;
    }
    // The configuration is assigned before the first frame because the panel checks it when it
    // starts. A missing one is passed as an empty optional. The height of 120 set here determines
    // the positions the panel slides between.
    CrossPromotionPanel& Banner(std::optional<CrossPromoConfig> config) {
        GameObject* o = engine::CreateUIObject("Promo");
        o->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 120});
        auto* banner = o->AddComponent<CrossPromotionPanel>();
        banner->config = std::move(config);
        Frames(1);
        return *banner;
    }
};

// The positions follow from the height: hidden at +60 and shown at -60, half of 120 to either side
// of the edge. One round takes 309 s: 300 hidden, 1 sliding in, 7 shown and 1 sliding out, so the
// second slide begins at 609 s.
TEST_F(CrossPromotionTest, TheBannerSlidesInEveryFiveMinutesOfRealTimeAndStaysSevenSeconds) {
    CrossPromotionPanel& b = Banner(Complete());
    EXPECT_FLOAT_EQ(b.hideYPos, 60);
    EXPECT_FLOAT_EQ(b.Y(), 60) << "above the top edge";
    EXPECT_EQ(b.gameObject().GetComponent<engine::RectTransform>()->SizeDelta().x, 0) << "the full width";
    engine::Time::SetTimeScale(0);  // a paused game: the banner runs on
    struct Step {
        float at;  // seconds since the start
        State state;
        float y;
    } steps[] = {
        {299.5f, State::IsHidden, 60},   {300.5f, State::IsGoingToShow, 0}, {301.5f, State::IsShown, -60},
        {307.9f, State::IsShown, -60},   {308.5f, State::IsGoingToHide, 0}, {309.5f, State::IsHidden, 60},
        {608.9f, State::IsHidden, 60},   {609.5f, State::IsGoingToShow, 0},
    };
    // Banner has already run one frame, which counts towards the time since the start.
    float now = 1.0f / 60;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Advances only by the difference to the previous step, since the times in the table are
        // absolute.
        Seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(b.currentState, s.state);
        // The slide covers 120 units in one second, which is 2 per frame at 60 frames per second,
        // so the tolerance of 15 allows about seven frames.
        EXPECT_NEAR(b.Y(), s.y, 15);  // each change of state lands on a frame: a few frames of drift
    }
    // The time scale is global, and a value of 0 would stop time for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(CrossPromotionTest, ATapOpensTheLinkAndDuringTheSlideOutDoesNotRestartIt) {
    CrossPromotionPanel& b = Banner(Complete());
    // Goes straight to the shown state, which sets its own timer to the full 7 s, instead of
    // waiting five minutes.
    b.SwitchState(State::IsShown);
    EXPECT_FLOAT_EQ(b.timer, 7);
    b.GoToLink();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://store.example.com/other");
    EXPECT_EQ(b.currentState, State::IsGoingToHide);
    // Half of the one-second slide, so a restarted timer would clearly differ from the remembered
    // one.
    Seconds(0.5f);
    const float left = b.timer;
    // Overwrites the last address; otherwise the check after the second tap would pass on the
    // result of the first.
    engine::Application::OpenURL("elsewhere");
    b.GoToLink();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://store.example.com/other") << "the link opens again";
    EXPECT_FLOAT_EQ(b.timer, left) << "the slide-out goes on";
}

TEST_F(CrossPromotionTest, AnIncompleteOrMissingConfigHidesTheBannerWithItsErrors) {
    CrossPromoConfig noIconNoLink = Complete();
    noIconNoLink.GameIconSprite.reset();
    noIconNoLink.PromoLink.clear();
    // The log counts errors from everything that ran before, so only the increase is compared. Two
    // missing parts give two errors: the check does not stop at the first.
    const int errors = engine::Log::Count(engine::LogLevel::Error);
    CrossPromotionPanel& b = Banner(noIconNoLink);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error) - errors, 2);
    EXPECT_TRUE(engine::Log::Contains("GameIconSprite is missing"));
    EXPECT_TRUE(engine::Log::Contains("PromoLink is missing"));
    EXPECT_FALSE(b.gameObject().ActiveSelf());
    CrossPromotionPanel& none = Banner(std::nullopt);
    EXPECT_TRUE(engine::Log::Contains("No config file"));
    EXPECT_FALSE(none.gameObject().ActiveSelf());
    CrossPromoConfig off = Complete();
    off.ShowPromo = false;
    // Here the configuration is complete, and the switch alone hides the banner.
    EXPECT_FALSE(Banner(off).gameObject().ActiveSelf());
}

class DialogsTest : public ads_test::AdsTest {};

TEST_F(DialogsTest, RetryHidesTheNoInternetDialogOnlyOnceTheNetworkIsBack) {
    Quillora& facade = StartGame();
    facade.EnableNoInternetCheck = true;
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    // False means there is no connection. The same call opens the dialog and slows the game to a
    // tenth of its speed.
    EXPECT_FALSE(facade.checkForNoInternetDialog());
    GameObject* dialog = facade.NoInternetDialog.Get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_TRUE(dialog->transform().Find("Landscape")->gameObject().ActiveSelf()) << "a landscape window";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    auto* no = dialog->GetComponent<NoInternetDialog>();
    const size_t toasts = Hub().Toasts().size();
    // Without a network, each press is answered with a toast and an event, and the dialog stays
    // open.
    no->retry();
    no->retry();
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_EQ(Hub().Toasts().size() - toasts, 2u) << "one toast per press";
    EXPECT_EQ(Hub().Toasts().back(), "Please Check Your Internet Connection Before Retrying.");
    int retries = 0;
    for (const std::string& e : facade.SentEvents()) retries += e == "RetryInternetCheck";
    EXPECT_EQ(retries, 2);
    // Retry reads the reachability at the moment of the press, so the change has to come first.
    // Success closes the dialog and gives back the normal time scale.
    engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalArea);
    no->retry();
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(DialogsTest, QuitSendsItsEventAndEndsTheGame) {
    Quillora& facade = StartGame();
    // Called directly, without opening the dialog: quitting depends only on the facade to record
    // the event.
    facade.NoInternetDialog->GetComponent<NoInternetDialog>()->quite();
    EXPECT_EQ(facade.SentEvents().back(), "AppQuitNoInternet");
    EXPECT_TRUE(engine::Application::QuitRequested());
    // The quit request is application-wide and would otherwise still be set for the tests that
    // follow.
    engine::Application::ResetQuit();
}

TEST_F(DialogsTest, TheTrackingAnswerStartsTheAnalyticsSideUnlessItIsTheUnknownStatus) {
    world().Scenes().LoadScene(content::kStartupScene);
    Frames(1);
    ATTDialog* dialog = engine::FindObjectOfType<ATTDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->landscape->ActiveSelf());
    EXPECT_FALSE(dialog->portrait->ActiveSelf());
    // Each start of the analytics side sends one CheckDependencies, so their number shows how
    // often it was started.
    auto checks = [&] {
        int n = 0;
        for (const auto& r : Hub().Analytics().Requests()) n += r == "CheckDependencies";
        return n;
    };
    Seconds(1);
    EXPECT_EQ(checks(), 1) << "the consent step started it";
    // 100 is the unknown status and starts nothing, so the count stays at 1. The answer 3, given
    // to the dialog below, does start the analytics side and raises it to 2.
    Quillora::Instance()->ATTStatusRecieved(100);
    Frames(2);
    EXPECT_EQ(checks(), 1);
    dialog->AuthorizationTrackingReceived(3);
    Frames(2);
    EXPECT_EQ(checks(), 2);
}

// The player answers the tracking question once: OK keeps the answer, and a later start hands it
// to the facade (which starts the analytics side on it) without showing the dialog again.
TEST_F(DialogsTest, TheTrackingQuestionIsAskedOnceAndItsAnswerKeptForLaterStarts) {
    auto checks = [&] {
        int n = 0;
        for (const auto& r : Hub().Analytics().Requests()) n += r == "CheckDependencies";
        return n;
    };
    world().Scenes().LoadScene(content::kStartupScene);
    Frames(1);
    GameObject* root = GameObject::Find("ATTDialog");
    ASSERT_NE(root, nullptr);
    engine::Transform* ok = root->transform().Find("Landscape/Card/OK");
    ASSERT_NE(ok, nullptr);
    ok->gameObject().GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(root->ActiveSelf());
    // The default of -1 tells a missing entry from a stored answer.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(content::kTrackingAnswerKey, -1), 3);
    Seconds(1);
    // Read after a full second so that the checks of the first start are included and cannot be
    // mistaken for those of the second.
    const int afterFirst = checks();

    // Loading the startup scene again plays the later start; the stored answer carries over.
    world().Scenes().LoadScene(content::kStartupScene);
    Frames(1);
    // The argument includes inactive objects in the search. It is needed because the dialog is
    // expected to exist but stay hidden.
    ATTDialog* dialog = engine::FindObjectOfType<ATTDialog>(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->gameObject().ActiveInHierarchy()) << "a later start asks nothing";
    Frames(2);
    EXPECT_GT(checks(), afterFirst) << "the kept answer reached the facade";
}

TEST_F(DialogsTest, TheDefaultsEchoTheFacadeButShowAdsAndTheRemoteValuesReachIt) {
    testing_support::TempDir dir;
    std::ofstream(dir.File("remote.json"))
        << R"({"SDKareAdsShow": false, "SDKEnableOpenAds": false, "SkipAdAbTesting_Brovik": false, "Brovik_showILikeAdsPanel": false})";
    // The remote file has to be in place before the game starts, because the facade takes over its
    // values during the start.
    Hub().Analytics().Settings().remoteConfigFile = dir.File("remote.json");
    Quillora& facade = StartGame();
    EXPECT_FALSE(facade.isAdsShow);
    EXPECT_FALSE(facade.EnableOpenAds);
    EXPECT_FALSE(facade.isSkipAdAbTesting);
    EXPECT_FALSE(facade.showILikeAdsPanel);
    std::map<std::string, std::string> defaults;
    facade.showILikeAdsPanel = false;
    // SDKareAdsShow is filled with true although the facade's value is false by now. The other
    // three named switches follow the facade.
    SetFirebaseDefaults::FillDefaults(defaults);
    const std::map<std::string, std::string> want = {
        {"SDKareAdsShow", "true"}, {"SDKEnableOpenAds", "false"}, {"SkipAdAbTesting_Brovik", "false"},
        {"Brovik_showILikeAdsPanel", "false"}, {"Var`", "1"}, {"Var1", "2"}, {"Var2", "3"}, {"Var3", "4"}};
    // Compares the whole map, so an extra key fails the test as much as a missing or different
    // one.
    EXPECT_EQ(defaults, want);
}

TEST_F(DialogsTest, TheSecondAnalyticsCallbackWaitsForTheRelayAndIsHandedOverOnce) {
    world().Scenes().LoadScene(content::kStartupScene);
    Frames(1);
    Quillora& facade = *Quillora::Instance();
    // Switched on before the callback is handed in and before the relay starts.
    facade.EnableByteBrew = true;
    int runs = 0;
    facade.setByteFuntionsForGameLogic([&] { ++runs; });
    Seconds(10);  // the menu release starts the relay, which fetches its remote configuration
    EXPECT_EQ(Active().Name(), content::kMenuScene);
    // Exactly one run: the callback waits until the relay is ready and is not called again in the
    // rest of the ten seconds.
    EXPECT_EQ(runs, 1);
}

}  // namespace
