/*
 * Runs a cycle of timed ad breaks and schedules a repeating local notification. TimeCheck waits,
 * shows the timer panel and starts a countdown, whose end goes through Break to the ad and back to
 * the wait. PanelCountDown reaches the same Break from the option panel, and ShowAd skips the
 * countdown altogether. Each restart stops the running coroutines first, so that two waits do not
 * overlap.
 */
#include "services/AdBreak.h"

#include <exception>

#include "common/AdPlacement.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/persist/DateTime.h"
#include "engine/services/ServiceHub.h"
#include "services/Quillora.h"
#include "ui/AdsUtility.h"

bool DailyNotification::isOnceDone = false;

namespace {
// The constant exists for its initialiser, which registers the reset so the once-only flag does
// not outlive a process state reset.
const bool kResetsNotification = engine::ProcessState::OnReset([] { DailyNotification::isOnceDone = false; });

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

void Adbreak::Start() {
    (void)Quillora::Instance();
    waitTime = 45;
    StartCoroutine(TimeCheck());
}

engine::Routine Adbreak::TimeCheck() {
    co_await engine::WaitForSeconds{static_cast<float>(waitTime)};
    // Starting from 0, the first two waits raise the count to 1 and 2, and the third finds 2 and
    // resets it. On that third pass the facade's switch decides: on, the cycle ends until Break or
    // ShowAd restarts it; off, the countdown runs as usual.
    if (adCount == 2) {
        adCount = 0;
        Quillora* facade = Quillora::Instance();
        if (!facade || facade->showILikeAdsPanel) co_return;  // no facade reads as the switch's default, on
    } else {
        ++adCount;
    }
    Show(timePanel, true);
    StartCoroutine(StartCountDown());
}

engine::Routine Adbreak::StartCountDown() {
    countingDown_ = true;
    // A count of 3 would show 3s, 2s and 1s for a second each; 0s is never shown.
    for (int i = kCountdown; i > 0; --i) {
        SetText(timer, std::to_string(i) + "s");
        co_await engine::WaitForSeconds{1};
    }
    countingDown_ = false;
    Break(timePanel);
}

void Adbreak::StartPanelCountDown() { StartCoroutine(PanelCountDown()); }

engine::Routine Adbreak::PanelCountDown() {
    for (int i = kPanelCountdown; i > 0; --i) {
        SetText(optnPanelTimer, std::to_string(i) + "s");
        co_await engine::WaitForSeconds{1};
    }
    Break(optionPanel);
}

// The end of a countdown: the ad, then the wait again. The routine that calls this ends right
// after, so only the others are stopped here.
void Adbreak::Break(const engine::Ref<engine::GameObject>& panel) {
    AdsUtility::showAd(Placeholders::AdBreak);
    // Must come before StartCoroutine, or the new wait would be stopped with the rest.
    StopAllCoroutines();
    StartCoroutine(TimeCheck());
    Show(panel, false);
}

void Adbreak::ShowAd() {
    isAdShown = true;
    AdsUtility::showAd(Placeholders::AdBreak);
    StopAllCoroutines();
    // Stopping the coroutines can cut StartCountDown off before it clears this flag itself.
    countingDown_ = false;
    Show(timePanel, false);
    StartCoroutine(TimeCheck());
    Show(optionPanel, false);
}

void DailyNotification::Start() {
    if (isOnceDone) return;
    auto& notifications = engine::services::ServiceHub::Get().Notifications();
    notifications.RequestPermission(kPermission);  // a refusal leaves the schedule to the platform
    notifications.RegisterChannel({channelID, channelName, "Generic notifications"});
    try {
        // Earlier schedules are dropped so that launches do not pile up repeats. A failure is only
        // logged, and scheduling still goes ahead.
        notifications.CancelAll();
        Quillora::log("Notification: Daily Notification Canceled.");
    } catch (const std::exception& e) {
        Quillora::log(std::string("Notification: Exception in Scheduling...") + e.what());
    }
    try {
        engine::services::LocalNotification n;
        n.id = NotificationID;
        n.channel = channelID;
        n.title = productName;
        n.text = MessageText;
        // Widened before multiplying, so the product is computed in 64 bits. 24 hours give 86400
        // seconds, used both for the first delay and for the repeat.
        const int64_t period = static_cast<int64_t>(Hours) * 3600;
        n.fireTime = engine::DateTime::Now();
        n.fireTime.ticks += period * engine::DateTime::TicksPerSecond;
        n.repeatSeconds = period;
        notifications.Send(n);
        Quillora::log("Notification: Scheduled Success.");
    } catch (const std::exception& e) {
        Quillora::log(std::string("Notification: Exception in Creating...") + e.what());
    }
    // Also reached after a logged exception, so a failed attempt is not repeated until the flag is
    // reset.
    isOnceDone = true;
}
