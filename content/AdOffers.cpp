#include "content/AdOffers.h"

#include "content/HudStyle.h"
#include "engine/core/Behaviour.h"
#include "engine/services/ServiceHub.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GameplayUtils.h"
#include "ui/RewardsManager.h"

namespace content {
using engine::GameObject;
using hud::Place;

namespace {

// Above the pause panel and the dialogs: a full-screen ad covers the whole game.
constexpr int kAdCoverOrder = 40;

constexpr const char* kRewardNote = "The reward comes when the video closes";
// An interstitial or app-open ad pays nothing: it only has to close.
constexpr const char* kPlainNote = "The game goes on when the ad closes";

// Shows its cover exactly while one of the networks has a full-screen ad on the screen.
class AdCover : public engine::Behaviour {
public:
    engine::Ref<GameObject> cover;
    engine::Ref<engine::Text> note;
    void Update() override {
        GameObject* shown = cover.Get();
        if (!shown) return;
        engine::services::ServiceHub& hub = engine::services::ServiceHub::Get();
        const bool on = hub.FirstNetwork().ShowingFullScreen() || hub.SecondNetwork().ShowingFullScreen();
        if (on) {
            const bool rewarded = hub.FirstNetwork().ShowingFullScreen(engine::services::AdUnitKind::Rewarded) ||
                                  hub.SecondNetwork().ShowingFullScreen(engine::services::AdUnitKind::Rewarded);
            const char* text = rewarded ? kRewardNote : kPlainNote;
            if (engine::Text* label = note.Get(); label && label->GetText() != text) label->SetText(text);
        }
        if (shown->ActiveSelf() != on) shown->SetActive(on);
        // A full-screen ad stands in front of the game, as on a phone, where the game does not run
        // behind it: a player watching a video for help is not shot meanwhile. A pause already on
        // (the pause panel's own ad) is left to its owner.
        if (on && !pausedHere_ && !GameplayUtils::OnPause()) {
            GameplayUtils::PauseGame();
            pausedHere_ = true;
        } else if (!on && pausedHere_) {
            pausedHere_ = false;
            if (GameplayUtils::OnPause()) GameplayUtils::ResumeGame();
        }
    }
    void OnDestroy() override {
        if (pausedHere_ && GameplayUtils::OnPause()) GameplayUtils::ResumeGame();
    }

private:
    bool pausedHere_ = false;
};

engine::Text* Caption(GameObject& parent, const char* name, engine::Vector2 position, engine::Vector2 size, const char* text, int fontSize) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, {0.5f, 0.5f}, position, size);
    auto* label = o->AddComponent<engine::Text>();
    label->SetText(text);
    hud::Readable(*label, fontSize);
    return label;
}

}  // namespace

void BuildAdOffers(GameObject& hud) {
    GameObject* offer = engine::CreateUIObject("GemsVideo", &hud.transform());
    // Beside the gems, ending where the top left column does.
    constexpr engine::Vector2 size{210, 56};
    Place(*offer, {0, 1}, {hud::kTopLeftReach - size.x, -86}, size);
    offer->AddComponent<engine::Image>()->SetColor({0.16f, 0.5f, 0.3f, 0.9f});
    auto* button = offer->AddComponent<engine::Button>();
    Caption(*offer, "Label", {0, 0}, size, "+100 VIDEO", 28);
    auto* rewards = offer->AddComponent<RewardsManager>();
    rewards->isGems = true;
    engine::Ref<RewardsManager> reward(rewards);
    button->OnClick().AddListener(*rewards, [reward] {
        if (reward) reward->GetReward();
    });

    GameObject* cover = engine::CreateUIObject("AdCover", &hud.transform());
    auto* rect = cover->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    cover->AddComponent<engine::Image>()->SetColor({0.04f, 0.04f, 0.06f, 1});
    auto* canvas = cover->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kAdCoverOrder);
    Caption(*cover, "Title", {0, 40}, {900, 90}, "ADVERTISEMENT", 64);
    engine::Text* note = Caption(*cover, "Note", {0, -50}, {900, 60}, kPlainNote, 32);
    cover->SetActive(false);
    auto* adCover = hud.AddComponent<AdCover>();
    adCover->cover.Reset(cover);
    adCover->note.Reset(note);
}

}  // namespace content
