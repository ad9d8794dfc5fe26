#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace Game::UI {

// A full-screen overlay that pulses while the player is in danger (flying too high, a vehicle
// sinking in deep water). The pulse runs from MaxAlpha to MinAlpha and back, Duration seconds
// each way, in game time.
class DangerIndicator : public engine::Behaviour,
                        public engine::SceneInstance<DangerIndicator, engine::Registration::FirstWins,
                                                     engine::WhenMissing::FindInScene> {
public:
    engine::Ref<engine::GameObject> Panel;  // must carry an image
    float Duration = 1;
    float MaxAlpha = 1;
    float MinAlpha = 0;
    bool IsActive = false;

    void Activate();
    void Deactivate();

    void Awake() override;
    void OnDestroy() override { UnregisterInstance(); }
    void Update() override;

private:
    engine::Ref<engine::Image> panelImage;
    bool increase = true;
};

}  // namespace Game::UI

using Game::UI::DangerIndicator;
