#pragma once
#include "common/AdPlacement.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include <string>
#include <string_view>
#include <vector>
#include "engine/ui/Text.h"

namespace content {

// The "Menu" scene: the coin and gem totals, the three game modes, Play (a click or Enter), which
// goes on to the intro, and the level list with its stars. Names under "MainMenuUI/Home":
// "TotalCoins", "TotalGems", "OpenWorldMode", "ZombieMode", "DinosaurMode", "PlayButton",
// "LevelsButton", "StoryButton"; beside it "LevelsPanel" (its buttons "List/Level1"..),
// "StoryBoard", "Loading".
void BuildMenuScene(engine::Scene scene);

// The "Cutscene" scene: the intro, 35 s or until skipped (a click on "IntroUI/SkipCutscene", Enter,
// or a watched video on "IntroUI/SkipCutscenWithAd"), then the game.
void BuildIntroScene(engine::Scene scene);

// The menu's start (the ad facade with its banner, the totals, open world as the mode) and its
// buttons. Every menu start after the first in a run shows an interstitial 2 s in.
class MainMenu : public engine::Behaviour {
public:
    static constexpr int kLevelsCount = 6;
    engine::Ref<engine::GameObject> loading, home;
    engine::Ref<engine::Text> TotalCoins, totalGems;
    static bool isAdshow;

    void Start() override;
    void Update() override;
    void PlayBtn();
    static void ActivateZombieMode();
    static void ActivateDinosaurMode();
    static void SetModeToBasicOpenWorld();
    bool Playing() const { return playing_; }
    // Outside links behind a menu interstitial; the link opens at once when none is ready or the
    // facade refuses to show it.
    void MoreFunBtn();
    void PrivacyPolicy();
    void RateUsBtn();
    static void CloseApplication();
    static constexpr int kFreeCoins = 100;
    static void GiveFreeCoins();
    static void FreeCoins() {}
    static void SendMail() {}
    static void ShowInterstetial();
    // Escaped for a query, a space as "%20".
    static std::string MyEscapeURL(std::string_view url);
    static constexpr const char* kMoreGamesUrl = "https://play.example.com/store/apps/dev?id=open-city";
    static constexpr const char* kPrivacyUrl = "https://open-city.example.com/privacy";
    static constexpr const char* kStoreUrl = "https://play.example.com/store/apps/details?id=city.open.game";

private:
    engine::Routine ShowAdLater();
    engine::Routine LoadIntro();
    bool playing_ = false;
};

// The story panel: its lines typed a character every 0.1 s of real time, Next and Skip; after the
// last line (or Skip) the intro. Named "InstructionDialog2" it stops the game's time while shown
// and gives back the time scale it found when it ends.
class storyBoard : public engine::Behaviour {
public:
    static constexpr float kCharacterSeconds = 0.1f;
    std::vector<std::string> instructions;
    engine::Ref<engine::Text> DialogText;
    int storyLineNo = 0, charectorInc = 0;

    void OnEnable() override;
    void OnDisable() override;
    void show();
    void btnNext();
    void btnSkip() { Finish(); }

private:
    engine::Routine ShowLater();
    engine::Routine Type();
    void StartLine();
    void Finish();
    void GiveBackTime();
    engine::RoutineHandle typing_{};
    bool typingRuns_ = false, stoppedTime_ = false;
    float timeScaleFound_ = 1;
    std::string line_;
};

// The intro: the skip button that fits the video's readiness, and the way on to the game.
class CutsceneManagerNew : public engine::Behaviour {
public:
    static constexpr float kSeconds = 35;
    static constexpr Placeholders kSkipVideoPlacement = Placeholders::Reward;
    engine::Ref<engine::GameObject> Cutscene, SkipCutscenWithAd, SkipCutscene, LoadingScreen;

    void Start() override;
    void Update() override;
    void SkipCutsceneSimple() { Leave(); }
    void SkipCutsceneonVideo();

private:
    engine::Routine LeaveLater();
    engine::Routine LoadCityShown();
    void Leave();
    bool left_ = false;
};

}  // namespace content
