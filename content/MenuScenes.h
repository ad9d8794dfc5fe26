#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace content {

// The "Menu" scene: the coin and gem totals, the three game modes, Play (a click or Enter), which
// goes on to the intro. Names: "MainMenuUI/TotalCoins", "TotalGems", "OpenWorldMode", "ZombieMode",
// "DinosaurMode", "PlayButton", "Loading".
void BuildMenuScene(engine::Scene scene);

// The "Cutscene" scene: the intro, 35 s or until skipped (a click on "IntroUI/SkipCutscene", Enter,
// or a watched video on "IntroUI/SkipCutscenWithAd"), then the game.
void BuildIntroScene(engine::Scene scene);

// The menu's start (the ad facade with its banner, the totals, open world as the mode) and its
// buttons. Every menu start after the first in a run shows an interstitial 2 s in.
class MainMenu : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Text> TotalCoins, totalGems;
    static bool isAdshow;

    void Start() override;
    void Update() override;
    void PlayBtn();
    static void ActivateZombieMode();
    static void ActivateDinosaurMode();
    static void SetModeToBasicOpenWorld();
    bool Playing() const { return playing_; }

private:
    engine::Routine ShowAdLater();
    engine::Routine LoadIntro();
    bool playing_ = false;
};

// The intro: the skip button that fits the video's readiness, and the way on to the game.
class CutsceneManagerNew : public engine::Behaviour {
public:
    static constexpr float kSeconds = 35;
    engine::Ref<engine::GameObject> Cutscene, SkipCutscenWithAd, SkipCutscene, LoadingScreen;

    void Start() override;
    void Update() override;
    void SkipCutsceneSimple() { Leave(); }
    void SkipCutsceneonVideo();

private:
    engine::Routine LeaveLater();
    void Leave();
    bool left_ = false;
};

}  // namespace content
