// The HUD's top right row in a development build (every button there): the phone's button, the
// badges, the kill, cheats and pause buttons stand apart and on the screen at the sizes the game
// runs at, from the narrowest window to a phone's wide screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/HudTopRow.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/math/Rect.h"
#include "engine/play/UiElements.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {

class HudTopRowScenario : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        engine::Application::SetDevelopmentBuild(true);
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
    }
    void TearDown() override {
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
};

TEST_F(HudTopRowScenario, ThePiecesStandApartAndOnTheScreenAtEverySize) {
    const struct {
        int width, height;
        const char* what;
    } sizes[] = {{800, 600, "the narrowest window"},  {960, 540, "the window playtests"}, {1280, 720, "the default window"},
                 {1024, 768, "a tablet"},             {2340, 1080, "a 19.5:9 phone"},      {2960, 1440, "an 18.5:9 phone"}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.what);
        engine::Screen::SetResolution(s.width, s.height);
        Frames(2);
        // The badges start hidden, slid right of their places: the quest badge stands nearest the
        // phone's button now.
        for (const char* piece : {"Phone/PhoneButton", "HUD/Badges/Quests/Holder", "HUD/KillButton", "HUD/PauseButton"})
            ASSERT_TRUE(engine::play::ElementRect(piece)) << piece << " is not on the HUD";
        EXPECT_EQ(content::TopRowOverlaps(), std::vector<std::string>{});
        const engine::Rect screen(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
        for (const std::string& piece : content::kTopRowElements) {
            const std::optional<engine::Rect> r = engine::play::ElementRect(piece);
            if (!r) continue;
            EXPECT_TRUE(r->XMin() >= 0 && r->XMax() <= screen.XMax() && r->YMin() >= 0 && r->YMax() <= screen.YMax())
                << piece << " reaches off the screen";
        }
    }
}

}  // namespace
