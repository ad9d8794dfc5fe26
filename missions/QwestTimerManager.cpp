/*
 * Runs one countdown at a time for a timed quest. StartCountdown sets the time and quest,
 * FixedUpdate takes off each fixed step and refreshes the text, and at zero the countdown is
 * closed and the quest reported as failed. A canceled quest ends it early through the same
 * EndCountdown.
 */
#include "missions/QwestTimerManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "framework/RadioManager.h"
#include "missions/GameEventManager.h"
#include "missions/HelpfullAdsManager.h"
#include "missions/QuestServices.h"

void QwestTimerManager::StartCountdown(float timerValue, Qwest* qwest) {
    currentTimerValue = maxTimerValue = timerValue;
    countdown = true;
    currentQwest = qwest;
    displayedMin = displayedSec = -1;  // the first refresh always writes the text
    UpdateDisplayedTime();
    // The timer track plays over the countdown; the radio waits for it.
    if (BackgroundMusic* music = BackgroundMusic::instance()) music->PlayTimeQuestClip();
}

void QwestTimerManager::FixedUpdate() {
    if (!countdown) return;
    // A countdown started at zero or below skips this block and fails on its first step.
    if (currentTimerValue > 0) {
        currentTimerValue -= engine::Time::FixedDeltaTime();
        // Offered each step near the end: the help manager's cool-down lets one offer through.
        if (currentTimerValue < kHelpOfferBelow)
            if (HelpfullAdsManager* help = HelpfullAdsManager::Instance()) help->OfferAssistance(HelpfullAdsType::Time);
        UpdateDisplayedTime();
        if (currentTimerValue > 0) return;
    }
    // Keep the quest before EndCountdown clears it. Closing first also means a QwestCanceled call
    // made during the failure no longer matches this quest.
    Qwest* qwest = currentQwest;
    EndCountdown();
    if (GameEventManager::IsInitialized()) GameEventManager::Instance().QwestFailed(qwest);
}

void QwestTimerManager::UpdateDisplayedTime() {
    // The last step can overshoot below zero, so the text stops at 00:00. For example, 125.7 gives
    // 2 minutes and 5 seconds, shown as "02:05".
    float value = std::max(currentTimerValue, 0.0f);
    float minutes = std::floor(value / 60);
    float seconds = std::floor(std::fmod(value, 60.0f));
    if (minutes == displayedMin && seconds == displayedSec) return;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
    TimerText = text;
    displayedMin = minutes;
    displayedSec = seconds;
    ++textChanges;
}

void QwestTimerManager::EndCountdown() {
    // Remembered so that a call with no countdown running resets the fields but leaves the music
    // alone.
    const bool wasCounting = countdown;
    countdown = false;
    TimerText.clear();
    currentTimerValue = 0;
    currentQwest = nullptr;
    displayedMin = displayedSec = 0;
    if (wasCounting)
        if (BackgroundMusic* music = BackgroundMusic::instance()) music->StopTimeQuestClip();
}

void QwestTimerManager::AddAdditionalTime(float seconds) { currentTimerValue += seconds; }

void QwestTimerManager::AddAdditionalTimeOfProcentMaxTime(float fraction) {
    // The share is of the starting time, not of what remains: 0.25 of a 50 second quest adds 12.5
    // each time, and the message says "12" because the cast drops the fraction.
    float added = maxTimerValue * fraction;
    currentTimerValue += added;
    QuestServices::Post(QuestMessage::AddQuestTime, std::to_string(static_cast<int>(added)));
}

void QwestTimerManager::QwestCanceled(Qwest* qwest) {
    if (qwest == currentQwest) EndCountdown();
}
