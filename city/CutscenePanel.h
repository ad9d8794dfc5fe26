#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"

class MenuPanelManager;

// The overlay panel a cutscene plays behind: the panel manager shows it in place of the game's
// controls, and its full-screen image is what the fades colour. On an object that stays active
// (the panel itself is switched on and off by the manager).
class CutscenePanel : public engine::Behaviour,
                      public engine::SceneInstance<CutscenePanel, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    engine::Ref<engine::Animator> CutsceneAnimator;
    engine::Ref<engine::Animator> mainAnimator;
    engine::Ref<MenuPanelManager> MenuManager;

    void Open();
    // Back to the game's panel, or to the vehicle's controls while the player drives; nothing
    // while closed.
    void Close();
    bool IsOpen() const;
    // The full-screen image of the cutscene panel (null without one).
    engine::Image* Screen() const;

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};
