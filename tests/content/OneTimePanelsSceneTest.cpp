// The one-time offers as placed in the scenes: the start-up's first-run defaults and the game's
// privacy-policy panel.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/BaseProfile.h"
#include "framework/PerformanceDetecting.h"
#include "framework/Preferences.h"
#include "framework/SoundManager.h"
#include "services/OneTimePanels.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;

class OneTimePanelsSceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
    }
    void Load(const char* scene) {
        world().Scenes().LoadScene(scene);
        Frames(2);
    }
    static GameObject* Privacy() {
        GameObject* hud = GameObject::Find("HUD");
        engine::Transform* t = hud ? hud->transform().Find("Privacy") : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    static bool PrivacyShown() {
        GameObject* o = Privacy();
        return o && o->ActiveInHierarchy() && o->GetComponent<engine::CanvasGroup>()->Alpha() == 1.0f;
    }
};

// The first start-up puts the auto options on and the settings back to their defaults, but keeps
// what is not a setting (the device check's result); a later start leaves the player's choices.
TEST_F(OneTimePanelsSceneTest, TheFirstStartUpSetsTheDefaultsAndKeepsTheRest) {
    content::SkipFirstStartCheck();
    engine::PlayerPrefs::SetInt("level", 7);  // a stray setting from before: reset
    Load(content::kStartupScene);
    Preferences& prefs = Preferences::Instance();
    EXPECT_EQ(prefs.AutoAim(), 2);
    EXPECT_EQ(prefs.AutoReload(), 2);
    EXPECT_EQ(prefs.RevivePotion(), 1);
    EXPECT_EQ(prefs.Level(), 1);
    EXPECT_TRUE(PerformanceDetecting::Detected()) << "only the settings are reset";

    prefs.SetAutoAim(0);
    Load(content::kStartupScene);
    EXPECT_EQ(Preferences::Instance().AutoAim(), 0);
}

// Before the device check the panel stays away; after it, it asks with the music muted until the
// player confirms, and a later game does not ask again.
TEST_F(OneTimePanelsSceneTest, ThePrivacyPanelAsksOnceTheDeviceIsCheckedUntilConfirmed) {
    Load(content::kGameScene);
    ASSERT_NE(Privacy(), nullptr);
    EXPECT_FALSE(PrivacyShown()) << "no device check yet";

    content::SkipFirstStartCheck();
    Load(content::kGameScene);
    ASSERT_TRUE(PrivacyShown());
    EXPECT_TRUE(SoundManager::instance().MusicMuted());
    Privacy()->transform().Find("Panel/Card/Confirm")->gameObject().GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(BaseProfile::ResolveValue<bool>(PrivacyViewController::ConfirmedKey, false));
    EXPECT_FALSE(PrivacyShown());
    Seconds(2);  // the accept sound
    EXPECT_FALSE(Privacy()->ActiveSelf());
    EXPECT_FALSE(SoundManager::instance().MusicMuted());

    Load(content::kGameScene);
    EXPECT_FALSE(PrivacyShown());
    EXPECT_FALSE(SoundManager::instance().MusicMuted());
}

}  // namespace
