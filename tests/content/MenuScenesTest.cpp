#include <string>

#include <gtest/gtest.h>

#include "content/MenuScenes.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/Quillora.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using engine::GameObject;

class MenuScenesTest : public ads_test::AdsTest {
protected:
    GameObject* Menu(const char* path) {
        engine::Transform* t = GameObject::Find("MainMenuUI")->transform().Find(path);
        if (!t) t = GameObject::Find("MainMenuUI")->transform().Find(std::string("Home/") + path);
        return t ? &t->gameObject() : nullptr;
    }
    std::string Typed() { return Menu("StoryBoard/DialogText")->GetComponent<engine::Text>()->GetText(); }
    content::storyBoard* Story() { return Menu("StoryBoard")->GetComponent<content::storyBoard>(); }
    void OpenStory(const char* name = "StoryBoard") {
        Menu("StoryBoard")->SetName(name);
        Menu("StoryButton")->GetComponent<engine::Button>()->Click();
    }
};

// A line types a character every 0.1 s after the half-second wait; Next while typing stops the
// old typing, so the new line is typed once from its start and never past its end; Next on the
// last line loads the intro.
TEST_F(MenuScenesTest, TheStoryTypesItsLinesAndNextStopsTheOldTyping) {
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(2);
    content::storyBoard* story = Story();
    story->instructions = {"twenty characters ok", "ab", "last"};
    OpenStory();
    Seconds(0.5f + 1.0f);
    EXPECT_LT(Typed().size(), 20u);
    Seconds(1.05f);
    EXPECT_EQ(Typed(), "twenty characters ok") << "20 characters are shown 2 s after the line starts";
    story->btnNext();
    Seconds(0.15f);
    story->btnNext();  // the second line still typing
    EXPECT_EQ(story->storyLineNo, 2);
    Seconds(1);
    EXPECT_EQ(Typed(), "last");
    EXPECT_EQ(story->charectorInc, 4) << "one routine typed the line, none past its end";
    story->btnNext();
    Frames(2);
    EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kCutsceneScene);
}

// Named as the in-game dialog, the story stops the game's time and gives back the scale it
// found, whether it ends by Skip or by being closed.
TEST_F(MenuScenesTest, TheInGameStoryGivesTheTimeScaleBack) {
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(2);
    content::storyBoard* story = Story();
    story->instructions = {"a line"};
    engine::Time::SetTimeScale(0.5f);
    OpenStory("InstructionDialog2");
    Seconds(0.7f);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Menu("InstructionDialog2")->SetActive(false);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    Menu("InstructionDialog2")->SetActive(true);
    Seconds(0.7f);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    story->btnSkip();
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    Frames(2);
    EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kCutsceneScene);
}

// The outside links open at once without an interstitial ready, and also when one is ready but
// the facade refuses to show it (ads switched off).
TEST_F(MenuScenesTest, LinksOpenWhenNoInterstitialIsShown) {
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(2);
    Menu("Privacy")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(engine::Application::LastOpenedURL(), content::MainMenu::kPrivacyUrl);

    world().Scenes().LoadScene(content::kStartupScene);
    Seconds(4);
    ASSERT_EQ(world().Scenes().GetActiveScene().Name(), content::kMenuScene);
    Quillora& facade = *Quillora::Instance();
    ASSERT_TRUE(facade.isInterestitialAvailable(Placeholders::Menu, true));
    facade.isAdsShow = false;
    Menu("MoreGames")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(engine::Application::LastOpenedURL(), content::MainMenu::kMoreGamesUrl);
    Menu("RateUs")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(engine::Application::LastOpenedURL(), content::MainMenu::kStoreUrl);
}

}  // namespace
