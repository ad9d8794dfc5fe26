/*
 * Builds the level list and carries a choice through to loading the game scene. A click reaches
 * LevelButtonController::SelectLevel, whose callback calls LevelSelectManager::SelectLevel; that
 * stores the level, opens the loading panel, requests the ad and schedules LoadLevel by name. The
 * star rows of the list and of the win panel share one helper, and MenuPreSetter picks the panel
 * the menu opens on.
 */
#include "ui/LevelSelect.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/GameManager.h"
#include "framework/LevelsProfile.h"
#include "ui/AdsUtility.h"
#include "ui/SceneLoading.h"

namespace {
// Sets each star on or off, so a repeated call also hides surplus ones: a count of 2 with three
// stars gives on, on, off. Zero or less hides them all, and a count above the list size shows them
// all.
void ShowFirst(const std::vector<engine::Ref<engine::GameObject>>& stars, int count) {
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::GameObject* star = stars[i].Get()) star->SetActive(static_cast<int>(i) < count);
}
}  // namespace

// Expects a fresh copy of the template: a locked level disables the button, but an available one
// does not enable it again.
void LevelButtonController::Init(LevelSelected levelSelected, LevelInfo levelInfo, int level) {
    _levelSelected = std::move(levelSelected);
    _levelInfo = levelInfo;
    _level = level;
    if (_levelInfo._isAvailable) ShowFirst(Stars, _levelInfo._starsCount);
    else if (engine::Button* button = Button.Get()) button->SetInteractable(false);
    if (engine::GameObject* lock = Lock.Get()) lock->SetActive(!_levelInfo._isAvailable);
    if (engine::Text* text = LevelText.Get()) text->SetText(std::to_string(level));
}

void LevelButtonController::SelectLevel() {
    if (_levelSelected) _levelSelected(_level);
}

// Invoke finds LoadLevel through this table, so the name here and the one in SelectLevel must stay
// the same. The base table is passed along as the parent.
const engine::MessageTable* LevelSelectManager::Messages() const {
    static const auto table = engine::MessageTable::Of<LevelSelectManager>({{"LoadLevel", &LevelSelectManager::LoadLevel}},
                                                                          Behaviour::Messages());
    return &table;
}

void LevelSelectManager::Awake() {
    // Level 1 is unlocked before the loop reads the profile, so the list has a playable level on a
    // new profile. Only the flag changes in the copied record; its stars are kept.
    if (!LevelsProfile::GetLevelInfo(1)._isAvailable) {
        LevelInfo first = LevelsProfile::GetLevelInfo(1);
        first._isAvailable = true;
        LevelsProfile::SetLevelInfo(1, first);
    }
    const LevelButtonController* prefab = LevelButtonPrefab.Get();
    if (!prefab) return;
    // The callbacks hold Refs instead of raw pointers, so a click that comes after the target is
    // destroyed does nothing.
    engine::Ref<LevelSelectManager> self(this);
    engine::Transform* list = List ? List.Get() : &transform();
    // Levels count from 1, and a LevelsCount of 0 makes no buttons.
    for (int level = 1; level <= LevelsCount; ++level) {
        LevelButtonController* button = engine::Instantiate(*prefab, list);
        if (!button) continue;
        button->transform().SetLocalScale({1, 1, 1});
        button->gameObject().SetName("Level" + std::to_string(level));
        button->Init([self](int chosen) {
            if (LevelSelectManager* manager = self.Get()) manager->SelectLevel(chosen);
        }, LevelsProfile::GetLevelInfo(level), level);
        engine::Ref<LevelButtonController> controller(button);
        if (engine::Button* click = button->Button.Get()) {
            click->OnClick().AddListener(*button, [controller] {
                if (LevelButtonController* c = controller.Get()) c->SelectLevel();
            });
        }
        // Activated last, once the label, stars and click handler are in place, which also allows
        // an inactive template.
        button->gameObject().SetActive(true);
    }
}

void LevelSelectManager::SelectLevel(int level) {
    if (GameManager::ShowDebugs) engine::Log::Info("Selected level = " + std::to_string(level));
    // Stored before the delayed load, so the choice is in place when LoadLevel runs.
    MApplication::CurrentLevel = level;
    if (MenuPanelManager* panels = PanelManager.Get(); panels && LoadingPanel) panels->OpenPanel(LoadingPanel.Get());
    AdsUtility::ShowInterestitial(Placeholders::GamePlay, "Inter Ad");
    Invoke("LoadLevel", kLoadDelay);
}

void LevelSelectManager::LoadLevel() { engine::SceneManager::Instance().LoadScene(Constants::SceneName(Constants::Scenes::Game)); }

void MenuPreSetter::Awake() {
    // Comes before the early return so that a scale of 0 left by a pause does not freeze the menu,
    // whichever panel opens.
    engine::Time::SetTimeScale(1);
    if (MApplication::MenuState != Constants::MenuState::Levels) return;
    if (MenuPanelManager* panels = PanelManager.Get(); panels && LevelsPanel) panels->FirstOpen = LevelsPanel;
    // Clearing the request makes it count once; the next visit to the menu opens as usual.
    MApplication::MenuState = Constants::MenuState::None;
}

void WinnerStarsController::Awake() { ShowFirst(Stars, 0); }

void WinnerStarsController::SetStarts(int starsCount) { ShowFirst(Stars, starsCount); }
