/*
 * Builds the rating, connection, tracking, privacy and ad break screens as trees of UI objects and
 * ties them to the service components that run them. Each dialog begins as a layer with its own
 * sorting order, gets a veil with a card on it, and hands references to its parts to a component
 * such as RateUSManager or ATTDialog. Layout, wording and start state are decided here; clicks are
 * passed on through OnClick or through button references the component holds. The facade's dialogs
 * and the tracking dialog are built apart from the game scene's extras, which hang under the HUD.
 */
#include "content/AdsDialogs.h"

#include <string>

#include "content/HudStyle.h"
#include "content/SortedCanvas.h"
#include "content/MenuScenes.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "services/AdBreak.h"
#include "services/CrossPromotion.h"
#include "services/OneTimePanels.h"
#include "services/Quillora.h"
#include "services/RatingPrompts.h"
#include "services/SmallDialogs.h"

namespace content {
using engine::GameObject;
using hud::Place;

namespace {
// The other layers are placed relative to this one: no-internet 41, privacy 39, ad break 35,
// cross-promotion 34. Changing it moves them all together, while changing a single offset can swap
// which screen covers which.
constexpr int kDialogOrder = 40;  // over the HUD and its calendar, under a full-screen ad
constexpr engine::Color kCard{0.13f, 0.15f, 0.24f, 0.98f};
constexpr engine::Color kGold{0.98f, 0.76f, 0.16f, 1};
constexpr engine::Color kEmptyStar{0.25f, 0.27f, 0.32f, 1};

// Anchors at opposite corners of the parent and a zero size delta make the object exactly as large
// as its parent, whatever the screen size.
void Fill(GameObject& o) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
}

// A full-screen veil that takes the touches, with a card in the middle.
GameObject* Card(GameObject& parent, const char* name, engine::Vector2 size) {
    GameObject* panel = engine::CreateUIObject(name, &parent.transform());
    Fill(*panel);
    panel->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.65f});
    GameObject* card = engine::CreateUIObject("Card", &panel->transform());
    Place(*card, {0.5f, 0.5f}, {0, 0}, size);
    card->AddComponent<engine::Image>()->SetColor(kCard);
    // The veil is returned, not the card, so that switching the result off hides both. Callers
    // reach the card through CardOf().
    return panel;
}

// Relies on Card() having made the card the veil's first child: an object placed before it would
// be returned instead. Use it only on panels made by Card().
GameObject& CardOf(GameObject& panel) { return panel.transform().GetChild(0)->gameObject(); }

// Runs act on the owner at each click. The listener keeps a Ref and asks it again at click time,
// so a click after the owner has gone does nothing. act is copied into the listener and outlives
// the caller, so it must not capture locals by reference.
template <class T, class F>
void OnClick(engine::Button* button, T& owner, F act) {
    engine::Ref<T> o(&owner);
    button->OnClick().AddListener(owner, [o, act] {
        if (T* t = o.Get()) act(*t);
    });
}

// Five stars in a row; each empty star holds its filled one.
std::vector<engine::Ref<GameObject>> Stars(GameObject& card, float y, RateUSManager* rater) {
    std::vector<engine::Ref<GameObject>> filled;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        GameObject* star = engine::CreateUIObject(name, &card.transform());
        // The centres lie 130 apart around the middle: i = 0 gives (0 - 2) * 130 = -260 and i = 4
        // gives 260. With stars 110 wide that leaves gaps of 20 and a row 630 wide, which fits
        // both rating cards.
        Place(*star, {0.5f, 0.5f}, {(i - 2) * 130.0f, y}, {110, 110});
        star->AddComponent<engine::Image>()->SetColor(kEmptyStar);
        GameObject* gold = engine::CreateUIObject("Filled", &star->transform());
        Place(*gold, {0.5f, 0.5f}, {0, 0}, {92, 92});
        auto* image = gold->AddComponent<engine::Image>();
        image->SetColor(kGold);
        // The gold and the number lie on top of the star; as raycast targets they would catch the
        // touch meant for its button.
        image->SetRaycastTarget(false);
        hud::Label(*star, "Number", {0.5f, 0.5f}, {0, 0}, {110, 110}, std::to_string(i + 1).c_str(), 44)->SetRaycastTarget(false);
        // Only stars with a rater can be tapped: each gets a button and its number counted from 1,
        // so the third star carries 3. Without a rater the row is only a display.
        if (rater) {
            star->AddComponent<engine::Button>();
            auto* model = star->AddComponent<EmptyStarModel>();
            model->manager.Reset(rater);
            model->currentIndex = i + 1;
        }
        // The gold starts hidden. The list keeps the stars' order, so the gold of the star with
        // currentIndex 3 is at index 2.
        gold->SetActive(false);
        filled.emplace_back(gold);
    }
    return filled;
}

// Both rating cards live under one layer, and the layer and the cards all start switched off. Each
// card's component sits on its own veil rather than on the layer, so it goes on and off with that
// card, while the chooser on the layer holds references to both.
GameObject* RatingDialog(GameObject& facade) {
    GameObject* root = Layer("RateUs", &facade.transform(), kDialogOrder);
    Fill(*root);
    root->SetActive(false);
    auto* chooser = root->AddComponent<RateUsOrientationManager>();

    GameObject* one = Card(*root, "Type1", {980, 560});
    GameObject& card1 = CardOf(*one);
    // Switched off before its component is added, so the references below are filled in while the
    // veil is inactive.
    one->SetActive(false);
    auto* rater = one->AddComponent<RateUSManager>();
    hud::Label(card1, "Title", {0.5f, 1}, {0, -60}, {900, 70}, "Enjoying Open City?", 50);
    hud::Label(card1, "Ask", {0.5f, 1}, {0, -130}, {900, 50}, "Tap the stars to rate it", 32);
    rater->filledStars = Stars(card1, 10, rater);
    engine::Button* notNow = hud::ButtonWith(card1, "NotNow", {0.5f, 0}, {0, 70}, {360, 90}, "Not Now", hud::kAccent);
    rater->NotNowBtn.Reset(notNow);
    rater->NotNowButtonTxt.Reset(notNow->gameObject().GetComponentInChildren<engine::Text>(true));
    rater->CloseBtn.Reset(hud::ButtonWith(card1, "Close", {1, 1}, {-50, -50}, {70, 70}, "X"));
    // The whole layer, not just this card; the second card's component is given the same object.
    rater->parentObj.Reset(root);

    GameObject* two = Card(*root, "Type2", {980, 520});
    GameObject& card2 = CardOf(*two);
    two->SetActive(false);
    auto* reviewer = two->AddComponent<RateUSManagerType2>();
    hud::Label(card2, "Title", {0.5f, 1}, {0, -60}, {900, 70}, "Do you like Open City?", 50);
    hud::Label(card2, "Ask", {0.5f, 1}, {0, -130}, {900, 50}, "A review in the store helps us a lot", 32);
    // No rater is passed, so these stars cannot be tapped; the review button is the way to rate
    // here.
    reviewer->filledStars = Stars(card2, 10, nullptr);
    reviewer->ReviewButton.Reset(hud::ButtonWith(card2, "Review", {0.5f, 0}, {-200, 70}, {360, 90}, "Rate now", hud::kAccent));
    reviewer->NotNowBtn.Reset(hud::ButtonWith(card2, "NotNow", {0.5f, 0}, {200, 70}, {360, 90}, "Not Now"));
    reviewer->CloseBtn.Reset(hud::ButtonWith(card2, "Close", {1, 1}, {-50, -50}, {70, 70}, "X"));
    reviewer->parentObj.Reset(root);

    // One layout serves both orientations: the cards fit a portrait screen's width too.
    chooser->LandscapeDialogType1.Reset(one);
    chooser->PortraitDialogType1.Reset(one);
    chooser->LandscapeDialogType2.Reset(two);
    chooser->PortraitDialogType2.Reset(two);
    return root;
}

// Over the HUD and the pause panel, under a full-screen ad: the game waits for the consent.
void PrivacyPanel(GameObject& hud) {
    GameObject* root = Layer("Privacy", &hud.transform(), kDialogOrder - 1);
    Fill(*root);
    GameObject* panel = Card(*root, "Panel", {1100, 560});
    GameObject& card = CardOf(*panel);
    // The layer is left switched on, unlike the rating and connection layers. The controller gets
    // the group on the layer itself, which has the veil and the card beneath it.
    auto* group = root->AddComponent<engine::CanvasGroup>();
    auto* privacy = root->AddComponent<PrivacyViewController>();
    privacy->m_CanvasGroup.Reset(group);
    privacy->m_Link = MainMenu::kPrivacyUrl;  // the menu's Privacy button opens the same page
    privacy->m_AcceptSound = engine::AudioClip::Load("Audio/Collect");
    hud::Label(card, "Title", {0.5f, 1}, {0, -60}, {1000, 70}, "Privacy Policy", 52);
    hud::Label(card, "Text", {0.5f, 0.5f}, {0, 40}, {1000, 160},
               "We keep your progress on this device and count anonymous play events to make the game better.", 34);
    OnClick(hud::ButtonWith(card, "Read", {0.5f, 0}, {-220, 70}, {380, 90}, "Read the policy", {0.3f, 0.33f, 0.42f, 1}), *privacy,
            [](PrivacyViewController& p) { p.OpenLink(); });
    OnClick(hud::ButtonWith(card, "Confirm", {0.5f, 0}, {220, 70}, {380, 90}, "Accept", hud::kAccent), *privacy,
            [](PrivacyViewController& p) { p.Confirm(); });
}

// The two panels share one NoInternetDialog on the layer, so a button on either one reaches the
// same component. The layer and both panels start off, and the order is one above the rating
// dialog's, so this one covers it when both are open.
GameObject* ConnectionDialog(GameObject& facade) {
    GameObject* root = Layer("NoInternet", &facade.transform(), kDialogOrder + 1);
    Fill(*root);
    root->SetActive(false);
    auto* dialog = root->AddComponent<NoInternetDialog>();
    auto panel = [&](const char* name, engine::Vector2 size) {
        GameObject* p = Card(*root, name, size);
        GameObject& card = CardOf(*p);
        hud::Label(card, "Title", {0.5f, 1}, {0, -70}, {size.x - 60, 70}, "No Internet Connection", 50);
        hud::Label(card, "Text", {0.5f, 0.5f}, {0, 20}, {size.x - 60, 100}, "Connect to the internet, then retry.", 34);
        // The buttons are 300 wide and centred 170 to either side, so the pair spans 640 and fits
        // the narrower 760 panel too.
        OnClick(hud::ButtonWith(card, "Retry", {0.5f, 0}, {-170, 70}, {300, 90}, "Retry", hud::kAccent), *dialog,
                [](NoInternetDialog& d) { d.retry(); });
        OnClick(hud::ButtonWith(card, "Quit", {0.5f, 0}, {170, 70}, {300, 90}, "Quit", {0.4f, 0.16f, 0.16f, 1}), *dialog,
                [](NoInternetDialog& d) { d.quite(); });
        p->SetActive(false);
        return p;
    };
    dialog->landscape.Reset(panel("Landscape", {900, 440}));
    dialog->portrait.Reset(panel("Portrait", {760, 520}));
    return root;
}
}  // namespace

// The dialogs are built whether or not the object carries the facade component; only the two links
// at the end need it. As children of the facade's object they last as long as it does.
void BuildFacadeDialogs(GameObject& facadeObject) {
    Quillora* facade = facadeObject.GetComponent<Quillora>();
    GameObject* rating = RatingDialog(facadeObject);
    GameObject* connection = ConnectionDialog(facadeObject);
    if (!facade) return;
    facade->RateUsDialog.Reset(rating);
    facade->NoInternetDialog.Reset(connection);
}

// There are two ways through: with a kept answer the layer is switched off and the answer is
// passed on at once, with no panels built; otherwise both panels are built, and OK on either
// stores the answer that later starts will find.
void BuildTrackingDialog() {
    GameObject* root = Layer("ATTDialog", nullptr, kDialogOrder);
    Fill(*root);
    // A phone asks for tracking once and keeps the answer; the desktop prompt does the same, and
    // a later start hands the kept answer over without showing anything.
    if (engine::PlayerPrefs::HasKey(kTrackingAnswerKey)) {
        root->SetActive(false);
        // The component is needed even with nothing to show, because it is what receives the
        // answer. Its landscape and portrait references stay unset on this path.
        auto* answered = root->AddComponent<ATTDialog>();
        answered->AuthorizationTrackingReceived(engine::PlayerPrefs::GetInt(kTrackingAnswerKey));
        return;
    }
    auto* dialog = root->AddComponent<ATTDialog>();
    auto panel = [&](const char* name, engine::Vector2 size) {
        GameObject* p = Card(*root, name, size);
        GameObject& card = CardOf(*p);
        // The widths follow the panel: at 1000 the title gets 940 and the text 920, at 760 they
        // get 700 and 680.
        hud::Label(card, "Title", {0.5f, 1}, {0, -70}, {size.x - 60, 70}, "Your privacy", 50);
        hud::Label(card, "Text", {0.5f, 0.5f}, {0, 30}, {size.x - 80, 150},
                   "Open City shows ads. Allow it to use your activity\nso that the ads suit you?", 32);
        // The handler hides the layer as well as calling the dialog, so it holds a Ref of its own
        // and checks it last, after the calls that come before.
        engine::Ref<GameObject> self(root);
        OnClick(hud::ButtonWith(card, "OK", {0.5f, 0}, {0, 70}, {300, 90}, "OK", hud::kAccent), *dialog, [self](ATTDialog& d) {
            // The answer is stored before it is handed over, and the layer is hidden only at the
            // end, so both dialog calls are made before this handler switches it off.
            d.OKClicked();
            // The desktop has no system prompt of its own: the OK is the player's answer, "authorised".
            engine::PlayerPrefs::SetInt(kTrackingAnswerKey, 3);
            d.AuthorizationTrackingReceived(3);
            if (GameObject* r = self.Get()) r->SetActive(false);
        });
        p->SetActive(false);
        return p;
    };
    // Both panels are off when handed over while the layer stays on, so nothing is seen until one
    // of them is switched on.
    dialog->landscape.Reset(panel("Landscape", {1000, 480}));
    dialog->portrait.Reset(panel("Portrait", {760, 560}));
}

void BuildGameAdExtras(GameObject& hud) {
    GameObject* root = Layer("AdBreak", &hud.transform(), kDialogOrder - 5);
    Place(*root, {0.5f, 1}, {0, -190}, {460, 170});
    auto* adBreak = root->AddComponent<Adbreak>();
    // The countdown and the option below fill the same 460 by 170 box, and both start off.
    GameObject* countdown = engine::CreateUIObject("Countdown", &root->transform());
    Place(*countdown, {0.5f, 0.5f}, {0, 0}, {460, 170});
    auto* back = countdown->AddComponent<engine::Image>();
    back->SetColor({0.06f, 0.07f, 0.1f, 0.92f});
    // The panel, its title and its timer all let touches through, so the countdown does not block
    // what lies under it.
    back->SetRaycastTarget(false);
    hud::Label(*countdown, "Title", {0.5f, 1}, {0, -15}, {440, 50}, "AD BREAK IN", 36)->SetRaycastTarget(false);
    engine::Text* timer = hud::Label(*countdown, "Timer", {0.5f, 0}, {0, 15}, {440, 90}, "5s", 72);
    timer->SetRaycastTarget(false);
    timer->SetColor(kGold);
    countdown->SetActive(false);
    adBreak->timePanel.Reset(countdown);
    adBreak->timer.Reset(timer);

    GameObject* option = engine::CreateUIObject("Option", &root->transform());
    Place(*option, {0.5f, 0.5f}, {0, 0}, {460, 170});
    option->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 0.88f});
    adBreak->optnPanelTimer.Reset(hud::Label(*option, "Timer", {0, 0.5f}, {60, 0}, {120, 80}, "3s", 48));
    OnClick(hud::ButtonWith(*option, "Watch", {1, 0.5f}, {-130, 0}, {220, 90}, "Ad now", hud::kAccent), *adBreak,
            [](Adbreak& a) { a.ShowAd(); });
    option->SetActive(false);
    adBreak->optionPanel.Reset(option);

    // Sits on the ad break's layer, which is left on here, and not on one of its two panels, which
    // are switched off.
    auto* reminder = root->AddComponent<DailyNotification>();
    reminder->Hours = 24;
    reminder->MessageText = "The city is waiting for you. Come back and play!";
    // Its own object: the offer switches its object off when it has nothing to show.
    engine::CreateUIObject("RateGame", &hud.transform())->AddComponent<RateGameOffer>();
    PrivacyPanel(hud);

    GameObject* promo = Layer("CrossPromo", &hud.transform(), kDialogOrder - 6);
    Place(*promo, {0.5f, 1}, {0, 0}, {0, 130});
    promo->AddComponent<engine::Image>()->SetColor({0.1f, 0.16f, 0.3f, 0.95f});
    GameObject* icon = engine::CreateUIObject("Icon", &promo->transform());
    Place(*icon, {0, 0.5f}, {30, 0}, {100, 100});
    auto* banner = promo->AddComponent<CrossPromotionPanel>();
    banner->imageComponent.Reset(icon->AddComponent<engine::Image>());
    // Empty for now: the wording, like the icon's sprite, is given in the config below.
    banner->textComponent.Reset(hud::Label(*promo, "Text", {0.5f, 0.5f}, {0, 0}, {900, 80}, "", 40));
    OnClick(hud::ButtonWith(*promo, "Play", {1, 0.5f}, {-260, 0}, {220, 90}, "PLAY", hud::kAccent), *banner,
            [](CrossPromotionPanel& p) { p.GoToLink(); });
    OnClick(hud::ButtonWith(*promo, "Close", {1, 0.5f}, {-80, 0}, {90, 90}, "X"), *banner, [](CrossPromotionPanel& p) { p.HidePromo(); });
    // Filled in as a local and assigned whole, after the banner's image and text references are
    // set.
    CrossPromoConfig config;
    config.ShowPromo = true;
    config.GameIconSprite = engine::Sprite{"Gem", {}};
    config.PromotionText = "Try our new game: Open Racing!";
    config.PromoLink = "https://store.example.com/apps/details?id=city.open.racing";
    banner->config = config;
}

}  // namespace content
