#pragma once
#include "character/CharacterStatDisplay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

// A stat shown as a slider bar that blinks when the stat changes.
class StatBar : public CharacterStatDisplay {
public:
    bool DoSetColor = false;
    engine::Color BarColor = engine::Color::White();
    // The share of the slider a full stat fills.
    float fillAmountPercent = 1;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Slider> slider;
    bool DoBlink = true;
    engine::Ref<engine::Animator> BlinkingAnimator;
    engine::Ref<engine::Image> blinkingImage;
    bool delayedBlink = false;
    // The last fill fraction.
    float dx = 0;

    static constexpr const char* BlinkTrigger = "Blink";

    void Awake() override;
    void OnEnable() override;
    void UpdateDisplayValue() override;
    void OnChanged(float amount) override;

    // The slider on this object, looked up once; without one the bar logs and switches itself off.
    engine::Slider* Slider();
    void Blink(const engine::Color& color);
    void BlinkRed() { Blink({1, 0, 0, 1}); }
    void BlinkGreen() { Blink({0, 1, 0, 1}); }

private:
    bool sliderLookedUp = false;
};
