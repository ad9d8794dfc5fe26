// The game scene's HUD through the real window: pause from the mouse and the keys, and the HUD's
// layout at several window sizes (the crosshair at the centre, the icons drawn inside their
// rectangles, no two elements over each other).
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
#include "ui/SimpleCountView.h"
#include "weapons/Pickups.h"

namespace {
using namespace engine;
using namespace desktop_test;

// The screen rectangle (pixels from the bottom-left) of a named object's RectTransform.
Rect ScreenRect(const char* name) {
    GameObject* o = GameObject::Find(name);
    if (!o) return {};
    auto c = o->GetComponent<RectTransform>()->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void PushKey(bool down, SDL_Scancode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

class GameHudWindowTest : public ::testing::Test {
protected:
    void Open(int width, int height) {
        Application::SetPersistentDataPath(testing::TempDir() + "desktop-hud-data");
        content::RegisterScenes();
        content::ConfirmPrivacy();  // a player past the privacy question: its panel would take the clicks
        app_ = std::make_unique<DesktopApp>(driver_.GetWorld());
        DesktopOptions o;
        o.width = width, o.height = height;
        o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), DesktopApp::OpenError::None);
        driver_.GetWorld().Scenes().LoadScene(content::kGameScene);
        ASSERT_TRUE(app_->RunFrames(10));
        height_ = height;
    }
    // A left click at the centre of a named HUD element, through SDL's queue.
    void Click(const char* name) {
        Rect r = ScreenRect(name);
        ASSERT_GT(r.width, 0) << name;
        const int x = static_cast<int>(r.Center().x), y = height_ - 1 - static_cast<int>(r.Center().y);
        PushMouse(true, x, y);
        ASSERT_TRUE(app_->RunFrames(1));
        PushMouse(false, x, y);
        ASSERT_TRUE(app_->RunFrames(2));
    }
    void Key(SDL_Scancode key) {
        PushKey(true, key);
        ASSERT_TRUE(app_->RunFrames(1));
        PushKey(false, key);
        ASSERT_TRUE(app_->RunFrames(2));
    }
    static bool PanelShown() {
        GameObject* panel = GameObject::Find("PausePanel");
        return panel && panel->ActiveInHierarchy();
    }

    Driver driver_;
    std::unique_ptr<DesktopApp> app_;
    int height_ = 0;
};

TEST_F(GameHudWindowTest, PauseFromTheButtonAndTheKeysShowsThePanelAndStopsTime) {
    Open(1280, 720);
    Click("PauseButton");
    EXPECT_TRUE(PanelShown()) << "the click on the pause button reached it";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    // The panel darkens the picture; its card sits at the centre.
    Rect card = ScreenRect("PauseCard");
    EXPECT_TRUE(card.Contains(Vector2(640, 360)));
    ASSERT_TRUE(app_->RunFrames(30));  // the card has risen in
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "game-hud-paused.png"));
    Click("ResumeButton");
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);

    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) {
        SCOPED_TRACE(SDL_GetScancodeName(key));
        Key(key);
        EXPECT_TRUE(PanelShown());
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
        Key(key);
        EXPECT_FALSE(PanelShown());
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    }
}

// A window that changes size under the game (a window manager fitting it to the screen) keeps
// the crosshair on the new centre from the next frames, not crawling there over seconds.
TEST_F(GameHudWindowTest, CrosshairFollowsTheWindowsNewCentre) {
    Open(1280, 720);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 600);
    ASSERT_TRUE(app_->RunFrames(3));
    ASSERT_EQ(app_->ReadPixels().width, 800);
    Rect r = ScreenRect("Crosshair");
    EXPECT_NEAR(r.Center().x, 400, 0.5f);
    EXPECT_NEAR(r.Center().y, 300, 0.5f);
}

// Frames differ only where an element is drawn: the frame with and without one icon are compared
// while the world stands still.
class HudLayoutTest : public GameHudWindowTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The pixels that change when the image's object is switched off, as their bounding box; `count` = how many.
    Rect DrawnArea(Image& image, int& count) {
        auto frame = [this] {
            EXPECT_TRUE(app_->RunFrames(1));
            return app_->ReadPixels();
        };
        ImageFile with = frame();
        image.gameObject().SetActive(false);
        ImageFile without = frame();
        image.gameObject().SetActive(true);
        // A pixel that changes between two frames with the element (a walker, a fading badge) is
        // the city's or the HUD's own motion, not the element's ink.
        ImageFile again = frame();
        auto differ = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6; };
        count = 0;
        int x0 = with.width, y0 = with.height, x1 = -1, y1 = -1;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                Rgb a = At(with, x, y), b = At(without, x, y);
                if (!differ(a, b) || differ(a, At(again, x, y))) continue;
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        return count ? Rect::MinMaxRect(x0, y0, x1 + 1, y1 + 1) : Rect{};
    }
};

TEST_P(HudLayoutTest, CrosshairCentredIconsInsideTheirRectanglesNothingOverlaps) {
    const auto [width, height] = GetParam();
    Open(width, height);
    ASSERT_TRUE(app_->RunFrames(1));
    // The world stands still and the pause button's shine rests, so frames repeat exactly.
    Time::SetTimeScale(0);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<ShineAnimation>()->SetEnabled(false);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<UIColorShine>()->SetEnabled(false);
    // The pickups by the start turn a degree every frame, paused or not.
    for (PickUp* pickup : engine::FindObjectsOfType<PickUp>()) pickup->SetEnabled(false);
    // The badges fade in and out on real time.
    for (SimpleCountView* badge : engine::FindObjectsOfType<SimpleCountView>()) badge->SetEnabled(false);

    // The crosshair: its rectangle and its ink centred on the screen's centre.
    Rect cross = ScreenRect("Crosshair");
    EXPECT_NEAR(cross.Center().x, width / 2.0f, 0.5f);
    EXPECT_NEAR(cross.Center().y, height / 2.0f, 0.5f);
    int count = 0;
    Rect ink = DrawnArea(*GameObject::Find("Crosshair")->GetComponent<Image>(), count);
    ASSERT_GT(count, 20) << "the crosshair is drawn";
    EXPECT_NEAR(ink.Center().x, width / 2.0f, 1.0f);
    EXPECT_NEAR(ink.Center().y, height / 2.0f, 1.0f);
    EXPECT_LT(count, cross.width * cross.height * 0.5f) << "a thin cross and ring, not a filled square";

    // Every icon is drawn (a texture, not a flat box: part of its rectangle stays clear) and
    // only inside its rectangle.
    std::vector<Image*> icons;
    for (const char* parent : {"MoneyIcon", "GemsIcon", "PauseButton", "WeaponSlot0", "WeaponSlot2", "WeaponSlot4", "SprintButton"}) {
        GameObject* p = GameObject::Find(parent);
        ASSERT_NE(p, nullptr) << parent;
        Transform* icon = p->transform().Find("Icon");
        ASSERT_NE(icon, nullptr) << parent;
        icons.push_back(icon->GetComponent<Image>());
    }
    icons.push_back(GameObject::Find("WeaponImage")->GetComponent<Image>());
    for (Image* icon : icons) {
        const std::string name = icon->transform().Parent()->gameObject().Name() + "/" + icon->gameObject().Name();
        ASSERT_TRUE(icon->GetSprite().IsSet()) << name;
        auto c = icon->GetRectTransform().GetWorldCorners();
        const Rect r = Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
        Rect drawn = DrawnArea(*icon, count);
        EXPECT_GT(count, r.width * r.height * 0.1f) << name << " is drawn";
        EXPECT_LT(count, r.width * r.height * 0.9f) << name << " is an icon, not a filled box";
        EXPECT_GE(drawn.XMin(), std::floor(r.XMin()) - 1) << name;
        EXPECT_GE(drawn.YMin(), std::floor(r.YMin()) - 1) << name;
        EXPECT_LE(drawn.XMax(), std::ceil(r.XMax()) + 1) << name;
        EXPECT_LE(drawn.YMax(), std::ceil(r.YMax()) + 1) << name;
    }

    // The small map is drawn exactly over its rectangle, and shows a map (streets, blocks and its
    // marks), not one flat fill.
    {
        GameObject* map = GameObject::Find("MiniMap");
        ASSERT_NE(map, nullptr);
        const Rect r = ScreenRect("MiniMap");
        Rect drawn = DrawnArea(*map->GetComponent<Image>(), count);
        EXPECT_GT(count, r.width * r.height * 0.9f) << "the map fills its frame";
        EXPECT_GE(drawn.XMin(), std::floor(r.XMin()) - 1);
        EXPECT_GE(drawn.YMin(), std::floor(r.YMin()) - 1);
        EXPECT_LE(drawn.XMax(), std::ceil(r.XMax()) + 1);
        EXPECT_LE(drawn.YMax(), std::ceil(r.YMax()) + 1);
        ImageFile picture = app_->ReadPixels();
        std::vector<int> colours;
        for (int y = static_cast<int>(r.YMin()) + 1; y < static_cast<int>(r.YMax()) - 1; y += 2)
            for (int x = static_cast<int>(r.XMin()) + 1; x < static_cast<int>(r.XMax()) - 1; x += 2) {
                Rgb c = At(picture, x, y);
                colours.push_back((c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16);
            }
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_GE(colours.size(), 4u) << "streets, sidewalks, blocks and marks";
    }

    // The HUD's elements on screen, each inside the window and none over another.
    const char* shown[] = {"MoneyIcon", "Money",   "GemsIcon", "Gems",         "PauseButton", "WeaponBar",
                           "Crosshair", "WeaponInHand", "SprintButton", "Hint", "MiniMap"};
    std::vector<std::pair<const char*, Rect>> rects;
    for (const char* name : shown) {
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->ActiveInHierarchy()) << name;
        Rect r = ScreenRect(name);
        EXPECT_GE(r.XMin(), 0) << name;
        EXPECT_GE(r.YMin(), 0) << name;
        EXPECT_LE(r.XMax(), width) << name;
        EXPECT_LE(r.YMax(), height) << name;
        rects.emplace_back(name, r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].second.Overlaps(rects[j].second)) << rects[i].first << " overlaps " << rects[j].first;
    // Nor does the small map lie under the stat bars, the touch controls on foot or in a car,
    // the radio bar or the message feed.
    const Rect map = ScreenRect("MiniMap");
    for (const char* name : {"HealthBar", "StaminaBar", "MoveJoystick", "JumpButton", "LookAimButton", "SteeringWheel", "GasPedal",
                             "BrakePedal", "RadioPanel", "MessageFeed"}) {
        if (GameObject::Find(name)) {
            EXPECT_FALSE(map.Overlaps(ScreenRect(name))) << "MiniMap overlaps " << name;
        }
    }
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "game-hud-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayoutTest, ::testing::Values(std::pair{800, 600}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
