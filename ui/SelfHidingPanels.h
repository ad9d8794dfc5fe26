#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"

namespace Game::UI {

// Shows or hides a canvas group at once.
class UIHiderComponent : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    // Alpha 1 or 0; interactable only while visible.
    void SetVisible(bool visible);
    void Awake() override;
};

// Fades out (in 0.2 s) while any observed panel is open and back in (in 0.5 s) once they are all
// closed; a hidden panel lets pointer events through. Unscaled time: it works over a pause.
class UIPanelHide : public engine::Behaviour {
public:
    static constexpr float kFadeOutPerSecond = 5, kFadeInPerSecond = 2;
    engine::Ref<engine::CanvasGroup> m_AnimationTarget;
    std::vector<engine::Ref<engine::GameObject>> m_ObservObjects;
    bool hide = false;

    void Awake() override;
    void Update() override;
};

}  // namespace Game::UI

// Switches its object off a few seconds (game time) after it was switched on.
class TurnOffIn10sec : public engine::Behaviour {
public:
    float timeDelay = 5;
    bool isTimerOn = false;
    float timer = 0;

    void OnEnable() override;
    void Update() override;
};

// Keeps its particles moving while the game is paused (time scale near 0).
class UnscaledTimeParticle : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> m_ParticleSystem;
    void OnEnable() override;
    void Update() override;
};
