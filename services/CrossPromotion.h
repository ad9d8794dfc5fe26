#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

// Another game of ours: its icon, text, link, how long the banner stays and how often it comes.
struct CrossPromoConfig {
    bool ShowPromo = false;
    std::optional<engine::Sprite> GameIconSprite;
    std::string PromotionText = "Try our new game";
    float DurabilityOfPromo = 7;
    float FrequencyOfPromoInMinutes = 5;
    std::string PromoLink;

    // Logs each missing part (icon, text, link); true only with all three.
    bool CheckConfigCompleteness() const;
};

enum class CrossPromotionPanelState { None = -1, IsHidden = 0, IsGoingToShow = 1, IsShown = 2, IsGoingToHide = 3 };

// The banner that slides in from the top edge every few minutes of real time (it runs on while
// the game is paused), stays a few seconds and opens the promoted game's link when tapped.
class CrossPromotionPanel : public engine::Behaviour {
public:
    engine::Ref<engine::Image> imageComponent;
    engine::Ref<engine::Text> textComponent;
    std::optional<CrossPromoConfig> config;
    float animationDuration = 1;
    bool showPromo = false;
    float durabilityOfPromo = 7, frequencyOfPromo = 300;
    std::string promoLink;
    float timer = 0, currentStateFullDuration = 0;
    CrossPromotionPanelState currentState = CrossPromotionPanelState::None;
    engine::Vector3 rectPos;
    float hideYPos = 0, showYPos = 0;

    void GoToLink();
    void HidePromo();
    void SwitchState(CrossPromotionPanelState state);
    // Where the banner stands from the top edge: hideYPos hidden above it, showYPos fully shown.
    float Y() const { return rectPos.y; }

    void Start() override;
    void Update() override;

private:
    void Begin(CrossPromotionPanelState state, float seconds);
};

// A link opened on a click; nothing else refers to it.
struct ExternalLinkFullscreen {
    std::string ExternalLink;
    void Click() const;
};
