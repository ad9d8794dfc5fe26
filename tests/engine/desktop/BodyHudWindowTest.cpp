// The player's body on the HUD through the real window: the health and stamina bars and the fly
// button are drawn inside their rectangles and clear of the HUD's other elements.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "tests/engine/desktop/HudWindow.h"
#include "ui/UIEffects.h"

namespace {
using namespace engine;
using namespace desktop_test;

class BodyHudWindowTest : public ::testing::TestWithParam<std::pair<int, int>>, protected HudWindow {
protected:
    void Open(int width, int height) { HudWindow::Open(width, height, "desktop-body-hud-data"); }
};

TEST_P(BodyHudWindowTest, BarsAndFlyButtonAreDrawnInTheirPlaces) {
    const auto [width, height] = GetParam();
    Open(width, height);
    GameObject* fly = GameObject::Find("AbilityButtons") ? &GameObject::Find("AbilityButtons")->transform().Find("FlyButton")->gameObject() : nullptr;
    ASSERT_NE(fly, nullptr);
    fly->SetActive(true);  // as the flight item shows it
    ASSERT_TRUE(app_->RunFrames(1));
    Time::SetTimeScale(0);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<ShineAnimation>()->SetEnabled(false);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<UIColorShine>()->SetEnabled(false);

    // Each bar's fill is drawn inside the bar and fills most of it (full health and stamina).
    for (const char* bar : {"HealthBar", "StaminaBar"}) {
        GameObject* o = GameObject::Find(bar);
        ASSERT_NE(o, nullptr) << bar;
        const Rect r = ScreenRect(bar);
        int count = 0;
        Rect drawn = DrawnArea(o->transform().Find("Fill")->gameObject(), r, count);
        EXPECT_GT(count, r.width * r.height * 0.5f) << bar << " is filled";
        ExpectInside(drawn, r, bar);
    }
    // The fly button's icon: a drawn texture inside its rectangle.
    GameObject& icon = fly->transform().Find("Icon")->gameObject();
    const Rect iconRect = WorldRect(*icon.GetComponent<RectTransform>());
    int count = 0;
    Rect drawn = DrawnArea(icon, iconRect, count);
    EXPECT_GT(count, iconRect.width * iconRect.height * 0.1f) << "the fly icon is drawn";
    EXPECT_LT(count, iconRect.width * iconRect.height * 0.9f) << "an icon, not a filled box";
    ExpectInside(drawn, iconRect, "FlyButton/Icon");

    // Clear of the other elements and inside the window.
    const char* mine[] = {"HealthBar", "StaminaBar", "FlyButton"};
    const char* others[] = {"MoneyIcon", "Money", "GemsIcon", "Gems", "PauseButton", "WeaponBar", "Crosshair",
                            "WeaponInHand", "SprintButton", "Hint"};
    for (const char* name : mine) {
        const Rect r = name == std::string("FlyButton") ? WorldRect(*fly->GetComponent<RectTransform>()) : ScreenRect(name);
        EXPECT_GE(r.XMin(), 0) << name;
        EXPECT_GE(r.YMin(), 0) << name;
        EXPECT_LE(r.XMax(), width) << name;
        EXPECT_LE(r.YMax(), height) << name;
        for (const char* other : others) {
            if (!GameObject::Find(other)) continue;
            EXPECT_FALSE(r.Overlaps(ScreenRect(other))) << name << " overlaps " << other;
        }
    }
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "body-hud-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BodyHudWindowTest, ::testing::Values(std::pair{800, 600}, std::pair{1280, 720}, std::pair{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
