#pragma once
// The game scene's HUD in the real window: opening it at a size, where an element lies on the
// screen and which pixels it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/math/Rect.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/desktop/PixelCheck.h"

namespace desktop_test {

// The screen rectangle (pixels from the bottom-left) of a UI element.
inline engine::Rect WorldRect(engine::RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const engine::Vector3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}
inline engine::Rect ScreenRect(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? WorldRect(*o->GetComponent<engine::RectTransform>()) : engine::Rect{};
}

class HudWindow {
protected:
    void Open(int width, int height, const std::string& dataName, const char* scene = content::kGameScene) {
        engine::Application::SetPersistentDataPath(testing::TempDir() + dataName);
        content::RegisterScenes();
        content::ConfirmPrivacy();  // a player past the privacy question: its panel would take the clicks
        app_ = std::make_unique<engine::DesktopApp>(driver_.GetWorld());
        engine::DesktopOptions o;
        o.width = width, o.height = height;
        o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), engine::DesktopApp::OpenError::None);
        driver_.GetWorld().Scenes().LoadScene(scene);
        ASSERT_TRUE(app_->RunFrames(10));
        height_ = height;
    }
    // The bounding box of the pixels that change when `o` is switched off, looked for within
    // `margin` pixels around `r` (the world behind may still flicker elsewhere); `count` = how many.
    engine::Rect DrawnArea(engine::GameObject& o, const engine::Rect& r, int& count, float margin = 24) {
        auto frame = [this] {
            EXPECT_TRUE(app_->RunFrames(1));
            return app_->ReadPixels();
        };
        engine::ImageFile with = frame();
        o.SetActive(false);
        engine::ImageFile without = frame();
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
        return count ? engine::Rect::MinMaxRect(x0, y0, x1 + 1, y1 + 1) : engine::Rect{};
    }
    static void ExpectInside(const engine::Rect& drawn, const engine::Rect& r, const std::string& name) {
        EXPECT_GE(drawn.XMin(), std::floor(r.XMin()) - 1) << name;
        EXPECT_GE(drawn.YMin(), std::floor(r.YMin()) - 1) << name;
        EXPECT_LE(drawn.XMax(), std::ceil(r.XMax()) + 1) << name;
        EXPECT_LE(drawn.YMax(), std::ceil(r.YMax()) + 1) << name;
    }

    engine::Driver driver_;
    std::unique_ptr<engine::DesktopApp> app_;
    int height_ = 0;
};

}  // namespace desktop_test
