#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// One stat row of the upgrade screen: icon, name, progress and the raise button.
class StatItemView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Slider> m_ProgressBar;
    engine::Ref<engine::Text> m_NameLabel;
    engine::Ref<engine::Image> m_PlusBackground;
    engine::Ref<engine::Button> m_RaiseButton;

    // `sprite` is the sprite's name.
    void SetIcon(const std::string& sprite);
    void SetName(const std::string& text);
    // The progress bar runs from 0 to n.
    void SetMaxProgress(int n);
    void SetProgress(int n);
    void SetActivePlus(bool shown);
    void SetColorPlus(const engine::Color& color);
};
