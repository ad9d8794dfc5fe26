// The on-screen controls through the real window: the move stick, the look/aim and jump buttons
// are drawn inside their rectangles, clear of the rest of the HUD (the health bar among it), and
// the mouse, as touch 0 through SDL's queue, walks the player with the stick alone.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "tests/engine/desktop/HudWindow.h"
#include "ui/UIEffects.h"

namespace {
using namespace engine;
using namespace desktop_test;

// The mouse moved to window pixels (from the top-left), the left button held.
void PushDrag(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x, e.motion.y = y;
    SDL_PushEvent(&e);
}

class TouchControlsWindowTest : public ::testing::TestWithParam<std::pair<int, int>>, protected HudWindow {
protected:
    void Open(int width, int height) { HudWindow::Open(width, height, "desktop-touch-data"); }
    static GameObject& Child(const char* parent, const char* name) { return GameObject::Find(parent)->transform().Find(name)->gameObject(); }
};

TEST_P(TouchControlsWindowTest, TheStickAndTheButtonsAreDrawnInTheirPlacesClearOfTheRest) {
    const auto [width, height] = GetParam();
    Open(width, height);
    Time::SetTimeScale(0);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<ShineAnimation>()->SetEnabled(false);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<UIColorShine>()->SetEnabled(false);
    ASSERT_NE(GameObject::Find("MoveJoystick"), nullptr);

    // The stick's ring and thumb: pictures inside the stick's area, the thumb on the ring's middle.
    const Rect area = ScreenRect("MoveJoystick");
    for (const char* part : {"Base", "Thumb"}) {
        GameObject& o = Child("MoveJoystick", part);
        const Rect r = WorldRect(*o.GetComponent<RectTransform>());
        int count = 0;
        const Rect drawn = DrawnArea(o, r, count);
        EXPECT_GT(count, r.width * r.height * 0.1f) << part << " is drawn";
        ExpectInside(drawn, r, part);
        ExpectInside(drawn, area, part);
    }
    EXPECT_LT((WorldRect(*Child("MoveJoystick", "Thumb").GetComponent<RectTransform>()).Center() - area.Center()).Magnitude(), 1.0f);
    // The buttons' icons: drawn inside their buttons.
    for (const char* button : {"LookAimButton", "JumpButton"}) {
        GameObject& icon = Child(button, "Icon");
        const Rect r = WorldRect(*icon.GetComponent<RectTransform>());
        int count = 0;
        const Rect drawn = DrawnArea(icon, r, count);
        EXPECT_GT(count, r.width * r.height * 0.1f) << button;
        ExpectInside(drawn, ScreenRect(button), button);
    }

    // Inside the window and over nothing else of the HUD (the look pad lies under it all).
    const char* mine[] = {"MoveJoystick", "LookAimButton", "JumpButton"};
    const char* others[] = {"MoneyIcon", "Money", "GemsIcon", "Gems", "HealthBar", "StaminaBar", "PauseButton", "WeaponBar",
                            "Crosshair", "WeaponInHand", "SprintButton", "Hint", "PowerUpStatus"};
    for (const char* name : mine) {
        const Rect r = ScreenRect(name);
        EXPECT_GE(r.XMin(), 0) << name;
        EXPECT_GE(r.YMin(), 0) << name;
        EXPECT_LE(r.XMax(), width) << name;
        EXPECT_LE(r.YMax(), height) << name;
        for (const char* other : others) {
            if (!GameObject::Find(other)) continue;
            EXPECT_FALSE(r.Overlaps(ScreenRect(other))) << name << " overlaps " << other;
        }
        // The ability buttons a body or an item may show.
        for (const char* ability : {"FlyButton", "KickButton", "ShotRopeButton"}) {
            GameObject& b = Child("AbilityButtons", ability);
            EXPECT_FALSE(r.Overlaps(WorldRect(*b.GetComponent<RectTransform>()))) << name << " overlaps " << ability;
        }
    }
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "touch-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TouchControlsWindowTest, ::testing::Values(std::pair{800, 600}, std::pair{1280, 720}, std::pair{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

class TouchWalkWindowTest : public ::testing::Test, protected HudWindow {};

// Press on the stick, drag up past its rim, hold: the player walks; let go: the stick is back at
// rest, its axis at 0, and the player stops.
TEST_F(TouchWalkWindowTest, DraggingTheStickWithTheMouseWalksThePlayer) {
    Open(1280, 720, "desktop-touch-walk-data");
    ::Player* player = PlayerManager::Instance()->Player.Get();
    ASSERT_NE(player, nullptr);
    GameObject& thumb = GameObject::Find("MoveJoystick")->transform().Find("Thumb")->gameObject();
    const Rect area = ScreenRect("MoveJoystick");
    const int x = static_cast<int>(area.Center().x), y = height_ - 1 - static_cast<int>(area.Center().y);
    const Vector3 start = player->transform().Position();
    PushMouse(true, x, y);
    ASSERT_TRUE(app_->RunFrames(2));
    for (int step = 1; step <= 8; ++step) {
        PushDrag(x, y - step * 20);  // up the screen: forward
        ASSERT_TRUE(app_->RunFrames(1));
    }
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_GT(WorldRect(*thumb.GetComponent<RectTransform>()).Center().y, area.Center().y + 20) << "the thumb follows the pointer";
    ASSERT_TRUE(app_->RunFrames(120));
    Vector3 walked = player->transform().Position() - start;
    walked.y = 0;
    EXPECT_GT(walked.Magnitude(), 3.0f) << "two seconds on the stick";

    PushMouse(false, x, y - 160);
    ASSERT_TRUE(app_->RunFrames(2));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    EXPECT_LT((WorldRect(*thumb.GetComponent<RectTransform>()).Center() - area.Center()).Magnitude(), 1.0f) << "back at rest";
    ASSERT_TRUE(app_->RunFrames(60));
    const Vector3 stopped = player->transform().Position();
    ASSERT_TRUE(app_->RunFrames(60));
    Vector3 drift = player->transform().Position() - stopped;
    drift.y = 0;
    EXPECT_LT(drift.Magnitude(), 0.3f) << "stands once the stick is let go";
}

}  // namespace
