/*
 * Passes values to the widgets of one stat row, and each setter does nothing when its widget
 * reference is empty, so a row may lack parts.
 */
#include "character/StatItemView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

void StatItemView::SetIcon(const std::string& sprite) {
    if (engine::Image* icon = m_Icon.Get()) icon->SetSprite(sprite);
}

void StatItemView::SetName(const std::string& text) {
    if (engine::Text* label = m_NameLabel.Get()) label->SetText(text);
}

void StatItemView::SetMaxProgress(int n) {
    if (engine::Slider* bar = m_ProgressBar.Get()) {
        // Both ends are set here, so a raw point count can go to SetProgress: 3 of 5 fills three
        // fifths.
        bar->SetMinValue(0);
        bar->SetMaxValue(static_cast<float>(n));
    }
}

void StatItemView::SetProgress(int n) {
    if (engine::Slider* bar = m_ProgressBar.Get()) bar->SetValue(static_cast<float>(n));
}

void StatItemView::SetActivePlus(bool shown) {
    // Switches the image's whole object, so anything hung under it goes too.
    if (engine::Image* plus = m_PlusBackground.Get()) plus->gameObject().SetActive(shown);
}

void StatItemView::SetColorPlus(const engine::Color& color) {
    if (engine::Image* plus = m_PlusBackground.Get()) plus->SetColor(color);
}
