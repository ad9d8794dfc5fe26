// The HUD's top right row in a development build (every button there): the phone's button, the
// badges, the kill, cheats and pause buttons stand apart and on the screen at the sizes the game
// runs at, from the narrowest window to a phone's wide screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/CheatsPanel.h"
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
        Seconds(2);  // the badges with a count slide in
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
        EXPECT_EQ(content::TopRowOverlaps(), std::vector<std::string>{});
        // Each badge's box against each button, drawn or not: a hidden badge (no quest runs, so
        // QUESTS is one) stands slid right of its place, the nearest it comes to the buttons.
        for (const char* badge : {"HUD/Badges/Quests/Holder", "HUD/Badges/Achievements/Holder", "HUD/Badges/Upgrades/Holder"}) {
            const std::optional<engine::Rect> box = engine::play::ElementRect(badge);
            ASSERT_TRUE(box) << badge << " is not on the HUD";
            for (const char* button : {"Phone/PhoneButton", "HUD/KillButton", "HUD/PauseButton", content::kCheatsButton}) {
                const std::optional<engine::Rect> b = engine::play::ElementRect(button);
                ASSERT_TRUE(b) << button << " is not on the HUD";
                EXPECT_FALSE(box->Overlaps(*b)) << badge << " covers " << button;
            }
        }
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
