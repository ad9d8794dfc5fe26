#include "content/Scenes.h"

#include <string>

#include "content/FrameworkHooks.h"
#include "content/GameScene.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace content {
namespace {

// Until the menu exists the start-up scene goes straight to the game; the load waits for the
// end of the first frame, after the kept-alive managers have started.
class StartupLoader : public engine::Behaviour {
public:
    void Start() override { engine::SceneManager::Instance().LoadScene(kGameScene); }
};

void BuildStartup(engine::Scene) {
    EnsureKeptAliveManagers();
    engine::GameObject::Create("StartupLoader")->AddComponent<StartupLoader>();
}

engine::SceneBuilder Empty(const char* name) {
    return [name](engine::Scene) { engine::Log::Info(std::string(name) + " scene: empty for now"); };
}

}  // namespace

void RegisterScenes() {
    JoinFrameworkHooks();
    using engine::SceneManager;
    SceneManager::Register(kStartupScene, 0, BuildStartup);
    SceneManager::Register(kMenuScene, 1, Empty(kMenuScene));
    SceneManager::Register(kCutsceneScene, 2, Empty(kCutsceneScene));
    SceneManager::Register(kGameScene, 3, BuildGameScene);
    SceneManager::Register(kPerformanceScene, 4, Empty(kPerformanceScene));
}

}  // namespace content
