/*
 * Runs the promotion banner as a timed cycle: hidden, sliding in, shown, sliding out, hidden
 * again. Start measures the banner, works out its two resting heights, checks the configuration
 * and begins the first hidden wait. Update then counts the timer down, moves to the next state
 * when it runs out and places the banner from the state and the share of its time that has passed.
 */
#include "services/CrossPromotion.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

// Goes through all three parts without an early return, so a single run logs everything that is
// missing.
bool CrossPromoConfig::CheckConfigCompleteness() const {
    bool complete = true;
    if (!GameIconSprite) complete = false, engine::Log::Error("GameIconSprite is missing");
    if (PromotionText.empty()) complete = false, engine::Log::Error("PromotionText is missing");
    if (PromoLink.empty()) complete = false, engine::Log::Error("PromoLink is missing");
    return complete;
}

void ExternalLinkFullscreen::Click() const { engine::Application::OpenURL(ExternalLink); }

void CrossPromotionPanel::Start() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Error("Can't find RectTransform");
        gameObject().SetActive(false);
        return;
    }
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchors({0, 1}, {1, 1});
    // With a centred pivot, half the height separates the centre from the top edge. A banner 100
    // high gets hideYPos 50, just above the edge, and showYPos -50, just below it.
    hideYPos = rect->SizeDelta().y / 2;
    rect->SetSizeDelta({0, rect->SizeDelta().y});
    rectPos = {0, hideYPos, 0};
    showYPos = -hideYPos;
    // Placed from the top edge it hangs on, so hidden means just above the screen.
    rect->SetAnchoredPosition({0, hideYPos});
    if (!config) {
        engine::Log::Error("No config file");
        gameObject().SetActive(false);
        return;
    }
    if (!config->ShowPromo || !config->CheckConfigCompleteness()) {
        gameObject().SetActive(false);
        return;
    }
    showPromo = config->ShowPromo;
    durabilityOfPromo = config->DurabilityOfPromo;
    frequencyOfPromo = config->FrequencyOfPromoInMinutes * 60;
    // The cycle opens with a full hidden wait, so the banner does not slide in right at the start.
    if (currentState != CrossPromotionPanelState::IsHidden) Begin(CrossPromotionPanelState::IsHidden, frequencyOfPromo);
    promoLink = config->PromoLink;
    // The icon can be dereferenced because CheckConfigCompleteness has already refused a
    // configuration without one.
    if (engine::Image* image = imageComponent.Get()) image->SetSprite(*config->GameIconSprite);
    if (engine::Text* text = textComponent.Get()) text->SetText(config->PromotionText);
}

// Sets the timer and the full duration together; Update divides one by the other to get the
// progress.
void CrossPromotionPanel::Begin(CrossPromotionPanelState state, float seconds) {
    currentState = state;
    timer = currentStateFullDuration = seconds;
}

void CrossPromotionPanel::Update() {
    timer -= engine::Time::UnscaledDeltaTime();
    if (timer <= 0) {
        switch (currentState) {
            case CrossPromotionPanelState::IsHidden: Begin(CrossPromotionPanelState::IsGoingToShow, animationDuration); break;
            case CrossPromotionPanelState::IsGoingToShow: Begin(CrossPromotionPanelState::IsShown, durabilityOfPromo); break;
            case CrossPromotionPanelState::IsShown: Begin(CrossPromotionPanelState::IsGoingToHide, animationDuration); break;
            case CrossPromotionPanelState::IsGoingToHide: Begin(CrossPromotionPanelState::IsHidden, frequencyOfPromo); break;
            case CrossPromotionPanelState::None: break;
        }
    }
    // Progress through the state, 0 to 1. With 0.25 s left of 1 s it is 0.75, so a banner sliding
    // in from 50 to -50 stands at -25. A zero duration counts as finished, which avoids dividing
    // by zero.
    const float p = currentStateFullDuration > 0 ? std::clamp(1 - timer / currentStateFullDuration, 0.0f, 1.0f) : 1.0f;
    float y = hideYPos;
    if (currentState == CrossPromotionPanelState::IsGoingToHide) y = showYPos + p * (hideYPos - showYPos);
    else if (currentState == CrossPromotionPanelState::IsShown) y = showYPos;
    else if (currentState == CrossPromotionPanelState::IsGoingToShow) y = hideYPos + p * (showYPos - hideYPos);
    rectPos.y = y;
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({rectPos.x, y});
}

void CrossPromotionPanel::GoToLink() {
    engine::Application::OpenURL(promoLink);
    HidePromo();
}

void CrossPromotionPanel::HidePromo() {
    // A second call during the slide out is ignored; otherwise the banner would jump back and
    // start the slide again.
    if (currentState != CrossPromotionPanelState::IsGoingToHide) Begin(CrossPromotionPanelState::IsGoingToHide, animationDuration);
}

// Asking for the current state leaves its timer running. None has no duration of its own, so it
// keeps the time that was left.
void CrossPromotionPanel::SwitchState(CrossPromotionPanelState state) {
    if (state == currentState) return;
    switch (state) {
        case CrossPromotionPanelState::IsHidden: timer = frequencyOfPromo; break;
        case CrossPromotionPanelState::IsShown: timer = durabilityOfPromo; break;
        case CrossPromotionPanelState::IsGoingToShow:
        case CrossPromotionPanelState::IsGoingToHide: timer = animationDuration; break;
        case CrossPromotionPanelState::None: break;
    }
    currentStateFullDuration = timer;
    currentState = state;
}
