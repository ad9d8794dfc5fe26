/*
 * Shows a stat as a slider's fill and plays a blink on change, putting the blink off while the bar
 * is inactive. Awake finds the images and animator that later calls use and logs what is missing.
 * Blink either triggers the animator or sets delayedBlink, which OnEnable picks up.
 */
#include "character/StatBar.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

void StatBar::Awake() {
    if (DoSetColor) {
        engine::Slider* bar = Slider();
        engine::RectTransform* fillRect = bar ? bar->FillRect() : nullptr;
        if (!fillRect) {
            engine::Log::Error("Can't set the color because fillRect is null");
        } else if (engine::Image* image = fillRect->GetComponent<engine::Image>()) {
            fillImage = image;
            image->SetColor(BarColor);
        } else {
            engine::Log::Error("Can't set the color because can't find Image");
        }
    }
    if (!BlinkingAnimator) {
        BlinkingAnimator = GetComponentInChildren<engine::Animator>(true);
        if (!BlinkingAnimator) engine::Log::Error("Can't find blinkingAnimator");
    }
    if (BlinkingAnimator && !blinkingImage) {
        blinkingImage = BlinkingAnimator->GetComponent<engine::Image>();
        if (!blinkingImage) engine::Log::Error("Can't find blinkingImage");
    }
    CharacterStatDisplay::Awake();
}

void StatBar::OnEnable() {
    CharacterStatDisplay::OnEnable();
    if (!delayedBlink) return;
    // Cleared before the call, because Blink sets it again if the bar still cannot play.
    delayedBlink = false;
    if (engine::Image* image = blinkingImage.Get()) Blink(image->GetColor());
}

engine::Slider* StatBar::Slider() {
    if (!sliderLookedUp) {
        // Set before the search, so a missing slider is logged once and not on every update.
        sliderLookedUp = true;
        if (!slider) slider = GetComponent<engine::Slider>();
        if (!slider) {
            engine::Log::Error("Can't find Slider");
            SetEnabled(false);
        }
    }
    return slider.Get();
}

void StatBar::UpdateDisplayValue() {
    // A max of zero reads as empty. With current 50, max 200 and fillAmountPercent 0.8, dx is 0.25
    // and the slider gets 0.2.
    dx = max != 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
    if (engine::Slider* bar = Slider()) bar->SetValue(fillAmountPercent * dx);
}

void StatBar::OnChanged(float /*amount*/) {
    if (DoBlink) Blink(BarColor);
}

void StatBar::Blink(const engine::Color& color) {
    engine::Animator* animator = BlinkingAnimator.Get();
    engine::Image* image = blinkingImage.Get();
    if (!animator || !image) return;
    // The image keeps this colour, so OnEnable can read it back for a delayed blink.
    if (DoSetColor) image->SetColor({color.r, color.g, color.b, 0});
    if (IsActiveAndEnabled()) animator->SetTrigger(BlinkTrigger);
    else delayedBlink = true;
}
