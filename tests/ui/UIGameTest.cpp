/*
 * Checks how the in-game screens and the global game state act on each other: finishing a level,
 * pausing, asking before an exit and showing a counter. The fixture puts the panel manager and the
 * game UI on one object and the win panel and yes/no dialog on others, so a call on the game UI
 * travels on to panels and dialog. Results are then read from the pause state, the stored level
 * profile and small counting callbacks. Order matters in these tests: the first result of a level
 * stands, and whoever paused first decides who may resume.
 */
#include <gtest/gtest.h>

#include "framework/LevelsProfile.h"
#include "tests/ui/UiFixture.h"
#include "ui/CounterDisplays.h"
#include "ui/Dialogs.h"
#include "ui/MenuPanelManager.h"
#include "ui/UIGame.h"

class GameRoot : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* root = engine::GameObject::Create("UI");
        panels = root->AddComponent<MenuPanelManager>();
        panels->SwitchSound = [this] { ++opened; };
        ui = root->AddComponent<UIGame>();
        ui->PanelManager.Reset(panels);
        auto* win = engine::GameObject::Create("Win");
        ui->WinPanel.Reset(win->AddComponent<engine::Animator>());
        win->SetActive(false);
        auto* dialogObject = engine::GameObject::Create("YesNo");
        dialog = dialogObject->AddComponent<UniversalYesNoPanel>();
        auto* content = engine::GameObject::Create("Content", &dialogObject->transform());
        dialog->Content.Reset(content);
        // Finishing level 4 is what opens level 5 in the profile, which the first test reads back.
        MApplication::CurrentLevel = 4;
    }
    MenuPanelManager* panels = nullptr;
    UIGame* ui = nullptr;
    UniversalYesNoPanel* dialog = nullptr;
    int opened = 0;
};

TEST_F(GameRoot, ALevelCompletesOnceAndKeepsItsBestStars) {
    LevelsProfile::SetLevelInfo(4, LevelInfo{3, true});
    int starsShown = -1;
    ui->SetWinStars = [&](int s) { starsShown = s; };
    ui->Win();
    ui->Win();
    // Win gives 2 stars here. Had this later call with 3 been accepted, the shown count would have
    // become 3.
    ui->Complete(true, 3);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(starsShown, 2);
    EXPECT_TRUE(UIGame::IsCompleted());
    EXPECT_EQ(LevelsProfile::GetLevelInfo(4)._starsCount, 3);  // fewer stars keep the stored ones
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(5)._isAvailable);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(5)._starsCount, 0);
    EXPECT_TRUE(GameplayUtils::OnPause());
}

TEST_F(GameRoot, MoreStarsAreStored) {
    ui->Complete(true, 3);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(4)._starsCount, 3);
}

TEST_F(GameRoot, TheDialogResumesOnlyWhatItPaused) {
    int yes = 0;
    dialog->DisplayOffer("Sure?", [&] { ++yes; });
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(dialog->TimeWasFrozen());
    dialog->DisplayOffer("Really sure?", [&] { yes += 10; });  // replaces the action, keeps the ownership
    dialog->YesClick();
    // The sum would be 11 if the first offer's action had been kept beside the second.
    EXPECT_EQ(yes, 10);
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_FALSE(dialog->Content->ActiveSelf());

    GameplayUtils::PauseGame();
    dialog->DisplayOffer("While paused", {});
    EXPECT_FALSE(dialog->TimeWasFrozen());
    dialog->NoClick();
    EXPECT_TRUE(GameplayUtils::OnPause());  // it was not the dialog's pause
}

TEST_F(GameRoot, PauseTwiceThroughTheHudResumesOnce) {
    int notified = 0;
    ui->OnPausePanelOpen.Add([&] { ++notified; });
    // A scale other than 1 tells a restored value from a default. The second pause meets a scale
    // of 0 and must not store that as the one to return to.
    engine::Time::SetTimeScale(0.8f);
    ui->PauseGame();
    ui->Pause();
    EXPECT_EQ(notified, 2);
    ui->ResumeGame();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.8f);
    EXPECT_FALSE(GameplayUtils::GameSoundMuted());
}

TEST_F(GameRoot, ExitInMenuAsksFirstAndTellsTheSubscribers) {
    int exits = 0;
    ui->OnExitInMenu.Add([&] { ++exits; });
    ui->ExitInMenu();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(dialog->Content->ActiveSelf());
    dialog->YesClick();
    EXPECT_EQ(exits, 1);
}

TEST(GameRootTime, MinutesSecondsTenths) {
    // 75.36 s is 1 minute, 15 seconds and 3 tenths; a negative time is shown as zero.
    EXPECT_EQ(UIGame::FormatTime(75.36), "01:15.3");
    EXPECT_EQ(UIGame::FormatTime(0), "00:00.0");
    EXPECT_EQ(UIGame::FormatTime(-3), "00:00.0");
}

class Displays : public UiTest {};

TEST_F(Displays, ACounterDisplayStopsListeningWhenDisabled) {
    PlayerInfoManager& info = Counters();
    auto* o = engine::CreateUIObject("Money");
    // The object stays off until the text and prefix are set, as the display subscribes and reads
    // its value on enabling.
    o->SetActive(false);
    auto* text = o->AddComponent<engine::Text>();
    auto* display = o->AddComponent<PlayerIntInfoDisplay>();
    display->TextLink.Reset(text);
    display->m_Prefix = "$";
    // Other listeners may exist already, so the later counts are compared with this one.
    size_t before = info.SubscriberCount(PlayerInfoType::Money);
    o->SetActive(true);
    PlayerInfoManager::SetMoney(123456);
    EXPECT_EQ(text->GetText(), "$123.5k");
    EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Money), before + 1);
    o->SetActive(false);
    EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Money), before);
    PlayerInfoManager::SetMoney(5);
    EXPECT_EQ(text->GetText(), "$123.5k");
    o->SetActive(true);  // enabling again reads the value and does not subscribe twice
    EXPECT_EQ(text->GetText(), "$5");
    EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Money), before + 1);
}
