/*
 * Shows a warning panel and swings its image's alpha between two limits while it is up. Awake
 * finds the image that Update needs; Activate and Deactivate touch the panel only when the state
 * changes.
 */
#include "ui/DangerIndicator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace Game::UI {

void DangerIndicator::Awake() {
    RegisterInstance();
    engine::GameObject* panel = Panel.Get();
    panelImage = panel ? panel->GetComponent<engine::Image>() : nullptr;
    if (!panelImage) engine::Log::Error("Set panel for danger indicator and check that panel have component 'Image'");
    // Starts hidden whatever the scene left shown.
    IsActive = true;
    // IsActive has to be true at this point, or Deactivate would return at its first check and
    // leave the panel as it was.
    Deactivate();
}

void DangerIndicator::Activate() {
    if (IsActive) return;
    IsActive = true;
    if (engine::GameObject* panel = Panel.Get()) panel->SetActive(true);
}

void DangerIndicator::Deactivate() {
    if (!IsActive) return;
    IsActive = false;
    if (engine::GameObject* panel = Panel.Get()) panel->SetActive(false);
}

void DangerIndicator::Update() {
    engine::Image* image = panelImage.Get();
    // A Duration of zero would divide by zero in the step below.
    if (!IsActive || !image || Duration <= 0) return;
    engine::Color color = image->GetColor();
    // With limits 0 and 1, a Duration of 2 and a frame of 0.02 s, alpha moves by 0.01.
    const float step = std::abs(MaxAlpha - MinAlpha) / Duration * engine::Time::DeltaTime();
    if (increase) {
        // The clamp lands exactly on the limit, which turns the direction round.
        color.a = std::min(MaxAlpha, color.a + step);
        if (color.a >= MaxAlpha) increase = false;
    } else {
        color.a = std::max(MinAlpha, color.a - step);
        if (color.a <= MinAlpha) increase = true;
    }
    image->SetColor(color);
}

}  // namespace Game::UI
