/*
 * Runs the in-level screen: the loading cover, pausing, the readouts, the result of a level and
 * the way back to the menu. Pausing goes through GameplayUtils, whose global state is shared with
 * the end of a level, while the pause panel's own active flag tells the pause button whether to
 * open or close it. Leaving for the menu happens either after a timed cover or after a yes/no
 * question whose callback does the work. A second behaviour serves the separate pause view with
 * its own camera, and a third handles the main menu's confirmed actions.
 */
#include "ui/UIGame.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "framework/LevelsProfile.h"
#include "ui/Dialogs.h"
#include "ui/LevelSelect.h"
#include "ui/GameplayUtils.h"
#include "ui/MenuPanelManager.h"
#include "ui/AdsUtility.h"

namespace {
// Scene references may be unset or already destroyed; such an object is skipped, so callers need
// no checks.
void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

void UIGame::Awake() {
    RegisterInstance();
    // This banner accompanies the loading cover and stays up until HideCover takes both away.
    AdsUtility::showBigBanner(Placeholders::GamePlay, AdsUtility::BigBannerPosition::Right, true);
    // A pause carried over from the scene before is cleared.
    GameplayUtils::ResumeGame();
    _isCompleted = false;
}

void UIGame::Start() { StartCoroutine(HideCover()); }

void UIGame::OnDestroy() { UnregisterInstance(); }

void UIGame::Update() {
    if (engine::VirtualInput::GetButtonDown(kPauseButton)) TogglePausePanel();
}

// Closes the panel if it is open, and otherwise opens it only when nothing else has paused the
// game. After Complete, which leaves the game paused, the button therefore cannot lay the pause
// panel over the result.
void UIGame::TogglePausePanel() {
    // A question on screen (the way to the menu asks one) is answered first.
    if (UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance())
        if (engine::GameObject* shown = dialog->Content.Get(); shown && shown->ActiveSelf()) return;
    engine::GameObject* panel = PauseGamePanel.Get();
    if (panel && panel->ActiveSelf()) ResumeGame();
    else if (!GameplayUtils::OnPause()) PauseGame();
}

engine::Routine UIGame::HideCover() {
    co_await engine::WaitForSeconds{kCoverSeconds};
    SetActive(LoadingScreen, false);
    if (auto* group = GameCanvas.Get()) group->SetAlpha(0);
    AdsUtility::hideBigBanner();
}

// Pauses without opening the pause panel; PauseGame is the variant that shows it.
void UIGame::Pause() {
    OnPausePanelOpen.Raise();
    GameplayUtils::PauseGame();
    AdsUtility::showAd(Placeholders::GamePlay);
}

void UIGame::Resume() {
    GameplayUtils::ResumeGame();
    AdsUtility::showBanner(Placeholders::GamePlay);
}

void UIGame::PauseGame() {
    OnPausePanelOpen.Raise();
    // Through the one global pause (so the sound is muted and the scale remembered).
    GameplayUtils::PauseGame();
    SetActive(PauseGamePanel, true);
    AdsUtility::showAd(Placeholders::GamePlay);
    AdsUtility::showBigBanner(Placeholders::GamePlay, AdsUtility::BigBannerPosition::Right, true);
}

void UIGame::ResumeGame() {
    GameplayUtils::ResumeGame();
    SetActive(PauseGamePanel, false);
    AdsUtility::hideBigBanner();
}

// Hands the screen to the pause camera. Switching off this object comes last, and from then on its
// Update no longer sees the pause button; the ResumeGame behaviour swaps the cameras back.
void UIGame::PauseOnBtnClick() {
    SetActive(PauseGamePanel, true);
    SetActive(mainCamera, false);
    SetActive(pauseCamera, true);
    GameplayUtils::PauseGame();
    AdsUtility::showAd(Placeholders::GamePlay);
    gameObject().SetActive(false);
}

void UIGame::Home() {
    AdsUtility::showAd(Placeholders::Menu);
    AdsUtility::showBigBanner(Placeholders::GamePlay, AdsUtility::BigBannerPosition::Right, true);
    SetActive(LoadingScreen, true);
    SetActive(PauseGamePanel, false);
    StartCoroutine(LoadMenuAfterCover());
}

engine::Routine UIGame::LoadMenuAfterCover() {
    // The time scale is restored before the wait, because the panel was opened with the game
    // paused and a wait in scaled time would not run out at scale 0.
    engine::Time::SetTimeScale(1);
    co_await engine::WaitForSeconds{kCoverSeconds};
    AdsUtility::hideBigBanner();
    engine::SceneManager::Instance().LoadScene(kMenuSceneIndex);
}

void UIGame::ExitInMenu() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) {
        engine::Log::Error("UIGame: no yes/no dialog in the scene; staying in the game");
        return;
    }
    const std::string header = "Return to Main Menu";
    // The answer may come after this object is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<UIGame> self(this);
    dialog->DisplayOffer(&header, "Are you sure?", [self] {
        UIGame* ui = self.Get();
        if (!ui) return;
        ui->OnExitInMenu.Raise();
        // The menu runs at normal speed with sound: the pause the panel held ends here.
        GameplayUtils::ResumeGame();
        engine::SceneManager::Instance().LoadScene(kMenuSceneIndex);
    });
}

// Ends the level once: later calls return at the flag, so a second result can neither replace the
// first panel nor touch the saved progress. A loss shows its panel and saves nothing.
void UIGame::Complete(bool won, int starsCount) {
    if (_isCompleted) return;
    _isCompleted = true;
    GameplayUtils::PauseGame();
    MenuPanelManager* panels = PanelManager.Get();
    if (!won) {
        if (panels && LoosePanel) panels->OpenPanel(LoosePanel.Get());
        return;
    }
    if (panels && WinPanel) panels->OpenPanel(WinPanel.Get());
    // A set SetWinStars callback takes precedence; otherwise the stars go to the controller found
    // on the win panel itself.
    if (SetWinStars) SetWinStars(starsCount);
    else if (engine::Animator* win = WinPanel.Get())
        if (auto* stars = win->GetComponent<WinnerStarsController>()) stars->SetStarts(starsCount);
    int level = MApplication::CurrentLevel;
    LevelInfo info = LevelsProfile::GetLevelInfo(level);
    // Only a better result is stored: with 2 stars saved, finishing with 3 writes 3, while
    // finishing with 1 leaves the 2.
    if (info._starsCount < starsCount) {
        info._starsCount = starsCount;
        LevelsProfile::SetLevelInfo(level, info);
    }
    LevelInfo next = LevelsProfile::GetLevelInfo(level + 1);
    // The next level is unlocked with 0 stars only if it is still locked. Writing this
    // unconditionally would wipe the stars already earned there when an earlier level is replayed.
    if (!next._isAvailable) LevelsProfile::SetLevelInfo(level + 1, LevelInfo{0, true});
}

// The value reaches the slider unchanged, so it must already be in the range set up on that
// slider.
void UIGame::SetProgress(float v) {
    if (auto* s = ProgeressBar.Get()) s->SetValue(v);
}

void UIGame::SetHP(float v) {
    if (auto* s = HpBar.Get()) s->SetValue(v);
}

std::string UIGame::FormatTime(double seconds) {
    // Written as a negated comparison so that NaN, which fails every ordering test, becomes 0
    // along with negative times.
    if (!(seconds >= 0)) seconds = 0;
    // Tenths are cut off, not rounded. The small addition absorbs floating-point error: ten steps
    // of 0.1 add up to just under 1, which would otherwise show as 0.9.
    long long tenths = static_cast<long long>(std::floor(seconds * 10 + 1e-9));
    char text[32];
    // For 75.25 s there are 752 tenths, giving 1 minute, 15 seconds and 2 tenths: "01:15.2". Whole
    // hours drop out, so 3661.5 s reads "01:01.5".
    std::snprintf(text, sizeof text, "%02lld:%02lld.%lld", (tenths / 600) % 60, (tenths / 10) % 60, tenths % 10);
    return text;
}

void UIGame::SetTime(double seconds) {
    if (auto* t = Timer.Get()) t->SetText(FormatTime(seconds));
}

void UIGame::SetScore(int score) {
    if (auto* t = Score.Get()) t->SetText(std::to_string(score));
}

void UIGame::TakeScreenshot() { GameplayUtils::PerformScreenshot(HDScreenshots ? 2 : 1); }

void ResumeGame::Resume() {
    SetActive(canvas, true);
    SetActive(mainCamera, true);
    SetActive(pauseCamera, false);
    gameObject().SetActive(false);
}

void ResumeGame::Home() {
    AdsUtility::showAd(Placeholders::Menu);
    AdsUtility::showBigBanner(Placeholders::GamePlay, AdsUtility::BigBannerPosition::Right, false);
    SetActive(canvas, true);
    SetActive(LoadingScreen, true);
    StartCoroutine(LoadMenu());
}

engine::Routine ResumeGame::LoadMenu() {
    engine::Time::SetTimeScale(1);
    co_await engine::WaitForSeconds{UIGame::kCoverSeconds};
    SetActive(pauseCamera, false);
    AdsUtility::hideBigBanner();
    engine::SceneManager::Instance().LoadScene(UIGame::kMenuSceneIndex);
    // The object running this routine is switched off last, after the wait is over and the menu
    // has been requested.
    gameObject().SetActive(false);
}

// Nothing is erased until the player confirms; without a dialog in the scene the request is
// ignored and the saves stay. On confirmation the saves are reset before LoadGame starts, so the
// new game does not begin from the old progress.
void UIMenu::StartNewGame() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) return;
    const std::string header = "START A NEW GAME?";
    engine::Ref<UIMenu> self(this);
    dialog->DisplayOffer(&header, "All progress will be lost.", [self] {
        UIMenu* menu = self.Get();
        if (!menu) return;
        if (MenuPanelManager* panels = menu->PanelManager.Get()) {
            panels->ResetSaves();
            if (menu->LoadingPanel) panels->OpenPanel(menu->LoadingPanel.Get());
        }
        if (menu->LoadGame) menu->LoadGame();
    });
}

void UIMenu::CloseApplication() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) return;
    const std::string header = "EXIT GAME";
    engine::Ref<UIMenu> self(this);
    dialog->DisplayOffer(&header, "Are you sure?", [self] {
        if (UIMenu* menu = self.Get())
            if (MenuPanelManager* panels = menu->PanelManager.Get()) panels->ExitApplication();
    });
}
