#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "services/Inbox.h"
#include "services/OneTimePanels.h"

// The store's in-app review: the review information is loaded ahead (at the ads side's start)
// and used up by one launch, so a second launch needs a new load.
class GooglePlayReviewManager
    : public engine::Behaviour,
      public engine::SceneInstance<GooglePlayReviewManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    bool EnableInAppReview = false;
    int ReviewDialogType = 2;

    void loadData();
    // The facade's review flag: true when the launch starts.
    bool ShowRateUsDialog();
    static void log(const std::string& text);
    bool HasReviewInfo() const { return reviewInfo_; }
    // From the placement configuration.
    void ReadSettings();

    void Awake() override;
    void Start() override { ReadSettings(); }
    void Update() override { inbox_->Drain(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    void Launch();
    bool reviewManager_ = false, reviewInfo_ = false;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

// Shows the one star dialog that fits: the configured type (1, else 2) in the screen's
// orientation (taller than wide: portrait).
class RateUsOrientationManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> LandscapeDialogType1, PortraitDialogType1, LandscapeDialogType2, PortraitDialogType2;
    void OnEnable() override;
};

// The game's star dialog, type 1: stars, then Submit; four or five stars go on to the store review.
class RateUSManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> filledStars;
    engine::Ref<engine::Text> NotNowButtonTxt;
    engine::Ref<engine::Button> NotNowBtn, CloseBtn;
    engine::Ref<engine::GameObject> parentObj;
    int mIndex = 0;

    void onRateClicked(int index);
    void closePanel();
    void closeButtonPressed();
    void OnEnable() override;
    void OnDisable() override;

private:
    int closeSlot_ = 0, notNowSlot_ = 0;
};

// One empty star of the type-1 dialog (`currentIndex` from 1).
class EmptyStarModel : public engine::Behaviour {
public:
    engine::Ref<RateUSManager> manager;
    int currentIndex = 1;
    void onRateClicked();
    void OnEnable() override;
    void OnDisable() override;

private:
    int slot_ = 0;
};

// The star dialog, type 2: one review button that goes straight to the store review.
class RateUSManagerType2 : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> filledStars;
    engine::Ref<engine::Button> NotNowBtn, ReviewButton, CloseBtn;
    engine::Ref<engine::GameObject> parentObj;

    void onReviewClicked();
    void closePanel();
    void OnEnable() override;
    void OnDisable() override;

private:
    int slots_[3] = {};
};

// The older five-star box: four or five stars open the store page, fewer the feedback mail.
class RateSystem : public engine::Behaviour {
public:
    static constexpr const char* kStorePage = "https://store.example.com/apps/details?id=city.open.game";
    static constexpr const char* kFeedbackAddress = "feedback@open-city.example.com";
    static constexpr const char* kProductName = "Open City";
    static constexpr const char* kApplicationId = "city.open.game";

    engine::Sprite ClickedStar, UnclickedStar;
    engine::Ref<engine::Text> contentText;
    int starsRated = 0;
    engine::Ref<engine::GameObject> Stars, RateUsBox, ThanksBox, SubmitButton;

    void starCliked(int index);
    void RateUsSubmit();
    void SendMail();
    static std::string MyEscapeURL(const std::string& text);
    void OnEnable() override;

private:
    void ShowStars(int clicked);
};

// The game scene's one-time rating panel with the star dialog as its face: when the panel's rule
// offers it (more than `hoursAfterWhichShowPanel` whole hours since the first game, not offered
// before) and the player has not rated yet, the star dialog opens. The offer is stored as made
// when it opens, since the dialog's own buttons close it.
class RateGameOffer : public RateGamePanel {
public:
    void Start() override;
};
