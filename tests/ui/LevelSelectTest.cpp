/*
 * Follows a level from the menu's list to the win panel on small hand-built object trees. Stored
 * level records decide which buttons are open and how many stars they show; a click on an open one
 * sets the current level, opens the loading panel and changes the scene after a delay. The other
 * tests cover which panel the menu opens on and the stars shown for a win. Objects are mostly
 * wired while inactive and then activated, so that their components find their references in
 * place. MApplication's static state is shared between these steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LevelsProfile.h"
#include "tests/ui/UiFixture.h"
#include "ui/LevelSelect.h"
#include "ui/MenuPanelManager.h"
#include "ui/SceneLoading.h"
#include "ui/UIGame.h"

namespace {
using engine::GameObject;

constexpr const char* kGame = "Game";
// Runs during static initialization, before the tests, so that the scene a chosen level loads is
// known by name. The loader is empty, as the tests check only the active scene's name. A scene
// already registered under that name is left alone.
const bool kGameStandIn = [] {
    if (!engine::SceneManager::IsRegistered(kGame)) engine::SceneManager::Register(kGame, 3, [](engine::Scene) {});
    return true;
}();

// A level list of four from a template with three star objects and a lock.
class LevelSelectTest : public UiTest {
protected:
    // Builds the whole menu and returns the activated list. Level records a test wants shown must
    // be stored before this call, and the panels and loading members are set here for the checks.
    LevelSelectManager* BuildList() {
        GameObject* root = GameObject::Create("Menu");
        panels = root->AddComponent<MenuPanelManager>();
        GameObject* loadingObject = GameObject::Create("Loading");
        loading = loadingObject->AddComponent<engine::Animator>();
        loadingObject->SetActive(false);
        GameObject* sample = GameObject::CreateAsset("LevelButton");
        auto* level = sample->AddComponent<LevelButtonController>();
        GameObject* button = GameObject::Create("Button", &sample->transform());
        level->Button.Reset(button->AddComponent<engine::Button>());
        level->LevelText.Reset(button->AddComponent<engine::Text>());
        for (int i = 0; i < 3; ++i) {
            GameObject* star = GameObject::Create("Star" + std::to_string(i), &sample->transform());
            // Hidden in the template, so a star seen on a level's button was switched on for that
            // level.
            star->SetActive(false);
            level->Stars.emplace_back(star);
        }
        GameObject* lock = GameObject::Create("Lock", &sample->transform());
        level->Lock.Reset(lock);
        GameObject* listObject = GameObject::Create("List");
        // Inactive until the panel manager, the loading panel, the template and the count are all
        // set; activating it at the end lets the list start with them in place.
        listObject->SetActive(false);
        auto* list = listObject->AddComponent<LevelSelectManager>();
        list->PanelManager.Reset(panels);
        list->LoadingPanel.Reset(loading);
        list->LevelButtonPrefab.Reset(level);
        list->LevelsCount = 4;
        listObject->SetActive(true);
        return list;
    }
    // Finds a button by the name the list gives it, such as "Level2". Neither the object nor the
    // component is checked for null, so BuildList must have run and the level must be within its
    // four.
    static LevelButtonController& Button(int level) {
        return *GameObject::Find("Level" + std::to_string(level))->GetComponent<LevelButtonController>();
    }
    // Counts the stars' own active flags, whatever the state of their parents.
    static int StarsShown(int level) {
        int shown = 0;
        for (auto& star : Button(level).Stars) shown += star->ActiveSelf() ? 1 : 0;
        return shown;
    }
    MenuPanelManager* panels = nullptr;
    engine::Animator* loading = nullptr;
};

// A fresh profile: level 1 open without stars, the rest locked; stored stars show exactly so many.
TEST_F(LevelSelectTest, TheListShowsWhatIsOpenAndTheStarsEarned) {
    LevelsProfile::SetLevelInfo(2, LevelInfo{2, true});
    // Five stars against three star objects: all three show and the rest are dropped.
    LevelsProfile::SetLevelInfo(3, LevelInfo{5, true});  // more than the button has stars for
    BuildList();
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(1)._isAvailable) << "level 1 is stored as open";
    struct Want {
        int level, stars;
        bool open;
    };
    // Levels 1 and 4 have no record stored by the test. Level 1 is open all the same and level 4
    // stays locked, so an open level must have an interactable button and a hidden lock, and a
    // locked one the reverse.
    for (const Want& w : {Want{1, 0, true}, Want{2, 2, true}, Want{3, 3, true}, Want{4, 0, false}}) {
        SCOPED_TRACE(w.level);
        LevelButtonController& b = Button(w.level);
        EXPECT_EQ(b.Level(), w.level);
        EXPECT_EQ(b.LevelText->GetText(), std::to_string(w.level));
        EXPECT_EQ(StarsShown(w.level), w.stars);
        EXPECT_EQ(b.Button->Interactable(), w.open);
        EXPECT_EQ(b.Lock->ActiveSelf(), !w.open);
        EXPECT_TRUE(b.gameObject().ActiveSelf());
    }
}

// A chosen level becomes the current one, the loading panel opens, an interstitial is asked for,
// and half a second later the game loads; a locked level's button does nothing.
TEST_F(LevelSelectTest, ChoosingALevelLoadsTheGameAsThatLevel) {
    LevelsProfile::SetLevelInfo(2, LevelInfo{1, true});
    BuildList();
    // Level 4 is locked. The frames give a wrongly accepted click time to act before the current
    // level and the panel are found unchanged.
    Button(4).Button->Click();
    Frames(2);
    EXPECT_EQ(MApplication::CurrentLevel, 1);
    EXPECT_EQ(panels->GetCurrentPanel(), nullptr);

    Button(2).Button->Click();
    EXPECT_EQ(MApplication::CurrentLevel, 2);
    EXPECT_EQ(panels->GetCurrentPanel(), loading);
    // No ad facade is joined in this test, so the request is seen through its log line.
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "interstitial \"Inter Ad\" at GamePlay"));
    // Checked at 0.4 s and again at 0.6 s, on either side of the half second, so the test does not
    // depend on the exact frame of the load.
    Seconds(0.4f);
    EXPECT_NE(engine::SceneManager::Instance().GetActiveScene().Name(), kGame);
    Seconds(0.2f);
    EXPECT_EQ(engine::SceneManager::Instance().GetActiveScene().Name(), kGame);
}

// Asked for, the menu opens on the level list once; the next menu opens on its first panel.
TEST_F(LevelSelectTest, TheMenuOpensOnTheLevelListOnceWhenAskedTo) {
    // The order matters: the second pass sets no menu state and relies on the first having put it
    // back to None. A request that was not used up would open the level list again.
    for (bool asked : {true, false}) {
        SCOPED_TRACE(asked);
        if (asked) MApplication::MenuState = Constants::MenuState::Levels;
        // A scale left over from play, set anew in each pass, so that the 1 checked below must
        // come from the menu's opening.
        engine::Time::SetTimeScale(0.3f);
        GameObject* root = GameObject::Create("MenuRoot");
        root->SetActive(false);
        auto* menuPanels = root->AddComponent<MenuPanelManager>();
        GameObject* home = GameObject::Create("Home", &root->transform());
        GameObject* levels = GameObject::Create("Levels", &root->transform());
        menuPanels->FirstOpen.Reset(home->AddComponent<engine::Animator>());
        auto* levelsPanel = levels->AddComponent<engine::Animator>();
        levels->SetActive(false);
        auto* preset = root->AddComponent<MenuPreSetter>();
        preset->PanelManager.Reset(menuPanels);
        preset->LevelsPanel.Reset(levelsPanel);
        root->SetActive(true);
        Frames(1);
        EXPECT_EQ(engine::Time::TimeScale(), 1);
        // Compares two truths: when asked, the level list must be the current panel, and when not
        // asked, it must not be.
        EXPECT_EQ(menuPanels->GetCurrentPanel() == levelsPanel, asked);
        EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);
        // Removes this menu at once, so the next pass builds its own without the old panels in the
        // scene.
        engine::DestroyImmediate(root);
    }
}

// The win panel's stars: hidden when made; a win shows its count (no more than there are), and
// the game root shows them through the panel when nothing else is joined.
TEST_F(LevelSelectTest, TheWinPanelShowsTheStarsOfTheWin) {
    auto* root = GameObject::Create("UI");
    auto* ui = root->AddComponent<UIGame>();
    auto* uiPanels = root->AddComponent<MenuPanelManager>();
    ui->PanelManager.Reset(uiPanels);
    GameObject* win = GameObject::Create("Win");
    // The stars are made active and the panel is activated only after the controller has its list,
    // so finding them hidden shows that the controller did it.
    win->SetActive(false);
    ui->WinPanel.Reset(win->AddComponent<engine::Animator>());
    std::vector<GameObject*> stars;
    for (int i = 0; i < 3; ++i) stars.push_back(GameObject::Create("Star" + std::to_string(i), &win->transform()));
    auto* controller = win->AddComponent<WinnerStarsController>();
    for (GameObject* s : stars) controller->Stars.emplace_back(s);
    win->SetActive(true);
    for (GameObject* s : stars) EXPECT_FALSE(s->ActiveSelf());
    controller->SetStarts(5);
    for (GameObject* s : stars) EXPECT_TRUE(s->ActiveSelf());
    // Clears the three stars left by the call above. Without this, the first two would pass
    // whether or not Complete reached the controller.
    controller->SetStarts(0);
    // Two stars must light the first two in list order and leave the third hidden.
    ui->Complete(true, 2);
    EXPECT_TRUE(stars[0]->ActiveSelf());
    EXPECT_TRUE(stars[1]->ActiveSelf());
    EXPECT_FALSE(stars[2]->ActiveSelf());
}

}  // namespace
