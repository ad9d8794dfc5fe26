/*
 * Turns a held press into repeated clicks: pointer down stores the event, Update clicks while it
 * is kept, and pointer up clears it.
 */
#include "ui/PressButtons.h"

#include "engine/core/Time.h"

namespace Game::UI {

void ButtonRepeat::Awake() {
    if (!m_button) m_button.Reset(GetComponent<engine::Button>());
}

void ButtonRepeat::OnPointerDown(engine::PointerEventData& eventData) {
    m_lastTrigger = engine::Time::RealtimeSinceStartup();
    repeatActivetime = 0;
    m_pointerData = eventData;
}

void ButtonRepeat::OnPointerUp(engine::PointerEventData&) {
    m_lastTrigger = 0;
    repeatActivetime = 0;
    m_pointerData.reset();
}

void ButtonRepeat::Update() {
    if (!m_pointerData) return;
    const float now = engine::Time::RealtimeSinceStartup();
    if (now - m_lastTrigger < m_repeatDelay) return;
    // Backdated so the same delay test times the repeats: with delay 1 and interval 0.5, the next
    // click is due 0.5 seconds later.
    m_lastTrigger = now - (m_repeatDelay - m_RepeatRetriggerIntervalCurve.Evaluate(repeatActivetime));
    if (engine::Button* button = m_button.Get()) button->Click();
    repeatActivetime += engine::Time::UnscaledDeltaTime();
}

}  // namespace Game::UI
