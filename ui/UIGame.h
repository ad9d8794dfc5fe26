#pragma once
#include "engine/core/SceneInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

// The game scene's UI root. So far only its two notifications, which the managers subscribe to
// when the game scene loads; pause, resume, the return to the menu and the level result are
// built on top of this.
class UIGame : public engine::Behaviour,
               public engine::SceneInstance<UIGame, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:

    // Raised when the in-game pause panel opens, before the game pauses.
    engine::Event<> OnPausePanelOpen;
    // Raised just before the menu scene is loaded from the game.
    engine::Event<> OnExitInMenu;

    void Awake() override;
    void OnDestroy() override;
};
