/*
 * Takes analytics events from the game and hands them to the adapters found on the manager's own
 * object. Awake claims the single instance and collects the adapters, so they are in place when
 * Start sends the session events. SendEvent overloads write a debug line, then go through
 * ToAdapters, which sends, holds or drops the event by the state of consent. Held events leave
 * through ReleaseHeld, called from Update or by the next event.
 */
#include "services/AnalyticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/persist/DateTime.h"
#include "engine/services/ServiceHub.h"
#include "framework/BaseProfile.h"
#include "services/Quillora.h"

namespace Common::Analytics {

const char* ToString(AnalyticEventActionType type) {
    // Indexed by the enumerator's value, so the order must follow the enum: T is 1 and gives "T".
    static constexpr const char* names[] = {"UN", "T", "M", "P", "AM", "AS", "U"};
    return names[static_cast<int>(type)];
}

const char* ToString(AnalyticValueName name) {
    static constexpr const char* names[] = {"TInGame", "FNormal", "FSpike", "FPercent", "Session", "Retention"};
    return names[static_cast<int>(name)];
}

using engine::RandomGenerator;

bool AnalyticsConsentRefused() {
    return engine::services::ServiceHub::Get().Consent().Choice() == engine::services::ConsentChoice::Refused;
}

bool AnalyticsConsentOpen() {
    // The facade's start-up asks; a consent service that never answers holds nothing for ever (its fail-safe settles it).
    const Quillora* facade = Quillora::Instance();
    // Without a facade the question counts as closed, so events are not held.
    return facade && !facade->ConsentSettled();
}

void UnityAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) {
    // Folds the three parts into one name: "T", "Session" and "start" become "T_Session_start".
    SendEvent(eventName + Separator + valueName + Separator + value);
}

void UnityAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    SendEvent(eventName, valueName, std::to_string(value));
}

void UnityAnalyticsAdapter::SendEvent(const std::string& eventName) {
    engine::services::ServiceHub::Get().EngineAnalytics().LogEvent(eventName);
}

void BaseAnalyticsManager::Awake() {
    // A later manager leaves before OnCreated, so it neither collects adapters nor draws the web
    // switch.
    if (!RegisterInstance()) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&transform().Root().gameObject());
    OnCreated();
}

void BaseAnalyticsManager::DebugHit(const std::string& text) const {
    if (EnableDebug) engine::Log::Info("Analytics: Dummy event hit. '" + text + "'");
}

void BaseAnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) {
    DebugHit(eventName + "." + valueName + " = " + value);
}

void BaseAnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    DebugHit(eventName + "." + valueName + " = " + std::to_string(value));
}

void BaseAnalyticsManager::SendEvent(const std::string& eventName) { DebugHit(eventName); }

void BaseAnalyticsManager::SendIntEvent(const std::string& eventName, const std::string& valueName, int value) {
    DebugHit(eventName + "." + valueName + " = " + std::to_string(value));
}

namespace {
int ClockSeed() { return static_cast<int>(engine::DateTime::UtcNow().ticks / engine::DateTime::TicksPerSecond); }
// The function's static generator is built once per process, so a state reset has to reseed it in
// place.
[[maybe_unused]] const bool kReseeds = engine::ProcessState::OnReset([] { InstallRandom().InitState(ClockSeed()); });
}  // namespace

RandomGenerator& InstallRandom() {
    // Seeded from the calendar clock, apart from the game's seeded sequence, so the draw differs
    // between installs and leaves the game's own random numbers alone.
    static RandomGenerator generator(ClockSeed());
    return generator;
}

bool AnalyticsManager::EnableGoogleAnalyticForThisUser() {
    // A draw of 0.3 switches the web path on, 0.7 leaves it off.
    return InstallRandom().Range(0.0f, 100.0f) <= UsersPercentWithGoogleAnalytics;
}

bool AnalyticsManager::GoogleAnalyticIsEnable() {
    // Asks for the key, not the value: a stored false is an answer too, and drawing again at each
    // start would let more and more users in.
    if (BaseProfile::HasKey(GoogleAnalyticStateKey)) return BaseProfile::ResolveValue<bool>(GoogleAnalyticStateKey, false);
    const bool on = EnableGoogleAnalyticForThisUser();
    BaseProfile::StoreValue(on, GoogleAnalyticStateKey);
    return on;
}

void AnalyticsManager::OnCreated() {
    for (BaseAnalyticsAdapter* adapter : gameObject().GetComponents<BaseAnalyticsAdapter>()) adapters.emplace_back(adapter);
    sendEventsInGoogle = GoogleAnalyticIsEnable();
}

void AnalyticsManager::Start() {
    // A duplicate must not count the session a second time.
    if (!IsTheInstance()) return;
    SendEvent(AnalyticEventActionType::T, "Session", "start");
    SendEvent(AnalyticEventActionType::T, "Session", "alive");
}

void AnalyticsManager::Update() {
    // Lets held events go once the question is settled, even if no new event comes.
    if (!held_.empty() && !AnalyticsConsentOpen()) ReleaseHeld();
}

void AnalyticsManager::ReleaseHeld() {
    // The list is moved out first because each closure calls ToAdapters again, which looks at
    // held_ and may add to it. With held_ empty, those calls neither recurse into this method nor
    // disturb the loop.
    auto held = std::move(held_);
    held_.clear();
    if (AnalyticsConsentRefused()) return;
    for (auto& send : held) send();
}

template <class Send>
void AnalyticsManager::ToAdapters(Send send) {
    // A user who refused is not reported, not even to the adapters; until he answered the events wait.
    if (AnalyticsConsentOpen()) {
        // The closure runs the whole method again later, so consent and the web switch are judged
        // at release time.
        held_.emplace_back([this, send] { ToAdapters(send); });
        return;
    }
    // Consent may settle between two updates; the older events then go ahead of this one.
    if (!held_.empty()) ReleaseHeld();
    if (AnalyticsConsentRefused()) return;
    for (const engine::Ref<BaseAnalyticsAdapter>& ref : adapters) {
        BaseAnalyticsAdapter* adapter = ref.Get();
        if (!adapter) continue;
        if (!sendEventsInGoogle && dynamic_cast<GoogleAnalyticsAdapter*>(adapter)) continue;
        send(*adapter);
    }
}

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) {
    BaseAnalyticsManager::SendEvent(eventName, valueName, value);
    // Captures copies, since the closure can wait in held_ long after the caller's strings are
    // gone.
    ToAdapters([eventName, valueName, value](BaseAnalyticsAdapter& a) { a.SendEvent(eventName, valueName, value); });
}

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    BaseAnalyticsManager::SendEvent(eventName, valueName, value);
    ToAdapters([eventName, valueName, value](BaseAnalyticsAdapter& a) { a.SendEvent(eventName, valueName, value); });
}

void AnalyticsManager::SendEvent(const std::string& eventName) {
    BaseAnalyticsManager::SendEvent(eventName);
    ToAdapters([eventName](BaseAnalyticsAdapter& a) { a.SendEvent(eventName); });
}

}  // namespace Common::Analytics
