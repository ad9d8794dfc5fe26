#pragma once
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "ui/MenuPanelManager.h"
#include "ui/SceneLoading.h"

// The game scene's UI root: the loading cover, the three pause paths, home and the return to
// the menu, the win and lose panels, the HUD bars and texts.
class UIGame : public engine::Behaviour,
               public engine::SceneInstance<UIGame, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr int kMenuSceneIndex = 1;
    static constexpr float kCoverSeconds = 3;
    // The key map's button that opens and closes the pause panel (Esc, P).
    static constexpr const char* kPauseButton = "Pause";

    engine::Ref<engine::GameObject> LoadingScreen, PauseGamePanel, pauseCamera, mainCamera;
    engine::Ref<engine::CanvasGroup> GameCanvas, MainCanvas;
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::Animator> PausePanel, LoosePanel, WinPanel;
    engine::Ref<engine::Text> Timer, Score;
    engine::Ref<engine::Slider> ProgeressBar, HpBar;
    bool HDScreenshots = false;
    // The win panel's stars; unset, the panel's own WinnerStarsController shows them.
    std::function<void(int stars)> SetWinStars;
    // The achievement-complete and quest-complete pop-ups (their controllers live with the
    // quests, on these objects).
    engine::Ref<engine::GameObject> achievmentUI, questCompleteUI;

    // Raised when the in-game pause panel opens, before the game pauses.
    engine::Event<> OnPausePanelOpen;
    // Raised just before the menu scene is loaded from the game.
    engine::Event<> OnExitInMenu;

    static bool IsCompleted() { return _isCompleted; }

    void Pause();
    void Resume();
    void PauseGame();
    void ResumeGame();
    void PauseOnBtnClick();
    // The pause key: the panel opens when the game runs and closes (resuming) when it is open; a
    // pause held by another screen (a dialog, the shop) is left to that screen, and a question
    // on screen is answered first.
    void TogglePausePanel();
    void Home();
    void ExitInMenu();
    void Complete(bool won, int starsCount);
    void Win() { Complete(true, 2); }
    void Loose() { Complete(false, 0); }
    void SetProgress(float v);
    void SetHP(float v);
    // "mm:ss.f"
    void SetTime(double seconds);
    static std::string FormatTime(double seconds);
    void SetScore(int score);
    void DeActivateUI() {}
    void TakeScreenshot();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline bool _isCompleted = false;
    engine::Routine HideCover();
    engine::Routine LoadMenuAfterCover();
};

// The separate pause screen that takes over from the UI root (cameras and canvas only).
class ResumeGame : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> canvas, LoadingScreen, pauseCamera, mainCamera;
    void Resume();
    void Home();

private:
    engine::Routine LoadMenu();
};

// The menu's two confirmations.
class UIMenu : public engine::Behaviour {
public:
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::Animator> LoadingPanel;
    std::function<void()> LoadGame;  // the scene loader's Load
    void StartNewGame();
    void CloseApplication();
};
