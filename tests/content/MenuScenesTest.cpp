#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/MenuScenes.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/Quillora.h"
#include "engine/audio/AudioSource.h"
#include "framework/LevelsProfile.h"
#include "framework/GameCurrency.h"
#include "engine/core/Resources.h"
#include "services/AdsConfig.h"
#include "ui/BgSoundManager.h"
#include "ui/SceneLoading.h"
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

// Once the loading screen's tips have begun, each shows for its two seconds and the menu follows
// two seconds after the last, though the ads start-up allows the menu long before (without the
// tips it goes on to the menu within four seconds, as above).
TEST_F(MenuScenesTest, TheStartupWaitsForTheLoadingTipsOnceBegun) {
    engine::PlayerPrefs::SetInt(AssetsLoadingScript::kConsentKey, 1);
    world().Scenes().LoadScene(content::kStartupScene);
    auto tip = [] {
        GameObject* screen = GameObject::Find("LoadingUI");
        return screen ? screen->transform().Find("Tip")->gameObject().GetComponent<engine::Text>()->GetText() : std::string("none");
    };
    const AssetsLoadingScript* loading = engine::FindObjectOfType<AssetsLoadingScript>();
    ASSERT_NE(loading, nullptr);
    const size_t count = loading->Instructions.size();
    ASSERT_EQ(count, 3u);
    std::vector<std::string> tips = loading->Instructions;
    Seconds(0.9f);
    EXPECT_EQ(tip(), "") << "the first wait";
    for (size_t i = 0; i < count; ++i) {
        Seconds(i == 0 ? 0.2f : 2.0f);
        EXPECT_EQ(tip(), tips[i]) << i;
        EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kStartupScene) << i;
    }
    Seconds(3.6f);  // 8.7 s after the start
    EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kStartupScene) << "the last tip's two seconds";
    Seconds(0.6f);
    EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kMenuScene);
}

// The intro offers the skip video only where it can play it: with rewarded videos switched off at
// the placement the skip shows them at, the plain skip stands, though another placement has one.
TEST_F(MenuScenesTest, TheIntroAsksForTheSkipVideoWhereItShowsIt) {
    world().Scenes().LoadScene(content::kStartupScene);
    Seconds(4);
    ASSERT_EQ(world().Scenes().GetActiveScene().Name(), content::kMenuScene);
    std::string config = *engine::Resources::LoadText("AdsConfig.json");
    const size_t reward = config.find("\"Name\": \"Reward\"");
    const size_t rv = config.find("\"RV\": {", reward);
    const size_t enabled = config.find("true", rv);
    ASSERT_NE(enabled, std::string::npos);
    config.replace(enabled, 4, "false");
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(config));
    Quillora& facade = *Quillora::Instance();
    ASSERT_TRUE(FramesUntil(5, 1.0f / 60, [&] { return facade.isRewardedVideoAvailable(Placeholders::Default, true); }));
    EXPECT_FALSE(facade.isRewardedVideoAvailable(content::CutsceneManagerNew::kSkipVideoPlacement, true));
    world().Scenes().LoadScene(content::kCutsceneScene);
    Frames(2);
    engine::Transform& intro = GameObject::Find("IntroUI")->transform();
    EXPECT_TRUE(intro.Find("SkipCutscene")->gameObject().ActiveSelf());
    EXPECT_FALSE(intro.Find("SkipCutscenWithAd")->gameObject().ActiveSelf());
}

// The menu's small operations: a hundred free coins; an address escaped for a query with its
// spaces as "%20".
TEST_F(MenuScenesTest, FreeCoinsAndEscapedAddresses) {
    GameCurrency::Instance().SetCurrency(5);
    content::MainMenu::GiveFreeCoins();
    EXPECT_EQ(GameCurrency::Instance().Currency(), 105);
    EXPECT_EQ(content::MainMenu::MyEscapeURL("a b+c/d?e=f"), "a%20b%2Bc%2Fd%3Fe%3Df");
}

// Sent back from the game with the level list asked for, the menu opens on it, with the stars
// earned; the next visit opens on the menu's own page.
TEST_F(MenuScenesTest, ALoadAskingForTheLevelsOpensTheMenuOnThemOnce) {
    LevelsProfile::SetLevelInfo(1, LevelInfo{3, true});
    LevelsProfile::SetLevelInfo(2, LevelInfo{1, true});
    world().Scenes().LoadScene(content::kGameScene);
    auto* back = GameObject::Create("BackToLevels")->AddComponent<LoadSceneController>();
    back->SceneToLoad = Constants::Scenes::Menu;
    back->MenuState = Constants::MenuState::Levels;
    back->Load();
    Frames(3);
    ASSERT_EQ(world().Scenes().GetActiveScene().Name(), content::kMenuScene);
    EXPECT_TRUE(Menu("LevelsPanel")->ActiveSelf());
    EXPECT_FALSE(Menu("Home")->ActiveSelf());
    auto stars = [this](int level) {
        int shown = 0;
        for (int i = 1; i <= 3; ++i)
            shown += Menu(("LevelsPanel/List/Level" + std::to_string(level) + "/Star" + std::to_string(i)).c_str())->ActiveSelf();
        return shown;
    };
    EXPECT_EQ(stars(1), 3);
    EXPECT_EQ(stars(2), 1);
    EXPECT_FALSE(Menu("LevelsPanel/List/Level3/Button")->GetComponent<engine::Button>()->Interactable());
    // The back key closes the list onto the menu's page.
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    Frames(1);
    EXPECT_TRUE(Menu("Home")->ActiveSelf());

    world().Scenes().LoadScene(content::kMenuScene);
    Frames(2);
    EXPECT_TRUE(Menu("Home")->ActiveSelf());
    EXPECT_FALSE(Menu("LevelsPanel")->ActiveSelf());
}

// The menu's music plays in the menu, stops for the intro and the game, and plays again back in
// the menu, from the one kept player.
TEST_F(MenuScenesTest, TheMenuMusicPlaysOnlyOutsideTheIntroAndTheGame) {
    auto music = [] {
        BgSoundManager* m = engine::FindObjectOfType<BgSoundManager>();
        return m ? m->_audioSource.Get() : nullptr;
    };
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(2);
    ASSERT_NE(music(), nullptr);
    EXPECT_TRUE(music()->IsPlaying());
    EXPECT_NE(music()->Clip(), nullptr);
    for (const char* scene : {content::kCutsceneScene, content::kMenuScene, content::kGameScene, content::kMenuScene}) {
        SCOPED_TRACE(scene);
        world().Scenes().LoadScene(scene);
        Frames(2);
        ASSERT_NE(music(), nullptr);
        EXPECT_EQ(music()->IsPlaying(), !BgSoundManager::QuietIn(scene));
        EXPECT_EQ(engine::FindObjectsOfType<BgSoundManager>().size(), 1u);
    }
}

}  // namespace
