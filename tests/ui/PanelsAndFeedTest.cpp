/*
 * Drives the menu panel manager and the message feed through simulated frames and checks what a
 * player would see or hear. The panel tests open and switch panels by hand, then read back which
 * object is active, which panel is current and how many sounds were asked for. The feed tests
 * queue messages and advance time in steps of 0.1 s, because a queued message appears only as
 * frames pass. Both fixtures wire the component in SetUp, so a test has only to act and advance
 * time. The format checks call static functions and need no scene.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/UiFixture.h"
#include "ui/InGameLogManager.h"
#include "ui/MenuPanelManager.h"

class Panels : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        manager = engine::GameObject::Create("Panels")->AddComponent<MenuPanelManager>();
        // Counting the sound calls lets a test tell a real change of panel from a call that did
        // nothing.
        manager->SwitchSound = [this] { ++sounds; };
    }
    // Builds a panel that starts inactive, so a later ActiveSelf of true can only come from the
    // manager. Without a controller the Animator has no "Open" parameter to set, which is the case
    // the activation-only test needs.
    engine::Animator* Panel(const char* name, bool withController) {
        auto* o = engine::GameObject::Create(name);
        auto* a = o->AddComponent<engine::Animator>();
        if (withController) {
            engine::AnimatorControllerBuilder b(std::string(name) + "Controller");
            // The parameter must carry the manager's own key, since the tests read it back with
            // GetBool under that name.
            b.Bool(MenuPanelManager::AnimKey);
            b.Layer("Base Layer").State("Idle");
            a->SetController(b.Build());
        }
        o->SetActive(false);
        return a;
    }
    MenuPanelManager* manager = nullptr;
    int sounds = 0;
};

TEST_F(Panels, ReopeningTheCurrentPanelChangesNothingAndIsSilent) {
    engine::Animator* a = Panel("A", true);
    engine::Animator* b = Panel("B", true);
    manager->OpenPanel(a);
    EXPECT_TRUE(a->gameObject().ActiveSelf());
    EXPECT_TRUE(a->GetBool(MenuPanelManager::AnimKey));
    EXPECT_EQ(sounds, 1);
    // The panel is already current, so the count stays at 1; opening B below is a real change and
    // brings it to 2.
    manager->OpenPanel(a);
    EXPECT_EQ(sounds, 1);
    manager->OpenPanel(b);
    EXPECT_FALSE(a->gameObject().ActiveSelf());
    EXPECT_TRUE(b->gameObject().ActiveSelf());
    EXPECT_EQ(manager->GetCurrentPanel(), b);
    EXPECT_EQ(sounds, 2);
}

TEST_F(Panels, APanelWithoutAControllerIsSwitchedByActivation) {
    engine::Animator* bare = Panel("Bare", false);
    engine::Animator* other = Panel("Other", false);
    manager->OpenPanel(bare);
    EXPECT_TRUE(bare->gameObject().ActiveSelf());
    manager->OpenPanel(other);
    EXPECT_FALSE(bare->gameObject().ActiveSelf());
    // Having no controller must not surface as an Animator error in the log either.
    EXPECT_FALSE(Logged(engine::LogLevel::Error, "Animator"));
}

TEST_F(Panels, SwitchingTheCurrentPanelGoesBackToFirstOpen) {
    engine::Animator* first = Panel("First", true);
    engine::Animator* shop = Panel("Shop", true);
    // Must be set before the first frame, because Start reads it there.
    manager->FirstOpen.Reset(first);
    Frames(1);  // Start opens FirstOpen
    EXPECT_EQ(manager->GetCurrentPanel(), first);
    manager->SwitchPanel(shop);
    EXPECT_TRUE(shop->gameObject().ActiveSelf());
    EXPECT_FALSE(shop->GetBool(MenuPanelManager::AnimKey));  // shown by activation alone
    // Switching to the panel that is already current closes it and returns to FirstOpen.
    manager->SwitchPanel(shop);
    EXPECT_EQ(manager->GetCurrentPanel(), first);
    EXPECT_FALSE(shop->gameObject().ActiveSelf());
    // Toggling FirstOpen itself: off and on again, "Open" false.
    manager->SwitchPanel(first);
    EXPECT_EQ(manager->GetCurrentPanel(), first);
    EXPECT_TRUE(first->gameObject().ActiveSelf());
    EXPECT_FALSE(first->GetBool(MenuPanelManager::AnimKey));
    // One sound for each of the four changes: Start's opening, to the shop, back to first, and the
    // toggle of first itself.
    EXPECT_EQ(sounds, 4);
}

TEST_F(Panels, ADelayedVideoWithoutAdsEndsInItsFailedLine) {
    manager->PlayDelayedVideoAd(2);
    // The two waits bracket the 2 s delay: nothing is logged at 1.9 s, and the line is there by
    // 2.1 s.
    Seconds(1.9f);
    EXPECT_FALSE(Logged(engine::LogLevel::Info, "Failed playing mobile video ad"));
    Seconds(0.2f);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Failed playing mobile video ad"));
}

class Feed : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::GameObject::Create("Pool")->AddComponent<PoolManager>();
        auto* panel = engine::CreateUIObject("Panel");
        // A child of the panel, so a test can hide the start position while the panel itself stays
        // active.
        start = engine::CreateUIObject("Start", &panel->transform());
        engine::GameObject* asset = engine::GameObject::CreateAsset("Sample");
        asset->AddComponent<engine::RectTransform>();
        auto* sample = asset->AddComponent<engine::Text>();
        log = panel->AddComponent<InGameLogManager>();
        log->TextSample.Reset(sample);
        log->InGameLogPanel.Reset(panel);
        log->StartTextPosition.Reset(start->GetComponent<engine::RectTransform>());
        // Messages are released about a second apart and each lives for ten, so in the cap test
        // none expires by age before the cap removes it.
        log->StartedShowTime = 1;
        log->MessageLifeTime = 10;
    }
    engine::GameObject* start = nullptr;
    InGameLogManager* log = nullptr;
};

TEST_F(Feed, FiveInOneFrameReleaseOneAtATimeAndTheCapDropsTheOldest) {
    for (int i = 0; i < 5; ++i) log->RegisterNewMessage(MessageType::Money, std::to_string(i));
    // Registering only queues: all five wait until a frame runs.
    EXPECT_EQ(log->PendingCount(), 5u);
    Frames(1, 0.1f);
    ASSERT_EQ(log->Shown().size(), 1u);
    EXPECT_EQ(log->Shown()[0]->GetText(), "0 money");
    Seconds(2.3f, 0.1f);  // two more releases
    EXPECT_EQ(log->Shown().size(), 3u);
    Seconds(1.1f, 0.1f);  // the fourth: the oldest goes in the same frame
    auto shown = log->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->GetText(), "1 money");
    EXPECT_EQ(shown[2]->GetText(), "3 money");
    // About 3.4 s after the first release four messages have come out, so 5 - 4 = 1 still waits;
    // the cap removes shown lines, not queued ones.
    EXPECT_EQ(log->PendingCount(), 1u);
}

TEST_F(Feed, FrozenWhileTheStartPositionIsHiddenAndWhilePaused) {
    log->RegisterNewMessage(MessageType::Experience, "50");
    start->SetActive(false);
    Seconds(3, 0.1f);
    EXPECT_TRUE(log->Shown().empty());
    start->SetActive(true);
    Frames(1, 0.1f);
    ASSERT_EQ(log->Shown().size(), 1u);
    EXPECT_EQ(log->Shown()[0]->GetText(), "+50 EXP");
    EXPECT_EQ(log->Shown()[0]->GetColor(), (engine::Color{0, 0.8f, 0, 1}));
    GameplayUtils::PauseGame();
    // Twice the 10 s lifetime passes while paused, so a lifetime counted in real time would have
    // removed the line.
    Seconds(20, 0.1f);
    EXPECT_EQ(log->Shown().size(), 1u);  // the lifetime runs on game time
    GameplayUtils::ResumeGame();
    Seconds(10.2f, 0.1f);
    EXPECT_TRUE(log->Shown().empty());
}

TEST(FeedFormats, EveryTypeHasItsFormat) {
    EXPECT_EQ(InGameLogManager::Format(MessageType::QuestFailed, "Race"), "'Race' failed!");
    // The sign comes from the text passed in, so both money types share one format; the type does
    // not add a minus of its own.
    EXPECT_EQ(InGameLogManager::Format(MessageType::NegativeMoney, "-100"), InGameLogManager::Format(MessageType::Money, "-100"));
    EXPECT_NE(InGameLogManager::ColorPresets()[0], InGameLogManager::ColorPresets()[15]);
    // Text that looks like a placeholder must come through unchanged.
    EXPECT_EQ(InGameLogManager::Format(MessageType::Item, "{0}"), "{0}");
}
