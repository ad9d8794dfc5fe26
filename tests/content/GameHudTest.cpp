// The game scene's HUD played headless: counters, the message feed and the pause button.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/GameplayUtils.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "ui/UIEffects.h"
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

TEST_F(GameHudTest, PauseButtonShinesAndThePausedCardRisesInOnRealTime) {
    engine::Button* pause = ButtonNamed("PauseButton");
    ASSERT_NE(pause, nullptr);
    auto* image = pause->GetComponent<engine::Image>();
    ASSERT_NE(image->GetMaterial(), nullptr);
    EXPECT_EQ(image->GetMaterial()->Name(), "UISprite/UIColorShine");
    // One sweep crosses the whole button within the loop.
    float low = 10, high = -10;
    for (int i = 0; i < 60; ++i) {
        Frames(1, 0.05f);
        const float at = image->GetMaterial()->GetFloat("_ShineLocation");
        low = std::min(low, at), high = std::max(high, at);
    }
    EXPECT_LT(low, 0);
    EXPECT_GT(high, 1);

    pause->Click();
    ASSERT_TRUE(GameplayUtils::OnPause());
    GameObject* card = GameObject::Find("PauseCard");
    ASSERT_NE(card, nullptr);
    auto* group = card->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    auto* bar = GameObject::Find("AccentBar")->GetComponent<engine::Image>();
    Frames(3, 0.05f);
    EXPECT_GT(group->Alpha(), 0);
    EXPECT_LT(group->Alpha(), 1);
    EXPECT_LT(card->transform().LocalPosition().y, 0);  // still rising
    const engine::Color barBefore = bar->GetColor();
    Frames(20, 0.05f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_NEAR(card->transform().LocalPosition().y, 0, 1e-3f);
    EXPECT_FALSE(bar->GetColor() == barBefore);
}

}  // namespace
