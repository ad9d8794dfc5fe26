// The developer aids in the game scene: the kill key in every build, the kill button in
// development builds only.
#include <gtest/gtest.h>

#include "character/HitEntity.h"
#include "content/GameScene.h"
#include "content/Templates.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;

// Runs the game scene once as a release build and once as a development build, the test parameter
// being the build flag. The HUD's kill button must be active just in the development run, while
// the kill key must work in both.
class DeveloperAidsScenario : public testing_support::WorldTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        // Set before the scene loads, so the HUD starts with the right flag.
        engine::Application::SetDevelopmentBuild(GetParam());
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
    }
    void TearDown() override {
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
    static HitEntity* Player() {
        GameObject* player = GameObject::Find(content::kPlayerTemplate);
        return player ? player->GetComponent<HitEntity>() : nullptr;
    }
};

TEST_P(DeveloperAidsScenario, TheKillKeyKillsInEveryBuildAndTheButtonShowsOnlyInDevelopment) {
    GameObject* hud = GameObject::Find("HUD");
    ASSERT_NE(hud, nullptr);
    // The button exists in both builds; what differs is whether it is active.
    engine::Transform* button = hud->transform().Find("KillButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject().ActiveSelf(), GetParam());
    // A Ref turns false once its object is destroyed, so the later check can tell a dead player
    // from a removed one.
    engine::Ref<HitEntity> player(Player());
    ASSERT_TRUE(player);
    ASSERT_FALSE(player->IsDead());
    // Held for one frame and released for the next, like a real key press.
    engine::Input::SetKey(engine::KeyCode::KeypadMinus, true);
    Frames(1);
    engine::Input::SetKey(engine::KeyCode::KeypadMinus, false);
    Frames(1);
    ASSERT_TRUE(player) << "the body stays for the death screen";
    EXPECT_TRUE(player->IsDead());
}

INSTANTIATE_TEST_SUITE_P(Builds, DeveloperAidsScenario, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Development" : "Release"; });

}  // namespace
