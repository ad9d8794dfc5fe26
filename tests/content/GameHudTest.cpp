// The game scene's HUD played headless: counters, the message feed and the pause button.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/GameplayUtils.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "ui/UIGame.h"

namespace {
using engine::GameObject;

class GameHudTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::ResetProcessState();
        GameplayUtils::Reset();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
    }
    void TearDown() override {
        WorldTest::TearDown();
        GameplayUtils::Reset();
    }
    static engine::Button* ButtonNamed(const char* name) {
        GameObject* o = GameObject::Find(name);
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
};

TEST_F(GameHudTest, PauseButtonPausesAndThePanelResumes) {
    ASSERT_NE(UIGame::Instance(), nullptr);
    engine::Button* pause = ButtonNamed("PauseButton");
    ASSERT_NE(pause, nullptr);
    pause->Click();
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(GameplayUtils::GameSoundMuted());
    EXPECT_TRUE(engine::AudioListener::Pause());
    engine::Button* resume = ButtonNamed("ResumeButton");
    ASSERT_NE(resume, nullptr);
    resume->Click();
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_EQ(GameObject::Find("PausePanel"), nullptr);  // hidden again
}

TEST_F(GameHudTest, CountersAndTheMessageFeedShowOnTheHud) {
    PlayerInfoManager::SetMoney(25000);
    GameObject* money = GameObject::Find("Money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetComponent<engine::Text>()->GetText(), "$ 25k");
    InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, "+500");
    Frames(2);
    auto shown = InGameLogManager::Instance().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetText(), "+500 money");
    EXPECT_TRUE(shown[0]->gameObject().ActiveInHierarchy());
    EXPECT_NE(ShopManager::Instance(), nullptr);
}

}  // namespace
