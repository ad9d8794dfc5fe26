// The game scene's HUD played headless: counters, the message feed and the pause button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/Scenes.h"
#include "content/StatBars.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "framework/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Text.h"
#include "character/PlayerManager.h"
#include "character/Player.h"
#include "weapons/WeaponController.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/Dialogs.h"
#include "ui/GameplayUtils.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "ui/UIEffects.h"
#include "ui/UIGame.h"

namespace {
using engine::GameObject;

// Loads the game scene in a fresh process state and plays its HUD through button clicks and
// virtual input, then reads the outcome from the pause state, the sound state and scene objects
// found by name. The pause state and the virtual axes outlive a single test, so set-up and
// tear-down both clean up around the world. Buttons are looked up at the moment of the click,
// because those on a panel can be found only while it is open. Time passes only when a test steps
// frames, which lets it look at a fade or a slide halfway.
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
        // Lets go of the walking axis even when a test stopped at a failed assertion, so the next
        // player does not start off walking.
        engine::VirtualInput::SetAxis("Vertical", 0);
        WorldTest::TearDown();
        GameplayUtils::Reset();
    }
    // Gives null for a button that is hidden as well as for one that does not exist. The calls
    // that click the result directly count on its panel being open.
    static engine::Button* ButtonNamed(const char* name) {
        GameObject* o = GameObject::Find(name);
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
};

TEST_F(GameHudTest, PauseButtonPausesAndThePanelResumes) {
    ASSERT_NE(UIGame::Instance(), nullptr);
    engine::Button* pause = ButtonNamed("PauseButton");
    ASSERT_NE(pause, nullptr);
    // No frame is stepped between the click and the checks, so the pause, the mute and the audio
    // listener must all change within the click itself.
    pause->Click();
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(GameplayUtils::GameSoundMuted());
    EXPECT_TRUE(engine::AudioListener::Pause());
    EXPECT_TRUE(SoundManager::instance().GameSoundMuted()) << "the sounds on the game-sound volume fall silent";
    engine::Button* resume = ButtonNamed("ResumeButton");
    ASSERT_NE(resume, nullptr);
    resume->Click();
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_FALSE(SoundManager::instance().GameSoundMuted());
    EXPECT_EQ(GameObject::Find("PausePanel"), nullptr);  // hidden again
}

TEST_F(GameHudTest, CountersAndTheMessageFeedShowOnTheHud) {
    // The starter weapon's notice goes first.
    ASSERT_TRUE(FramesUntil(10, 0.05f, [] { return InGameLogManager::Instance().Shown().empty(); }));
    PlayerInfoManager::SetMoney(25000);
    GameObject* money = GameObject::Find("Money");
    ASSERT_NE(money, nullptr);
    // Thousands are shortened: 25000 is shown as 25k.
    EXPECT_EQ(money->GetComponent<engine::Text>()->GetText(), "$ 25k");
    InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, "+500");
    Frames(2);
    auto shown = InGameLogManager::Instance().Shown();
    // The count is exact because the feed was emptied first. The text is the message with its
    // type's word behind it, so "+500" reads "+500 money".
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetText(), "+500 money");
    EXPECT_TRUE(shown[0]->gameObject().ActiveInHierarchy());
    EXPECT_NE(ShopManager::Instance(), nullptr);
}

// Two notices on screen at once never cover each other, nor the health and stamina bars above them.
TEST_F(GameHudTest, NoticesShownTogetherStandApartBelowTheBars) {
    InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, "+500");
    InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, "+700");
    // Twenty frames of 0.05 s make one second, so the second notice has had about 0.4 s to push
    // the first one down.
    for (int i = 0; i < 20; ++i) Frames(1, 0.05f);  // the second is released 0.6 s after the first
    auto shown = InGameLogManager::Instance().Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Corners run from the bottom left: 0 is bottom left, 1 top left, 2 top right. The y of 1 is
    // therefore an upper edge and the y of 0 a lower one.
    auto box = [](engine::GameObject& o) { return o.GetComponent<engine::RectTransform>()->GetWorldCorners(); };
    const auto first = box(shown[0]->gameObject()), second = box(shown[1]->gameObject());
    // The list starts with the older notice, and y grows upwards: its upper edge may touch the
    // newer one's lower edge but not pass it.
    EXPECT_LE(first[1].y, second[0].y) << "the older notice has moved down out of the newer one's way";
    GameObject* stamina = GameObject::Find(content::kStaminaBar);
    ASSERT_NE(stamina, nullptr);
    EXPECT_LE(second[1].y, box(*stamina)[0].y) << "the newest notice starts below the stamina bar";
    if (GameObject* map = GameObject::Find("MiniMap")) {
        EXPECT_GE(second[0].x, box(*map)[2].x) << "the notices stand right of the mini-map";
    }
}

TEST_F(GameHudTest, PauseButtonShinesAndThePausedCardRisesInOnRealTime) {
    engine::Button* pause = ButtonNamed("PauseButton");
    ASSERT_NE(pause, nullptr);
    auto* image = pause->GetComponent<engine::Image>();
    ASSERT_NE(image->GetMaterial(), nullptr);
    EXPECT_EQ(image->GetMaterial()->Name(), "UISprite/UIColorShine");
    // One sweep crosses the whole button within the loop.
    float low = 10, high = -10;
    // Samples three seconds in steps of 0.05 s. Going below 0 and above 1 shows that the shine
    // starts before one edge and leaves past the other.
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
    // Checked before a frame has passed, so the card must be clear from the click on and not flash
    // up at full strength.
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    auto* bar = GameObject::Find("AccentBar")->GetComponent<engine::Image>();
    // Only 0.15 s in, the card is caught partway. The game is paused here, so an animation that
    // ran on game time would still be at 0.
    Frames(3, 0.05f);
    EXPECT_GT(group->Alpha(), 0);
    EXPECT_LT(group->Alpha(), 1);
    EXPECT_LT(card->transform().LocalPosition().y, 0);  // still rising
    const engine::Color barBefore = bar->GetColor();
    // One more second brings the card to rest, while the accent bar's colour has moved on from the
    // one noted before.
    Frames(20, 0.05f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_NEAR(card->transform().LocalPosition().y, 0, 1e-3f);
    EXPECT_FALSE(bar->GetColor() == barBefore);
}

// Pause stops the world from the key and from the HUD button alike: with W held the player
// stands still and time does not pass; the panel's resume (or the key again) lets it walk on.
TEST_F(GameHudTest, PauseStopsTheWorldUntilResumed) {
    struct Path {
        const char* name;
        std::function<void()> pause, resume;
    };
    // Holds the key for one frame and then lets go, so that the next call counts as a new press.
    // The same press pauses and resumes, which is why the path uses it for both.
    auto key = [this] {
        engine::VirtualInput::SetButtonDown(UIGame::kPauseButton);
        Frames(1, 0.02f);
        engine::VirtualInput::SetButtonUp(UIGame::kPauseButton);
    };
    // The button paths look up their button when called: the resume button cannot be found until
    // the pause has opened its panel.
    const Path paths[] = {
        {"key", key, key},
        {"buttons", [] { ButtonNamed("PauseButton")->Click(); }, [] { ButtonNamed("ResumeButton")->Click(); }},
    };
    Player* player = PlayerManager::Instance()->Player.Get();
    ASSERT_NE(player, nullptr);
    Frames(25, 0.02f);
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        engine::VirtualInput::SetAxis("Vertical", 1);
        // Gets the player walking first, so the pause has to stop a body in motion.
        Frames(10, 0.02f);
        path.pause();
        ASSERT_TRUE(GameplayUtils::OnPause());
        EXPECT_TRUE(engine::AudioListener::Pause());
        GameObject* panel = GameObject::Find("PausePanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(GameObject::Find("ResumeButton"), nullptr);
        EXPECT_NE(GameObject::Find("MenuButton"), nullptr);
        // Noted after the pause has taken hold, so the last step taken during the key's own frame
        // does not count as movement.
        const engine::Vector3 held = player->transform().Position();
        const float gameTime = engine::Time::TimeSinceLevelLoad();
        // One second of frames with the axis still held: neither the player nor the level's clock
        // may move on.
        Frames(50, 0.02f);
        EXPECT_LT((player->transform().Position() - held).Magnitude(), 1e-4f) << "W moved the paused player";
        EXPECT_FLOAT_EQ(engine::Time::TimeSinceLevelLoad(), gameTime);

        path.resume();
        EXPECT_FALSE(GameplayUtils::OnPause());
        EXPECT_FALSE(engine::AudioListener::Pause());
        // Uses the pointer kept from before, since a hidden panel can no longer be found by name.
        EXPECT_FALSE(panel->ActiveSelf());
        Frames(50, 0.02f);
        EXPECT_GT((player->transform().Position() - held).Magnitude(), 1.0f) << "the resumed player walks on";
        // Stops the walk and gives it 0.2 s to end, so the second path starts from a standing
        // player.
        engine::VirtualInput::SetAxis("Vertical", 0);
        Frames(10, 0.02f);
    }
}

// The pause key leaves a pause held by a dialog to the dialog: no panel opens over it.
TEST_F(GameHudTest, PauseKeyLeavesADialogsPauseAlone) {
    // The dialog's offer pauses the game by itself, with no panel open. The key must neither open
    // the panel nor end that pause.
    UniversalYesNoPanel::Instance()->DisplayOffer("Sure?", [] {});
    ASSERT_TRUE(GameplayUtils::OnPause());
    engine::VirtualInput::SetButtonDown(UIGame::kPauseButton);
    Frames(1, 0.02f);
    engine::VirtualInput::SetButtonUp(UIGame::kPauseButton);
    EXPECT_EQ(GameObject::Find("PausePanel"), nullptr);
    EXPECT_TRUE(GameplayUtils::OnPause());
}

// The panel's way to the menu asks first; yes leaves with the pause ended for the menu.
TEST_F(GameHudTest, MainMenuAsksThenLeavesUnpaused) {
    content::SkipFirstStartCheck();  // a player in the game has had his device checked
    ButtonNamed("PauseButton")->Click();
    ButtonNamed("MenuButton")->Click();
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->Content->ActiveSelf());
    EXPECT_EQ(GameObject::Find("HeaderText")->GetComponent<engine::Text>()->GetText(), "RETURN TO MAIN MENU");
    EXPECT_TRUE(GameplayUtils::OnPause());
    // Kept just to be compared later: another instance after the change shows that the game's own
    // UI has not lived on into the menu.
    UIGame* before = UIGame::Instance();
    ButtonNamed("Yes")->Click();
    // The pause ends within the click, before the scene changes in the frames that follow.
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_FALSE(engine::AudioListener::Pause());
    Frames(4, 0.02f);
    EXPECT_EQ(engine::SceneManager::Instance().GetActiveScene().Name(), content::kMenuScene);
    EXPECT_NE(UIGame::Instance(), before);
    EXPECT_NE(GameObject::Find("MainMenuUI"), nullptr);
}

// The weapon bar is always shown: a slot switches the weapon and the bar stays; a gun brings
// its ammunition counter.
TEST_F(GameHudTest, WeaponSlotsSwitchAndTheBarStays) {
    WeaponController* wc = WeaponController::PlayerController();
    ASSERT_NE(wc, nullptr);
    GameObject* bar = GameObject::Find("WeaponBar");
    ASSERT_NE(bar, nullptr);
    // The slot in use at the start holds the gun, so its number is read here and not fixed. With
    // slot 2, the button clicked later is "WeaponSlot2".
    const int gun = wc->currentSlotIndex;
    ASSERT_FALSE(wc->WeaponSlotIsEmpty(gun));
    ButtonNamed("WeaponSlot0")->Click();
    Frames(2, 0.02f);
    EXPECT_EQ(wc->currentSlotIndex, 0);
    EXPECT_TRUE(bar->ActiveInHierarchy());
    EXPECT_FALSE(GameplayUtils::OnPause());
    ButtonNamed(("WeaponSlot" + std::to_string(gun)).c_str())->Click();
    Frames(2, 0.02f);
    EXPECT_EQ(wc->currentSlotIndex, gun);
    EXPECT_TRUE(bar->ActiveInHierarchy());
    GameObject* ammo = GameObject::Find("AmmoText");
    ASSERT_NE(ammo, nullptr);
    EXPECT_TRUE(ammo->ActiveInHierarchy());
    // Under a dialog's pause a slot click switches but does not end the dialog's pause.
    UniversalYesNoPanel::Instance()->DisplayOffer("Sure?", [] {});
    ButtonNamed("WeaponSlot0")->Click();
    EXPECT_TRUE(GameplayUtils::OnPause());
}

}  // namespace
