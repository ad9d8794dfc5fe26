/*
 * Sends web-analytics screen views and one set of device information for the users picked for it.
 * Awake drops out for a user who may not be reported, claims the instance, and then either calls
 * Begin or leaves that to Update until consent is settled. Begin settles the client id, opens the
 * client, reports the current scene and subscribes to later scene loads. The sending methods ask
 * Reportable again, so a later refusal takes effect without a restart.
 */
#include "services/AnalyticsWrapper.h"

#include <cstdio>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/ServiceHub.h"
#include "services/AnalyticsManager.h"

namespace {
engine::services::WebAnalyticsClient& Client() { return engine::services::ServiceHub::Get().WebAnalytics(); }

std::string Hex(uint32_t value, bool upper) {
    // Eight hex digits and the closing zero.
    char text[9];
    std::snprintf(text, sizeof text, upper ? "%08X" : "%08x", value);
    return text;
}

uint32_t TextHash(const std::string& text) { return static_cast<uint32_t>(std::hash<std::string>{}(text)); }
}  // namespace

int Analytics::getPOSIXTime() {
    return static_cast<int>((engine::DateTime::UtcNow().ticks - engine::DateTime::UnixEpochTicks) / engine::DateTime::TicksPerSecond);
}

bool Analytics::Reportable() {
    // The switch is asked first, so the first call on a profile draws and stores it whatever the
    // consent is.
    return Common::Analytics::AnalyticsManager::GoogleAnalyticIsEnable() && !Common::Analytics::AnalyticsConsentRefused();
}

std::string Analytics::NewClientId() {
    const std::string platform = engine::Application::Platform();
    const uint32_t device = TextHash(platform) ^ TextHash(std::to_string(engine::Application::ProcessorCount()));
    // Three blocks of eight digits: time, random number, device hash. A time of 1700000000 gives
    // "6553F100". Devices of the same platform and processor count share the last block, so the
    // first two have to tell installs apart.
    return Hex(static_cast<uint32_t>(getPOSIXTime()), true) + Hex(static_cast<uint32_t>(Common::Analytics::InstallRandom().Range(0, 2147483647)), false) +
           Hex(device, true);
}

void Analytics::Awake() {
    // Tested before registering, so a user who is not picked leaves no instance and changeScreen
    // finds nothing to use.
    if (!Reportable()) {
        SetEnabled(false);
        return;
    }
    if (!RegisterInstance()) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&transform().Root().gameObject());
    // Nothing is sent before the user answered the consent question.
    waitingForConsent_ = Common::Analytics::AnalyticsConsentOpen();
    if (!waitingForConsent_) Begin();
}

void Analytics::Update() {
    // The flag falls before Begin, so the delayed start happens once. Reportable is asked again
    // because the answer may have been a refusal.
    if (!waitingForConsent_ || Common::Analytics::AnalyticsConsentOpen()) return;
    waitingForConsent_ = false;
    if (Reportable()) Begin();
    else SetEnabled(false);
}

void Analytics::Begin() {
    std::string clientId = engine::PlayerPrefs::GetString(clientIdPrefKey);
    // An id under 8 characters, the empty one included, is replaced and saved, so later starts
    // report the same client.
    if (clientId.size() < 8) {
        clientId = NewClientId();
        engine::PlayerPrefs::SetString(clientIdPrefKey, clientId);
        (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    }
    std::string cacheFile;
    if (useOfflineCache && !offlineCacheFileName.empty()) cacheFile = engine::Application::PersistentDataPath() + "/" + offlineCacheFileName;
    Client().Initialize({trackingID, clientId, productName, appVersion, useHTTPS, cacheFile});
    // Without a stored choice the client's own opt-out state is left alone.
    if (engine::PlayerPrefs::HasKey(disableAnalyticsByUserOptOutPrefKey))
        Client().SetOptOut(engine::PlayerPrefs::GetInt(disableAnalyticsByUserOptOutPrefKey) != 0);
    if (Client().OptOut()) return;

    engine::Scene active = engine::SceneManager::Instance().GetActiveScene();
    sceneName = active.IsValid() ? active.Name() : std::string();
    SendScreenView(newLevelAnalyticsEventPrefix + sceneName);
    const bool online = engine::Application::InternetReachability() != engine::Application::Reachability::NotReachable;
    // Only the key's presence counts; the stored time is a mark. Offline and without a cache the
    // step is skipped and unmarked, so a later start tries again.
    if ((useOfflineCache || online) && !engine::PlayerPrefs::HasKey(systemInfoPrefKey)) {
        SendSystemInfo();
        engine::PlayerPrefs::SetInt(systemInfoPrefKey, getPOSIXTime());
        (void)engine::PlayerPrefs::Save();
    }

    // The handler holds a Ref instead of the bare pointer, so it can tell when the wrapper is
    // gone.
    engine::Ref<Analytics> self(this);
    sceneLoadedSlot_ = engine::SceneManager::Instance().sceneLoaded.Add(*this, [self](engine::Scene scene, engine::LoadSceneMode) {
        Analytics* wrapper = self.Get();
        if (!wrapper) return;
        if (!Reportable()) {
            wrapper->SetEnabled(false);
            return;
        }
        // Reloading the scene reported last adds no second view.
        if (scene.Name() == wrapper->sceneName) return;
        wrapper->sceneName = scene.Name();
        wrapper->SendScreenView(wrapper->newLevelAnalyticsEventPrefix + wrapper->sceneName);
    });
}

void Analytics::SendScreenView(const std::string& screen) const {
    if (!Reportable()) return;
    Client().ScreenView(screen, std::to_string(engine::Screen::Width()) + "x" + std::to_string(engine::Screen::Height()), 32, "English");
}

void Analytics::SendSystemInfo() const {
    if (!Reportable()) return;
    const std::string& platform = engine::Application::Platform();
    Client().Event("SystemInfo_since_v002", "operatingSystem", platform);
    Client().Event("SystemInfo_since_v002", "deviceType", "Handheld");
    Client().Event("SystemInfo_since_v002", "deviceModel", platform);
}

void Analytics::changeScreen(const std::string& name) {
    // A wrapper that was switched off can still be the instance, hence both tests.
    if (Analytics* wrapper = Instance(); wrapper && wrapper->Enabled()) wrapper->SendScreenView(name);
}

void Analytics::setPlayerPref_disableAnalyticsByUserOptOut(bool value) {
    // The client obeys at once; the stored value lets Begin restore the choice at the next start.
    Client().SetOptOut(value);
    engine::PlayerPrefs::SetInt(disableAnalyticsByUserOptOutPrefKey, value ? 1 : 0);
    (void)engine::PlayerPrefs::Save();
}

void Analytics::OnDisable() { Client().CloseOfflineCache(); }

void Analytics::OnDestroy() {
    // Slot 0 means Begin never subscribed. The instance test has to come before unregistering,
    // which would make it fail.
    if (sceneLoadedSlot_ && IsTheInstance()) engine::SceneManager::Instance().sceneLoaded.Remove(sceneLoadedSlot_);
    UnregisterInstance();
}
