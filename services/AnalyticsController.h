#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/persist/DateTime.h"

namespace Common::Analytics {

enum class RetentionUniqueEventType { none = -1, day0 = 0, day1 = 1, week1 = 2 };

struct FPSCounter {
    int HitsCount = 0;
    float SecodsCount = 0;
};

// Frame times of the first 40 s: the ones near the moving average count as normal, the slow ones
// as spikes.
class FPSCountersController {
public:
    static constexpr float TimeThresholdToStopCountFPS = 40, BoundScale = 0.4f, UpperScale = 1.4f, LowerScale = 0.6f;
    FPSCounter NormalFPS, SpikeFPS;
    int frameCount = 0;
    float movingAverageSec = 0, upperBound = 0, lowerBound = 0;

    void AddFrame(float frameSeconds);
    float NormalFps() const;
    float SpikeFps() const;
    float SpikePercent() const;
};

// The hours since the first game and the unique windows they fall in.
class RetentionChecker {
public:
    static constexpr const char* PrefexKey = "Retention";
    static constexpr const char* DateOfTheFirstGameKey = "RetentionDateOfTheFirstGame";
    struct UniqueEvent {
        RetentionUniqueEventType type;
        double LowerBoundOfHours, UpperBoundOfHours;
    };
    std::vector<UniqueEvent> uniqueEvents{{RetentionUniqueEventType::day0, 0, 1},
                                          {RetentionUniqueEventType::day1, 24, 48},
                                          {RetentionUniqueEventType::week1, 168, 336}};

    // The first game's date: stored now on the first call of a fresh profile, then read once.
    engine::DateTime DateOfTheFirstGame();
    double HoursSinceTheFirstGame();
    // The window the hours lie in (bounds included), or none.
    RetentionUniqueEventType UniqueWindow(double hours) const;

private:
    std::optional<engine::DateTime> dateTimeOfTheFirstGame;
};

// Reports every 300 s (from 20 s after the start) the money received and spent, the play time,
// the session, the retention and the frame-rate statistics, through the analytics manager.
class AnalyticsController : public engine::Behaviour {
public:
    static constexpr float TimeThresholdToStartSendingEvents = 20, TimePeriodToRepeatSendingEvents = 300;
    static constexpr const char* NormalFPSHash = "normalFPS";
    static constexpr const char* SpikeFPSHash = "spikeFPS";
    static constexpr const char* SpikePercentHash = "spikePercent";

    std::vector<int> ReceivedMoneyEventsValues, SpentMoneyEventsValues, TimeInGameEventsValues;
    std::vector<float> NormalFPSRanges, SpikeFPSRanges, SpikePercentageRanges;
    float timer = 0, alreadyConsideredTime = 0;
    bool firstEventIsSent = false, countFPS = false;
    FPSCountersController fps;
    RetentionChecker retention;

    // 15000 → "15k"; below 1000 the plain number.
    static std::string ShortMoney(int value);
    // Minutes up to 60 → "30M", more → whole hours "2H".
    static std::string PlayTimeLabel(int minutes);
    // "r(i)-r(i+1)" of the first range holding the value, else the last range value and "+".
    static std::string RangeLabel(float value, const std::vector<float>& ranges);

    void SendReports();

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    engine::Routine FirstReports();
    void SendFps(float normal, float spike, float percent);
};

}  // namespace Common::Analytics
