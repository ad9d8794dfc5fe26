#include "content/Scenes.h"

#include <string>

#include "content/AudioQuality.h"
#include "content/FrameworkHooks.h"
#include "content/GameScene.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/Secret.h"
#include "services/AdmobRVInter.h"
#include "services/AttributionBridge.h"
#include "services/Banners.h"
#include "services/ByteBrewHelper.h"
#include "services/InterestitialsManager.h"
#include "services/OpenAdsManager.h"
#include "services/Quillora.h"
#include "services/RVManager.h"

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
}

// The ad facade runs the start-up and releases the held next scene; until the menu exists that
// is the game, and the game scene's start stands in for the menu's call of initQuillora.
void BuildStartup(engine::Scene) {
    EnsureKeptAliveManagers();
    AddAdsManagers(kGameScene);
}

void BuildGameAsMenu(engine::Scene scene) {
    BuildGameScene(scene);
    if (Quillora* facade = Quillora::Instance()) facade->initQuillora();
}

// Until the menu has screens of its own the game stands in for it, as at start-up: leaving the
// game for the menu starts the game afresh instead of ending on an empty screen.
class GameInsteadOfMenu : public engine::Behaviour {
public:
    void Start() override { engine::SceneManager::Instance().LoadScene(kGameScene); }
};

void BuildMenu(engine::Scene) {
    engine::Log::Info(std::string(kMenuScene) + " scene: the game stands in for it");
    engine::GameObject::Create("GameInsteadOfMenu")->AddComponent<GameInsteadOfMenu>();
}

engine::SceneBuilder Empty(const char* name) {
    return [name](engine::Scene) { engine::Log::Info(std::string(name) + " scene: empty for now"); };
}

}  // namespace

void RegisterScenes() {
    JoinFrameworkHooks();
    using engine::SceneManager;
    SceneManager::Register(kStartupScene, 0, BuildStartup);
    SceneManager::Register(kMenuScene, 1, BuildMenu);
    SceneManager::Register(kCutsceneScene, 2, Empty(kCutsceneScene));
    SceneManager::Register(kGameScene, 3, BuildGameAsMenu);
    SceneManager::Register(kPerformanceScene, 4, BuildPerformanceScene);
}

}  // namespace content
