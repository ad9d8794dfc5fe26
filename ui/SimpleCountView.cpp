/*
 * Polls the counter on a beat of unscaled time and eases one progress value, 0 to 1, that Apply
 * turns into the badge's alpha and offset.
 */
#include "ui/SimpleCountView.h"

#include <algorithm>

#include "engine/core/Time.h"

void SimpleCountView::OnEnable() {
    m_AnimaitonProgress = 0;
    lastUpdate = engine::Time::UnscaledTime() + (m_Counter ? m_Counter->UpdateDelay() : 0);
    visible = false;
    Apply();
}

void SimpleCountView::Update() {
    if (!m_Counter) return;  // a required setting of the scene
    if (engine::Time::UnscaledTime() > lastUpdate) {
        // Holds the time of the next poll; stepping from the old due time, not from now, keeps the
        // beat even when a frame runs late.
        lastUpdate += m_Counter->UpdateDelay();
        visible = m_Counter->NeedShow();
        if (engine::Text* label = m_CountLabel.Get()) label->SetText(m_Counter->GetValue());
    }
    const float step = m_AnimationSpeed * engine::Time::UnscaledDeltaTime();
    m_AnimaitonProgress = visible ? std::min(1.0f, m_AnimaitonProgress + step) : std::max(0.0f, m_AnimaitonProgress - step);
    Apply();
}

void SimpleCountView::Apply() {
    const float value = m_AlphaCurve.Evaluate(m_AnimaitonProgress);
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(value);
    if (engine::Transform* holder = m_ViewHolder.Get()) holder->SetLocalPosition(engine::Vector3((1 - value) * kSlide, 0, 0));
}
