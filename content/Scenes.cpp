#include "content/Scenes.h"

#include "content/FrameworkHooks.h"
#include "engine/core/Scene.h"

namespace content {

void RegisterScenes() {
    JoinFrameworkHooks();
    using engine::SceneManager;
    // The scenes are still empty; each subsystem adds its objects to the builders as it lands.
    SceneManager::Register(kStartupScene, 0, [](engine::Scene) {});
    SceneManager::Register(kMenuScene, 1, [](engine::Scene) {});
    SceneManager::Register(kCutsceneScene, 2, [](engine::Scene) {});
    SceneManager::Register(kGameScene, 3, [](engine::Scene) {});
    SceneManager::Register(kPerformanceScene, 4, [](engine::Scene) {});
}

}  // namespace content
