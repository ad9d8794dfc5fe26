/*
 * Measures frame rate, play time and retention and sends them as labelled analytics events. Start
 * fixes the date of the first game and launches FirstReports, which waits, opens the periodic
 * reports and either resends stored frame-rate results or has Update collect frames for a new
 * measurement. FixedUpdate counts minutes of play and, once the reports are open, calls
 * SendReports at a fixed period. Numbers are turned into coarse text labels before they are sent.
 */
#include "services/AnalyticsController.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Time.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "services/AnalyticsManager.h"

namespace Common::Analytics {
namespace {
IAnalyticsManager* Manager() { return BaseAnalyticsManager::Instance(); }

// Without a manager the event is dropped, not queued.
void Send(AnalyticEventActionType type, const std::string& valueName, const std::string& value) {
    if (IAnalyticsManager* manager = Manager()) manager->SendEvent(type, valueName, value);
}
}  // namespace

// Keeps a running mean without storing frames: after 0.02 s and 0.04 s it is 0.02 + 0.02 / 2 =
// 0.03 s. The mean takes in the current frame before the bounds are set, and frames faster than
// the lower bound move it but are counted in neither group.
void FPSCountersController::AddFrame(float frameSeconds) {
    ++frameCount;
    movingAverageSec += (frameSeconds - movingAverageSec) / static_cast<float>(frameCount);
    upperBound = UpperScale * movingAverageSec;
    lowerBound = LowerScale * movingAverageSec;
    FPSCounter* counter = frameSeconds > upperBound ? &SpikeFPS : frameSeconds >= lowerBound ? &NormalFPS : nullptr;
    if (!counter) return;
    ++counter->HitsCount;
    counter->SecodsCount += frameSeconds;
}

// No frame of a kind gives 0 rather than a division by zero.
float FPSCountersController::NormalFps() const {
    return NormalFPS.SecodsCount > 0 ? 1.0f / (NormalFPS.SecodsCount / static_cast<float>(NormalFPS.HitsCount)) : 0;
}

float FPSCountersController::SpikeFps() const {
    return SpikeFPS.SecodsCount > 0 ? 1.0f / (SpikeFPS.SecodsCount / static_cast<float>(SpikeFPS.HitsCount)) : 0;
}

// Tells how far the mean spike lies above the latest upper bound: a mean of 0.06 s against 0.04 s
// gives 150 - 100 = 50. Since the bound moves with the mean, earlier spikes can also give a
// negative result.
float FPSCountersController::SpikePercent() const {
    if (SpikeFPS.HitsCount == 0 || upperBound <= 0) return 0;
    return (SpikeFPS.SecodsCount / static_cast<float>(SpikeFPS.HitsCount)) * 100 / upperBound - 100;
}

engine::DateTime RetentionChecker::DateOfTheFirstGame() {
    if (dateTimeOfTheFirstGame) return *dateTimeOfTheFirstGame;
    if (BaseProfile::HasKey(DateOfTheFirstGameKey)) {
        dateTimeOfTheFirstGame = BaseProfile::ResolveValue<engine::DateTime>(DateOfTheFirstGameKey, engine::DateTime::Now());
    } else {
        dateTimeOfTheFirstGame = engine::DateTime::Now();
        BaseProfile::StoreValue(*dateTimeOfTheFirstGame, DateOfTheFirstGameKey);
    }
    return *dateTimeOfTheFirstGame;
}

double RetentionChecker::HoursSinceTheFirstGame() {
    return static_cast<double>(engine::DateTime::Now().ticks - DateOfTheFirstGame().ticks) / (engine::DateTime::TicksPerSecond * 3600.0);
}

// Both bounds are inclusive and the first match wins, so list order decides for an hour shared by
// two windows.
RetentionUniqueEventType RetentionChecker::UniqueWindow(double hours) const {
    for (const UniqueEvent& e : uniqueEvents)
        if (hours >= e.LowerBoundOfHours && hours <= e.UpperBoundOfHours) return e.type;
    return RetentionUniqueEventType::none;
}

// Thousands are cut, not rounded: 999 stays "999", and 1999 gives "1k".
std::string AnalyticsController::ShortMoney(int value) {
    return value > 999 ? std::to_string(value / 1000) + "k" : std::to_string(value);
}

// 60 gives "60M", while 61 and 119 both give "1H".
std::string AnalyticsController::PlayTimeLabel(int minutes) {
    return minutes <= 60 ? std::to_string(minutes) + "M" : std::to_string(minutes / 60) + "H";
}

// Expects ascending bounds. With 0, 10, 20 a value of 10 gives "0-10", because the lower range is
// tried first, and 25 lies in no range and gives "20+". Writing i + 1 < size keeps an empty list
// from underflowing.
std::string AnalyticsController::RangeLabel(float value, const std::vector<float>& ranges) {
    for (size_t i = 0; i + 1 < ranges.size(); ++i)
        if (ranges[i] <= value && value <= ranges[i + 1]) {
            auto text = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
            return text(ranges[i]) + "-" + text(ranges[i + 1]);
        }
    return ranges.empty() ? std::string("+") : std::to_string(static_cast<int>(std::lround(ranges.back()))) + "+";
}

void AnalyticsController::Start() {
    // Called for its side effect: on a first run it stores the date that retention is counted
    // from.
    retention.DateOfTheFirstGame();
    StartCoroutine(FirstReports());
}

engine::Routine AnalyticsController::FirstReports() {
    co_await engine::WaitForSeconds{TimeThresholdToStartSendingEvents};
    firstEventIsSent = true;
    // The measurement is made once per profile; later runs resend the stored whole numbers. If one
    // of the three keys is missing, all are measured again.
    if (BaseProfile::HasKey(NormalFPSHash) && BaseProfile::HasKey(SpikeFPSHash) && BaseProfile::HasKey(SpikePercentHash)) {
        SendFps(static_cast<float>(BaseProfile::ResolveValue<int32_t>(NormalFPSHash, 0)),
                static_cast<float>(BaseProfile::ResolveValue<int32_t>(SpikeFPSHash, 0)),
                static_cast<float>(BaseProfile::ResolveValue<int32_t>(SpikePercentHash, 0)));
        co_return;
    }
    countFPS = true;
    co_await engine::WaitForSeconds{FPSCountersController::TimeThresholdToStopCountFPS};
    countFPS = false;
    const float normal = fps.NormalFps(), spike = fps.SpikeFps(), percent = fps.SpikePercent();
    BaseProfile::StoreValue(static_cast<int32_t>(std::lround(normal)), NormalFPSHash);
    BaseProfile::StoreValue(static_cast<int32_t>(std::lround(spike)), SpikeFPSHash);
    BaseProfile::StoreValue(static_cast<int32_t>(std::lround(percent)), SpikePercentHash);
    SendFps(normal, spike, percent);
}

void AnalyticsController::SendFps(float normal, float spike, float percent) {
    Send(AnalyticEventActionType::P, "FNormal", RangeLabel(normal, NormalFPSRanges));
    Send(AnalyticEventActionType::P, "FSpike", RangeLabel(spike, SpikeFPSRanges));
    Send(AnalyticEventActionType::P, "FPercent", RangeLabel(percent, SpikePercentageRanges));
}

void AnalyticsController::Update() {
    if (countFPS) fps.AddFrame(engine::Time::UnscaledDeltaTime());
}

void AnalyticsController::FixedUpdate() {
    const float sceneTime = engine::Time::TimeSinceLevelLoad();
    if (sceneTime - alreadyConsideredTime > 60) {
        // Moves on even if the player info isn't ready, in which case that minute isn't added.
        alreadyConsideredTime = sceneTime;
        if (PlayerInfoManager::IsInitialized()) PlayerInfoManager::SetTotalTimeInGame(PlayerInfoManager::TotalTimeInGame() + 1);
    }
    if (!firstEventIsSent) return;
    timer += engine::Time::FixedDeltaTime();
    // Subtracting the period keeps the remainder: a timer at 2.5 periods sends two reports and
    // carries half a period over.
    while (timer >= TimePeriodToRepeatSendingEvents) {
        timer -= TimePeriodToRepeatSendingEvents;
        SendReports();
    }
}

// Thresholds already reached are sent again with each report: with 500 and 1000 in the list and
// 1200 received, both "500" and "1k" go out.
void AnalyticsController::SendReports() {
    if (PlayerInfoManager::IsInitialized()) {
        const int received = PlayerInfoManager::TotalReceivedMoney();
        for (int t : ReceivedMoneyEventsValues)
            if (t <= received) Send(AnalyticEventActionType::M, "MReceived", ShortMoney(t));
        const int spent = std::abs(PlayerInfoManager::TotalSpentMoney());
        for (int t : SpentMoneyEventsValues)
            if (t <= spent) Send(AnalyticEventActionType::M, "MSpent", ShortMoney(t));
        const int minutes = PlayerInfoManager::TotalTimeInGame();
        for (int t : TimeInGameEventsValues)
            if (t <= minutes) Send(AnalyticEventActionType::T, "TInGame", PlayTimeLabel(t));
    }
    Send(AnalyticEventActionType::T, "Session", "alive");
    const double hours = retention.HoursSinceTheFirstGame();
    if (hours >= 24) Send(AnalyticEventActionType::T, "Retention", "userReturn");
    static constexpr const char* windows[] = {"day0", "day1", "week1"};
    const RetentionUniqueEventType window = retention.UniqueWindow(hours);
    // The enum's value is the index, so its order must match the names, and none has to be ruled
    // out before the lookup.
    if (window != RetentionUniqueEventType::none) Send(AnalyticEventActionType::T, "Retention", windows[static_cast<int>(window)]);
    Send(AnalyticEventActionType::T, "TInGame", "20sec");
}

}  // namespace Common::Analytics
