/*
 * Passes icons, texts and a slider value to whichever UI elements are assigned, skipping the rest,
 * and shakes the boss bar's holder through a timer that SetSlider restarts and Update advances.
 */
#include "ui/MissionViews.h"

#include "engine/core/Time.h"

void MissionTextsView::SetIcon(const std::string& sprite) {
    if (m_Icon) m_Icon->SetSprite(sprite);
}
void MissionTextsView::SetTitle(const std::string& text) {
    if (m_TitleLabel) m_TitleLabel->SetText(text);
}
void MissionTextsView::SetDefinition(const std::string& text) {
    if (m_DefinitionLabel) m_DefinitionLabel->SetText(text);
}
void MissionTextsView::SetObjective(const std::string& text) {
    if (m_ObjectiveLabel) m_ObjectiveLabel->SetText(text);
}

void RewardView::SetIcon(const std::string& sprite) {
    if (m_Icon) m_Icon->SetSprite(sprite);
}
void RewardView::SetIcon(const std::string& sprite, const engine::Color& color) {
    SetIcon(sprite);
    if (m_Icon) m_Icon->SetColor(color);
}
void RewardView::SetLabel(const std::string& text) {
    if (m_Label) m_Label->SetText(text);
}

void BossView::SetIcon(const std::string& sprite) {
    if (m_Icon) m_Icon->SetSprite(sprite);
}
void BossView::SetLabel(const std::string& text) {
    if (m_Label) m_Label->SetText(text);
}
void BossView::SetSlider(float value) {
    if (m_Slider) m_Slider->SetValue(value);
    // A full bar does not shake; any value below 1 restarts the shake, even if unchanged.
    if (value < 1) m_TimerShake = 0;
}

void BossView::Update() {
    if (m_TimerShake >= 1 || !m_Holder) return;
    // The offset replaces the position instead of adding to it, so the shake cannot drift.
    m_Holder->SetLocalPosition(engine::Vector3{m_OffsetX.Evaluate(m_TimerShake), m_OffsetY.Evaluate(m_TimerShake), 0} * m_ShakePower);
    m_TimerShake += engine::Time::DeltaTime() * m_ShakeSpeed;
    // The last step puts the holder back at local zero, which must therefore be its resting place.
    if (m_TimerShake >= 1) m_Holder->SetLocalPosition(engine::Vector3::Zero());
}
