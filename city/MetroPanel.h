#pragma once
#include "city/Metro.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Color.h"

class MenuPanelManager;

// The pulse of the chosen station's mark.
struct AnimationSetup {
    float Scale = 2;
    engine::Color StartColor{0, 1, 0, 1}, EndColor{0.6f, 1, 0.6f, 1};
    float timePerFrame = 2;
};

// The station choice the player sees underground, on the object of the panel it shows: the game
// waits while it is up; a station picked once is the destination, picked again it rides there.
class MetroPanel : public engine::Behaviour,
                   public engine::SceneInstance<MetroPanel, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static inline const engine::Color CurrentColor{2, 0.92156863f, 0.015686275f, 2};
    static inline const engine::Color SelectedColor{0, 1, 0, 1};

    float MetroMapMarkDefaultScale = 1, MetroMapMarkScale = 1;
    engine::Color m_DefaultColor{1, 1, 1, 1};
    engine::Ref<engine::Animator> MetroPaneleAnimator;
    engine::Ref<MenuPanelManager> MenuManager;
    AnimationSetup AnimationSettings;
    engine::Ref<MetroManager> manager;
    engine::Ref<Metro> animatedMetro;
    float timer = 0;

    // Shows the panel, unless the player is dead.
    void Open();
    // Colours the marks: the current station, the destination, the rest.
    void CheckSelected();
    // A station's mark was picked: only while in the metro.
    void MarkClicked(Metro& metro);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool shown_ = false;
};
