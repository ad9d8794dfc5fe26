// The player's body on the HUD through the real window: the health and stamina bars and the fly
// button are drawn inside their rectangles and clear of the HUD's other elements.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/math/Rect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/desktop/PixelCheck.h"
#include "ui/UIEffects.h"

namespace {
using namespace engine;
using namespace desktop_test;

Rect WorldRect(RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}
Rect ScreenRect(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o ? WorldRect(*o->GetComponent<RectTransform>()) : Rect{};
}

class BodyHudWindowTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void Open(int width, int height) {
        Application::SetPersistentDataPath(testing::TempDir() + "desktop-body-hud-data");
        content::RegisterScenes();
        app_ = std::make_unique<DesktopApp>(driver_.GetWorld());
        DesktopOptions o;
        o.width = width, o.height = height;
        o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), DesktopApp::OpenError::None);
        driver_.GetWorld().Scenes().LoadScene(content::kGameScene);
        ASSERT_TRUE(app_->RunFrames(10));
    }
    // The bounding box of the pixels that change when `o` is switched off, looked for within
    // `margin` pixels around `r` (the world behind may still flicker elsewhere); `count` = how many.
    Rect DrawnArea(GameObject& o, const Rect& r, int& count, float margin = 24) {
        auto frame = [this] {
            EXPECT_TRUE(app_->RunFrames(1));
            return app_->ReadPixels();
        };
        ImageFile with = frame();
        o.SetActive(false);
        ImageFile without = frame();
        o.SetActive(true);
        count = 0;
        int x0 = with.width, y0 = with.height, x1 = -1, y1 = -1;
        const int xs = std::max(0, static_cast<int>(r.XMin() - margin)), xe = std::min(with.width, static_cast<int>(r.XMax() + margin));
        const int ys = std::max(0, static_cast<int>(r.YMin() - margin)), ye = std::min(with.height, static_cast<int>(r.YMax() + margin));
        for (int y = ys; y < ye; ++y)
            for (int x = xs; x < xe; ++x) {
                Rgb a = At(with, x, y), b = At(without, x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6) continue;
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        return count ? Rect::MinMaxRect(x0, y0, x1 + 1, y1 + 1) : Rect{};
    }
    void ExpectInside(const Rect& drawn, const Rect& r, const std::string& name) {
        EXPECT_GE(drawn.XMin(), std::floor(r.XMin()) - 1) << name;
        EXPECT_GE(drawn.YMin(), std::floor(r.YMin()) - 1) << name;
        EXPECT_LE(drawn.XMax(), std::ceil(r.XMax()) + 1) << name;
        EXPECT_LE(drawn.YMax(), std::ceil(r.YMax()) + 1) << name;
    }

    Driver driver_;
    std::unique_ptr<DesktopApp> app_;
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
