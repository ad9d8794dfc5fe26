#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// Announced ad breaks during play: 45 s after the start (and after each break) a 5 s countdown
// shows on the HUD, then an interstitial at the ad-break placement (the facade's rules decide
// whether one shows). With `showILikeAdsPanel` on, two breaks come and then none until the
// option panel's button or its short countdown starts the wait again.
class Adbreak : public engine::Behaviour {
public:
    static constexpr int kCountdown = 5, kPanelCountdown = 3;
    engine::Ref<engine::GameObject> timePanel, optionPanel;
    engine::Ref<engine::Text> timer, optnPanelTimer;
    bool isAdShown = false;
    int time = 0;
    int waitTime = 45;
    int adCount = 0;

    // The option panel's button: the ad at once, the wait starts again.
    void ShowAd();
    // The option panel's short countdown.
    void StartPanelCountDown();
    bool CountingDown() const { return countingDown_; }

    void Start() override;

private:
    engine::Routine TimeCheck();
    engine::Routine StartCountDown();
    engine::Routine PanelCountDown();
    void Break(const engine::Ref<engine::GameObject>& panel);
    bool countingDown_ = false;
};

// Keeps one repeating reminder scheduled: each process start cancels the earlier ones and
// schedules a fresh one `Hours` hours ahead, repeating every `Hours` hours.
class DailyNotification : public engine::Behaviour {
public:
    static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
    std::string channelID = "DailyNotification", channelName = "DailyNotificationCH";
    int NotificationID = 1234;
    int Hours = 24;
    std::string MessageText;
    std::string productName = "Open City";
    static bool isOnceDone;

    void Start() override;
};
