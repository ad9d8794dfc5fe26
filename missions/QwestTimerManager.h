#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

class Qwest;

// The countdown of the running timed quest: "mm:ss" on the HUD, the quest fails at zero.
class QwestTimerManager : public engine::Behaviour,
                          public engine::SceneInstance<QwestTimerManager, engine::Registration::FirstWins,
                                                       engine::WhenMissing::ReturnNull> {
public:
    bool countdown = false;
    float currentTimerValue = 0;
    float maxTimerValue = 0;
    Qwest* currentQwest = nullptr;
    float displayedMin = 0, displayedSec = 0;
    std::string TimerText;  // what the HUD shows; empty while no countdown runs
    int textChanges = 0;    // how often the shown text changed
    // Below this many seconds the rewarded "more time" help is offered, once per countdown.
    static constexpr float kHelpOfferBelow = 5;

    void StartCountdown(float timerValue, Qwest* qwest);
    void EndCountdown();
    void AddAdditionalTime(float seconds);
    void AddAdditionalTimeOfProcentMaxTime(float fraction);
    void QwestCanceled(Qwest* qwest);
    void UpdateDisplayedTime();

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void FixedUpdate() override;
};
