/*
 * Asks the player for a rating in several forms and routes the answer. The type-1 and type-2
 * dialogs subscribe to their buttons when enabled and let go when disabled, keeping listener slots
 * in which 0 means none. They record the player's answer through the Quillora facade and ask it
 * for the store review, type 1 only from four stars up. That review needs an earlier loadData,
 * whose reply passes through an inbox drained in Update and sets the flag that one launch uses up.
 * The five-star box works without the facade and opens a URL instead.
 */
#include "services/RatingPrompts.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/input/Screen.h"
#include "engine/services/ServiceHub.h"
#include "framework/BaseProfile.h"
#include "framework/TimeManager.h"
#include "services/AdsConfig.h"
#include "services/Quillora.h"

namespace {
engine::services::IStoreService& Store() { return engine::services::ServiceHub::Get().Store(); }

// A reference that yields no object is skipped, so a dialog with a panel left unset still works.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// Lights the first `count` stars and darkens the rest: with five stars and a count of 3, elements
// 0 to 2 go on and 3 and 4 go off. A count of 0 clears the row.
void ShowFilled(const std::vector<engine::Ref<engine::GameObject>>& stars, int count) {
    for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) < count);
}

template <class T>
int Listen(const engine::Ref<engine::Button>& button, T& owner, void (T::*act)()) {
    engine::Button* b = button.Get();
    if (!b) return 0;
    // The listener holds a reference and looks the owner up at each click, so a click that finds
    // no owner does nothing.
    engine::Ref<T> self(&owner);
    return b->OnClick().AddListener(owner, [self, act] {
        if (T* t = self.Get()) (t->*act)();
    });
}

// The slot is cleared even when the button is gone, so a second call removes nothing.
void Unlisten(const engine::Ref<engine::Button>& button, int& slot) {
    if (engine::Button* b = button.Get(); b && slot) b->OnClick().RemoveListener(slot);
    slot = 0;
}
}  // namespace

// ---- store review ----

void GooglePlayReviewManager::log(const std::string& text) { Quillora::log(text); }

void GooglePlayReviewManager::Awake() { RegisterInstance(); }

// Until Start has run this, EnableInAppReview keeps its default of false, and both loadData and
// ShowRateUsDialog refuse.
void GooglePlayReviewManager::ReadSettings() {
    const LaterManagerSettings& s = PlaceholderReader::Instance().later;
    EnableInAppReview = s.EnableInAppReview;
    ReviewDialogType = s.ReviewDialogType;
}

void GooglePlayReviewManager::loadData() {
    if (!EnableInAppReview) return log("Cannot Show inApp Review its Disabled.");
    // Set as soon as a load is requested, while reviewInfo_ waits for a reply without error.
    // ShowRateUsDialog needs both, so a call made before the reply arrives returns false.
    reviewManager_ = true;
    engine::Ref<GooglePlayReviewManager> self(this);
    Store().RequestReviewFlow(Relay<std::string>(inbox_, [self](std::string error) {
        GooglePlayReviewManager* m = self.Get();
        if (!m) return;
        if (!error.empty()) return log("inAppReviewDialog Error While Loading.: " + error);
        m->reviewInfo_ = true;
    }));
}

bool GooglePlayReviewManager::ShowRateUsDialog() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        return false;
    }
    Quillora* facade = Quillora::Instance();
    // From here each path out must release this pause, the refused one as well as the launched
    // one.
    if (facade) facade->pauseOpenAdsTemporarily();
    if (!reviewManager_ || !reviewInfo_) {
        log("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has Failed or Shown once.");
        // No review comes, so the pause just set gets its release: it would hold the resume ads for good.
        if (facade) facade->enableOpenAdsWhichWereTemporarilyPaused();
        return false;
    }
    // The result is not known here: a store error reaches only the handler in Launch, after this
    // method has returned true.
    Launch();
    if (facade) facade->enableOpenAdsWhichWereTemporarilyPaused();
    return true;
}

void GooglePlayReviewManager::Launch() {
    log("inAppReviewDialog: Tyring to launch Review Dialog.");
    reviewInfo_ = false;  // one launch per load, whatever its outcome
    Store().LaunchReviewFlow(Relay<std::string>(inbox_, [](std::string error) {
        // An empty error text means success; the two outcomes log different events.
        if (!error.empty()) {
            log("inAppReviewDialog Error While Showing..: " + error);
            Quillora::logEvent("inAppReviewDialogFailed");
            return;
        }
        log("inAppReviewDialog Showing");
        if (Quillora* facade = Quillora::Instance()) {
            facade->pauseOpenAdsTemporarily();
            facade->enableOpenAdsWhichWereTemporarilyPaused();
        }
        Quillora::logEvent("inAppReviewDialogShown");
    }));
}

// ---- the game's star dialogs ----

void RateUsOrientationManager::OnEnable() {
    // A square screen counts as landscape, since only a height strictly above the width makes
    // portrait.
    const bool portrait = engine::Screen::Height() > engine::Screen::Width();
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
    // With no review manager in the scene the choice falls to type 2, as it does for a configured
    // value other than 1.
    const bool type1 = review && review->ReviewDialogType == 1;
    const engine::Ref<engine::GameObject>& chosen = type1 ? (portrait ? PortraitDialogType1 : LandscapeDialogType1)
                                                          : (portrait ? PortraitDialogType2 : LandscapeDialogType2);
    Show(chosen, true);
}

void RateUSManager::OnEnable() {
    ShowFilled(filledStars, 0);
    mIndex = 0;
    closeSlot_ = Listen(CloseBtn, *this, &RateUSManager::closePanel);
    notNowSlot_ = Listen(NotNowBtn, *this, &RateUSManager::closeButtonPressed);
    // The label is also the dialog's state: closeButtonPressed reads it to tell a dismissal from a
    // submission, so it must be reset at each opening.
    if (engine::Text* t = NotNowButtonTxt.Get()) t->SetText("Not Now");
}

// Both buttons let go, so opening the dialog again does not close it twice per click.
void RateUSManager::OnDisable() {
    Unlisten(CloseBtn, closeSlot_);
    Unlisten(NotNowBtn, notNowSlot_);
}

// `index` is the number of stars, counted from 1, so 3 lights elements 0 to 2. From this click on,
// the dismiss button submits.
void RateUSManager::onRateClicked(int index) {
    mIndex = index;
    ShowFilled(filledStars, index);
    if (engine::Text* t = NotNowButtonTxt.Get()) t->SetText("Submit");
}

void RateUSManager::closePanel() {
    gameObject().SetActive(false);
    Show(parentObj, false);
}

void RateUSManager::closeButtonPressed() {
    // "Submit" appears only after a star click, so mIndex holds that click's rating whenever this
    // is true. The text must match the one set in onRateClicked exactly.
    const bool submitted = NotNowButtonTxt && NotNowButtonTxt->GetText() == "Submit";
    closePanel();
    if (!submitted) return;
    Quillora::logEvent("UserRatedInGame");
    Quillora* facade = Quillora::Instance();
    // Stored for low ratings too; RateGameOffer then finds a value other than 0 and makes no
    // further offer.
    if (facade) facade->setUserReviewValue(1);
    // A rating of 4 asks for the store review, while 3 only logs the bad-rating event.
    if (mIndex >= 4) {
        if (facade) facade->openReviewDialogByGoogle();
        Quillora::logEvent("GoodRatingGiven");
    } else {
        Quillora::logEvent("BadRatingGiven");
    }
}

void EmptyStarModel::OnEnable() {
    auto* button = gameObject().GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<EmptyStarModel> self(this);
    slot_ = button->OnClick().AddListener(*this, [self] {
        if (self) self->onRateClicked();
    });
}

void EmptyStarModel::OnDisable() {
    // The button is looked up afresh here, and a slot of 0 means OnEnable added no listener, so
    // nothing is removed.
    if (auto* button = gameObject().GetComponent<engine::Button>(); button && slot_) button->OnClick().RemoveListener(slot_);
    slot_ = 0;
}

void EmptyStarModel::onRateClicked() {
    if (RateUSManager* m = manager.Get()) m->onRateClicked(currentIndex);
}

void RateUSManagerType2::OnEnable() {
    ShowFilled(filledStars, 0);
    slots_[0] = Listen(CloseBtn, *this, &RateUSManagerType2::closePanel);
    // Close and Not Now share one handler, so both are logged as a cancelled rating.
    slots_[1] = Listen(NotNowBtn, *this, &RateUSManagerType2::closePanel);
    slots_[2] = Listen(ReviewButton, *this, &RateUSManagerType2::onReviewClicked);
}

void RateUSManagerType2::OnDisable() {
    Unlisten(CloseBtn, slots_[0]);
    Unlisten(NotNowBtn, slots_[1]);
    Unlisten(ReviewButton, slots_[2]);
}

void RateUSManagerType2::onReviewClicked() {
    Quillora::logEvent("UserRatedInGame");
    if (Quillora* facade = Quillora::Instance()) {
        facade->setUserReviewValue(1);
        facade->openReviewDialogByGoogle();
    }
    // The closing steps are repeated here because closePanel would also log UserCancelledRating
    // for a player who chose to review.
    gameObject().SetActive(false);
    Show(parentObj, false);
}

void RateUSManagerType2::closePanel() {
    gameObject().SetActive(false);
    Show(parentObj, false);
    Quillora::logEvent("UserCancelledRating");
}

// ---- the five-star box ----

void RateSystem::OnEnable() {
    starsRated = 0;
    ShowStars(0);
    if (engine::Text* t = contentText.Get()) t->SetText(std::string("<b>Enjoying ") + kProductName + "?</b>");
}

void RateSystem::ShowStars(int clicked) {
    engine::GameObject* stars = Stars.Get();
    if (!stars) return;
    // Stops at five or at the number of children, whichever is smaller; a child without an Image
    // is passed over.
    for (int i = 0; i < 5 && i < stars->transform().ChildCount(); ++i)
        if (auto* image = stars->transform().GetChild(i)->gameObject().GetComponent<engine::Image>())
            image->SetSprite(i < clicked ? ClickedStar : UnclickedStar);
}

void RateSystem::starCliked(int index) {
    Show(SubmitButton, true);
    starsRated = index;
    ShowStars(index);
}

void RateSystem::RateUsSubmit() {
    Show(RateUsBox, false);
    Show(ThanksBox, true);
    // Three stars or fewer go to the feedback mail, four or more to the store page.
    if (starsRated < 4) SendMail();
    else engine::Application::OpenURL(kStorePage);
}

std::string RateSystem::MyEscapeURL(const std::string& text) {
    std::string out;
    // The byte must be unsigned: isalnum is undefined for negative values, and a sign-extended one
    // would print more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            // Room for the percent sign, two digits and the closing zero; '|' becomes %7C.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    std::string spaced;
    // A plus sign in the input is already %2B by now, so each '+' left stands for a space. Mail
    // links take '+' literally, hence %20: "a b|c" passes through "a+b%7Cc" to "a%20b%7Cc".
    for (char c : out) spaced += c == '+' ? std::string("%20") : std::string(1, c);
    return spaced;
}

void RateSystem::SendMail() {
    // The whole subject is escaped, so no character in it can end the field and start another in
    // the link.
    const std::string subject =
        MyEscapeURL(std::string("Feedback :") + kProductName + "|" + kApplicationId + "|" + engine::Application::Platform());
    const std::string body = MyEscapeURL("");
    engine::Application::OpenURL(std::string("mailto:") + kFeedbackAddress + "?subject=" + subject + "&body=" + body);
}

// ---- the one-time offer ----

void RateGameOffer::Start() {
    Quillora* facade = Quillora::Instance();
    engine::GameObject* dialog = facade ? facade->RateUsDialog.Get() : nullptr;
    // A missing facade leaves `dialog` null, and the test stops there before `facade` is used.
    // Nothing is stored on this path, so the offer is not spent.
    if (!dialog || facade->getUserReviewValue() != 0) {
        gameObject().SetActive(false);
        return;
    }
    RateGamePanel::Start();
    // The base class applies the time and once-only rule; an inactive panel afterwards means it
    // declined, and the offer must not be stored.
    if (!gameObject().ActiveSelf()) return;
    BaseProfile::StoreValue(true, ShownKey);
    dialog->SetActive(true);
}
