#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Random.h"

namespace Common::Analytics {

enum class AnalyticEventActionType { UN = 0, T, M, P, AM, AS, U };
enum class AnalyticValueName { TInGame = 0, FNormal, FSpike, FPercent, Session, Retention };
enum class EventsLabels {
    Disabled = 0, GamePlayed20sec, MoneyEarned, MoneySpent, TotalTimeInGame, ExitToMenu, Settings, Quests, Upgrades,
    Achievments, Shop, BackToGame, InAppGems, Weapon, Skins, Bonuses, Money, Patrons, Superpowers, Vehicles
};
// The names as events carry them ("T", "Session").
const char* ToString(AnalyticEventActionType type);
const char* ToString(AnalyticValueName name);

// Whether the user refused to be measured in the consent form: then neither this layer nor the
// web-analytics wrapper reports anything.
bool AnalyticsConsentRefused();
// Whether the consent question is still open (the form not yet answered, and the start-up still
// waits for it): events are held until it is settled, then sent or dropped.
bool AnalyticsConsentOpen();

// The generator of the per-install draws (the web path's switch, its client id).
engine::RandomGenerator& InstallRandom();

class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    virtual void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, const std::string& value) = 0;
    virtual void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, int value) = 0;
    virtual void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) = 0;
    virtual void SendEvent(const std::string& eventName, const std::string& valueName, int value) = 0;
    virtual void SendEvent(const std::string& eventName) = 0;
};

// Where events go: the engine's analytics service, or nowhere.
class BaseAnalyticsAdapter : public engine::Behaviour {
public:
    virtual void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, const std::string& value) {
        SendEvent(std::string(ToString(actionType)), valueName, value);
    }
    virtual void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, int value) {
        SendEvent(std::string(ToString(actionType)), valueName, value);
    }
    virtual void SendEvent(const std::string&, const std::string&, const std::string&) {}
    virtual void SendEvent(const std::string&, const std::string&, int) {}
    virtual void SendEvent(const std::string&) {}
};

// A custom event of the engine's analytics named "<event>_<value name>_<value>", no parameters.
class UnityAnalyticsAdapter : public BaseAnalyticsAdapter {
public:
    static constexpr const char* Separator = "_";
    using BaseAnalyticsAdapter::SendEvent;
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;
};

// The web path's adapter: its events are not sent (the wrapper sends screen views only).
class GoogleAnalyticsAdapter : public BaseAnalyticsAdapter {};

// The process's one analytics manager: the first survives scene loads, a later one removes its
// object at once. The base only writes debug lines.
class BaseAnalyticsManager : public engine::Behaviour,
                             public IAnalyticsManager,
                             public engine::SceneInstance<BaseAnalyticsManager, engine::Registration::FirstWins,
                                                          engine::WhenMissing::ReturnNull> {
public:
    bool EnableDebug = false;

    void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, const std::string& value) override {
        SendEvent(std::string(ToString(actionType)), valueName, value);
    }
    void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, int value) override {
        SendEvent(std::string(ToString(actionType)), valueName, value);
    }
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;
    virtual void SendIntEvent(const std::string& eventName, const std::string& valueName, int value);

    void Awake() override;
    void OnDestroy() override { UnregisterInstance(); }

protected:
    // The first manager's start (after it became the instance).
    virtual void OnCreated() {}
    void DebugHit(const std::string& text) const;
};

class AnalyticsManager : public BaseAnalyticsManager {
public:
    static constexpr const char* GoogleAnalyticStateKey = "EnableGoogleAnalytic";
    static constexpr float UsersPercentWithGoogleAnalytics = 0.5f;

    std::vector<engine::Ref<BaseAnalyticsAdapter>> adapters;
    bool sendEventsInGoogle = false;

    using BaseAnalyticsManager::SendEvent;
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;

    // The per-user switch of the web path: drawn once (0.5 % of users), then read back.
    static bool GoogleAnalyticIsEnable();
    // The same draw, not stored.
    static bool EnableGoogleAnalyticForThisUser();

    void Start() override;
    void Update() override;

protected:
    void OnCreated() override;

private:
    template <class Send>
    void ToAdapters(Send send);
    void ReleaseHeld();
    // Events sent while the consent question was open, oldest first.
    std::vector<std::function<void()>> held_;
};

}  // namespace Common::Analytics
