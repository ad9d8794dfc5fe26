#include "content/Scenes.h"

#include <string>
#include <utility>

#include "content/AdsDialogs.h"
#include "content/PerformanceScene.h"
#include "content/FrameworkHooks.h"
#include "content/GameScene.h"
#include "content/LoadingScreen.h"
#include "content/MenuScenes.h"
#include "engine/core/ProcessState.h"
#include "content/ServicesJoin.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/Secret.h"
#include "framework/BaseProfile.h"
#include "framework/PerformanceDetecting.h"
#include "framework/TimeManager.h"
#include "services/AnalyticsController.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsWrapper.h"
#include "services/AdmobRVInter.h"
#include "services/AttributionBridge.h"
#include "services/Banners.h"
#include "services/ByteBrewHelper.h"
#include "services/InterestitialsManager.h"
#include "services/OpenAdsManager.h"
#include "services/Quillora.h"
#include "services/QualityAdjuster.h"
#include "services/RVManager.h"
#include "services/RatingPrompts.h"
#include "services/OneTimePanels.h"
#include "services/SmallDialogs.h"
#include "ui/LockInApps.h"

namespace content {
namespace {

// The managers of the ads side live under the facade, so they survive with it. The attribution
// key is a setting (GAME_ATTRIBUTION_KEY) over the built-in value.
void AddAdsManagers(const char* nextScene) {
    Quillora* facade = Quillora::Instance();
    if (!facade || facade->transform().ChildCount() > 0) return;
    facade->SplashSceneName = kStartupScene;
    facade->MainMenuSceneName = nextScene;
    facade->attributionKey = engine::services::SecretSetting("GAME_ATTRIBUTION_KEY", "qlr-attr-7f3c9a21d4");
    facade->storeAppId = "city.open.game";
    // The game keeps a standard banner at the bottom from the moment the ads side is ready.
    facade->EnableBannerOnInit = true;
    facade->Placeholder_Banner = Placeholders::GamePlay;
    facade->banner_subPlaceholder = "Banner";
    auto child = [facade](const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform().SetParent(&facade->transform());
        return object;
    };
    child("OpenAdsManager")->AddComponent<OpenAdsManager>();
    child("InterestitialsManager")->AddComponent<InterestitialsManager>();
    child("RVManager")->AddComponent<RVManager>();
    child("AdmobBanners")->AddComponent<AdmobBanners>();
    child("MaxBanners")->AddComponent<MaxBanners>();
    child("RVInterObj")->AddComponent<AdmobRVInter>();
    child("AppsFlyerObj")->AddComponent<Quillora_AppsFlyer>();
    child("ByteBrewHelperObj")->AddComponent<ByteBrewHelper>();
    child("QualityAdjuster")->AddComponent<QualityAdjuster>();
    child("GooglePlayReviewManager")->AddComponent<GooglePlayReviewManager>();
    child("SetFirebaseDefaults")->AddComponent<SetFirebaseDefaults>();
    BuildFacadeDialogs(facade->gameObject());
}

// The older analytics layer and the web-analytics wrapper, kept from the start-up on: the
// manager with the engine-analytics and web adapters beside the wrapper.
void AddAnalytics() {
    using namespace Common::Analytics;
    if (BaseAnalyticsManager::Instance()) return;
    engine::GameObject* object = engine::GameObject::Create("AnalyticsManager");
    object->AddComponent<UnityAnalyticsAdapter>();
    object->AddComponent<GoogleAnalyticsAdapter>();
    object->AddComponent<AnalyticsManager>();
    engine::GameObject::Create("Analytics")->AddComponent<Analytics>();
}

// The periodic reports of the game scene, with their thresholds (money, minutes, frame rates).
void AddAnalyticsReports() {
    auto* reports = engine::GameObject::Create("AnalyticsController")->AddComponent<Common::Analytics::AnalyticsController>();
    reports->ReceivedMoneyEventsValues = {1000, 5000, 25000, 100000, 500000};
    reports->SpentMoneyEventsValues = {1000, 5000, 25000, 100000, 500000};
    reports->TimeInGameEventsValues = {5, 15, 30, 60, 120, 300, 600};
    reports->NormalFPSRanges = {0, 20, 30, 45, 60};
    reports->SpikeFPSRanges = {0, 10, 20, 30, 45};
    reports->SpikePercentageRanges = {0, 10, 25, 50, 100};
}

bool skipMenu = false;
const bool kResetsSkipMenu = engine::ProcessState::OnReset([] { skipMenu = false; });

// The scene after the start-up and the device check: the menu, or the game for a start that
// skips the menu.
const char* AfterStartup() { return skipMenu ? kGameScene : kMenuScene; }

// The ad facade runs the start-up and releases the held next scene, the menu, while the first
// loading screen shows (its tips end in the same held scene when they finish first). The very first
// start, with no device check stored, goes to the check instead, which then opens the menu (the
// menu sends a later start with the check still owed there too).
void BuildStartup(engine::Scene) {
    EnsureKeptAliveManagers();
    AddAdsManagers(PerformanceDetecting::Detected() ? AfterStartup() : kPerformanceScene);
    AddAnalytics();
    BuildFirstLoadingScreen();
    BuildTrackingDialog();
    // After the ads side: its managers read the settings as they come up.
    engine::GameObject::Create("FirstRunDefaults")->AddComponent<LockInApps>();
}

// A game entered without the menu (a start that skips it, or `--scene Game`) makes the menu's ad
// start-up call itself, before the HUD asks for its banners.
void BuildGame(engine::Scene scene) {
    EnsureKeptAliveManagers();
    if (Quillora* facade = Quillora::Instance(); facade && !facade->isSDKInitialized()) facade->initQuillora();
    BuildGameScene(scene);
    AddAnalyticsReports();
}

void BuildPerformance(engine::Scene scene) {
    BuildPerformanceScene(scene);
    if (auto* detecting = engine::FindObjectOfType<PerformanceDetecting>()) detecting->MainMenuLoader = AfterStartup();
}

// Every scene starts with the World's services joined: the executables register the scenes before
// their World exists.
engine::SceneBuilder Joined(engine::SceneBuilder build) {
    return [build = std::move(build)](engine::Scene scene) {
        JoinServices();
        build(scene);
    };
}

}  // namespace

void SkipMenu() { skipMenu = true; }

void DateFirstGameBack(double hours) {
    engine::DateTime first = engine::DateTime::Now();
    first.ticks -= static_cast<int64_t>(hours * 3600 * engine::DateTime::TicksPerSecond);
    TimeManager::SaveDateOfTheFirstGame(first);
}

void SkipFirstStartCheck() {
    if (!PerformanceDetecting::Detected()) PerformanceDetecting::StoreDetected();
}

void ConfirmPrivacy() { BaseProfile::StoreValue(true, PrivacyViewController::ConfirmedKey); }

void RegisterScenes() {
    JoinFrameworkHooks();
    using engine::SceneManager;
    SceneManager::Register(kStartupScene, 0, Joined(BuildStartup));
    SceneManager::Register(kMenuScene, 1, Joined(BuildMenuScene));
    SceneManager::Register(kCutsceneScene, 2, Joined(BuildIntroScene));
    SceneManager::Register(kGameScene, 3, Joined(BuildGame));
    SceneManager::Register(kPerformanceScene, 4, Joined(BuildPerformance));
}

}  // namespace content
