/*
 * Checks the small building blocks of the UI: number texts, the global pause, screenshot names,
 * layer masks, sprite sheet frames, tweens and tabs. Pure functions are called directly with
 * tables of values, while components are built in a scene and stepped frame by frame. The pause
 * tests share global state (time scale, mute and shop flag), so the order of pause and resume
 * calls is part of what they prove. Callbacks and service fakes record what reaches the sound, the
 * capture and the material.
 */
#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/ui/Image.h"
#include "tests/support/ServiceFakes.h"
#include "tests/ui/UiFixture.h"
#include "ui/UIKit.h"
#include "ui/UITween.h"

// Below 10000, and for negative numbers, the plain digits are kept. The unit is chosen before
// rounding: 999999 is 999.999 thousand and becomes 1000k, not 1M. Decimals vary with the size, as
// 1550000 gives 1.55M and 123456789 gives 123.5M. The lowest int is written as -2147483647 - 1
// because 2147483648 does not fit an int.
TEST(FormatNumber, CompactForms) {
    struct Case {
        int32_t num;
        const char* text;
    } cases[] = {
        {9999, "9999"},       {10000, "10k"},     {12000, "12k"},         {99999, "100k"},     {123456, "123.5k"},
        {999999, "1000k"},    {1000000, "1M"},    {1550000, "1.55M"},     {123456789, "123.5M"}, {-5000, "-5000"},
        {0, "0"},             {10500, "10.5k"},   {2147483647, "2147.5M"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringsUtility::FormatNumber(c.num), c.text) << c.num;
}

class GlobalPause : public UiTest {};

TEST_F(GlobalPause, TwicePausedOnceResumedRestoresTheFirstScaleAndSound) {
    std::vector<bool> heard;
    testing_support::JoinFake<testing_support::SoundMuteFake>(Services::Current().soundMute).muted = [&](bool muted) { heard.push_back(muted); };
    engine::Time::SetTimeScale(0.5f);
    GameplayUtils::PauseGame();
    GameplayUtils::PauseGame();
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(GameplayUtils::GameSoundMuted());
    // The second pause must not overwrite the saved 0.5 with the 0 of the running pause. It does
    // send the mute again, which is why the fake hears true twice.
    GameplayUtils::ResumeGame();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FALSE(GameplayUtils::GameSoundMuted());
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
}

TEST_F(GlobalPause, ResumeIsRefusedWhileTheShopIsOpen) {
    GameplayUtils::PauseGame();
    // The flag is global, so it has to be cleared again below; while it is set, the refused resume
    // must leave both time and sound as they were.
    ShopManager::shopOpen = true;
    GameplayUtils::ResumeGame();
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(GameplayUtils::GameSoundMuted());
    ShopManager::shopOpen = false;
    GameplayUtils::ResumeGame();
    EXPECT_FALSE(GameplayUtils::OnPause());
}

TEST_F(GlobalPause, ScreenshotNamesUseTheDayClockAndTheSuperSize) {
    engine::Screen::SetResolution(1920, 1080);
    auto afternoon = *engine::DateTime::FromParts(2026, 3, 5, 13, 4, 5);
    auto night = *engine::DateTime::FromParts(2026, 3, 5, 1, 4, 5);
    std::string a = GameplayUtils::ScreenshotPath(1, afternoon);
    EXPECT_NE(a.find("/screen-1920x1080-260305-130405.png"), std::string::npos) << a;
    EXPECT_NE(a, GameplayUtils::ScreenshotPath(1, night));  // no overwrite twelve hours apart
    // A super size of 0 gives the same name as 1, while 2 doubles both sides: 1920x1080 becomes
    // 3840x2160.
    EXPECT_EQ(GameplayUtils::ScreenshotPath(0, afternoon), a);
    EXPECT_NE(GameplayUtils::ScreenshotPath(2, afternoon).find("screen-3840x2160-"), std::string::npos);

    // Without a screen to capture nothing is reported as saved.
    EXPECT_FALSE(GameplayUtils::PerformScreenshot(2));
    EXPECT_FALSE(Logged(engine::LogLevel::Info, "Screenshot saved"));
    int w = 0, h = 0;
    testing_support::JoinFake<testing_support::ScreenCaptureFake>(Services::Current().screenCapture).capture = [&](const std::string&, int width, int height) {
        w = width;
        h = height;
        return true;
    };
    EXPECT_TRUE(GameplayUtils::PerformScreenshot(2));
    EXPECT_EQ(w, 3840);
    EXPECT_EQ(h, 2160);
}

// The mask -1 in the last check has all bits set, so a false there can come from the range check
// alone and not from a missing bit.
TEST(LayerInMask, BitsInsideTheMaskOnly) {
    EXPECT_TRUE(ExtensionMethods::LayerInMask(1 << 5, 5));
    EXPECT_FALSE(ExtensionMethods::LayerInMask(1 << 5, 4));
    // Layer 31 sits on the sign bit, so this mask is a negative number and must still match.
    EXPECT_TRUE(ExtensionMethods::LayerInMask(static_cast<int32_t>(0x80000000u), 31));
    // Outside 0..31 no layer is in any mask (no shift by a negative or oversized count).
    for (int layer : {-1, 32, 33, 1000}) EXPECT_FALSE(ExtensionMethods::LayerInMask(-1, layer)) << layer;
}

TEST(SpriteSheet, FramesRunLeftToRightTopRowFirst) {
    auto f = SpriteSheetFrame(4, 2, 10, 0.5f);
    // 0.5 s at 10 frames a second is frame 5, which in 4 columns is column 1 of the second row.
    // That gives x = 1/4, and y = 0 because texture offsets count from the bottom and the second
    // of two rows is the lowest.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->index, 5);
    EXPECT_FLOAT_EQ(f->offset.x, 0.25f);
    EXPECT_FLOAT_EQ(f->offset.y, 0.0f);
    EXPECT_FLOAT_EQ(f->scale.x, 0.25f);
    EXPECT_EQ(SpriteSheetFrame(4, 2, 10, 0.8f)->index, 0);  // wraps after 8 frames
    EXPECT_FALSE(SpriteSheetFrame(0, 2, 10, 1));
    EXPECT_FALSE(SpriteSheetFrame(4, 0, 10, 1));
}

class SpriteSheetComponent : public UiTest {};

TEST_F(SpriteSheetComponent, ZeroColumnsDisablesWithAWarning) {
    auto* sheet = engine::GameObject::Create("Sheet")->AddComponent<sprite_sheet>();
    sheet->_uvTieX = 0;
    int frames = 0;
    sheet->FrameSink = [&](const engine::Vector2&, const engine::Vector2&) { ++frames; };
    Frames(3);
    EXPECT_FALSE(sheet->Enabled());
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "0 columns"));
}

TEST_F(SpriteSheetComponent, TouchesTheMaterialOnlyWhenTheFrameChanges) {
    auto* sheet = engine::GameObject::Create("Sheet")->AddComponent<sprite_sheet>();
    sheet->_uvTieX = 4;
    sheet->_uvTieY = 2;
    int writes = 0;
    sheet->FrameSink = [&](const engine::Vector2&, const engine::Vector2&) { ++writes; };
    Frames(60, 1.0f / 60);  // one second at 10 fps: 10 frames
    // The range leaves one write either way for the first frame and for rounding at a frame
    // border; writing on every step would give 60.
    EXPECT_GE(writes, 9);
    EXPECT_LE(writes, 11);
}

TEST(UITweens, EndsOnTheTargetAndLoopsRestart) {
    float v = -1;
    UITween once(0, 10, 1, 0.5f, false, UIEase::Linear, [&](float x) { v = x; });
    EXPECT_TRUE(once.Step(0.25f));
    EXPECT_FLOAT_EQ(v, -1);  // still in its delay
    // The steps add up to 1 s. Less the 0.5 s delay, half of the 1 s duration is done, which gives
    // 5 of 10.
    once.Step(0.75f);
    EXPECT_FLOAT_EQ(v, 5);
    EXPECT_FALSE(once.Step(5));
    EXPECT_FLOAT_EQ(v, 10);

    UITween loop(0, 1, 1, 0, true, UIEase::Linear, [&](float x) { v = x; });
    loop.Step(1.25f);
    EXPECT_NEAR(v, 0.25f, 1e-5);
    EXPECT_TRUE(loop.Active());

    UITween instant(3, 7, 0, 0, true, UIEase::OutBack, [&](float x) { v = x; });
    EXPECT_FALSE(instant.Step(0.1f));  // no division by a zero duration, and no endless loop
    EXPECT_FLOAT_EQ(v, 7);
}

class TweenComponent : public UiTest {};

TEST_F(TweenComponent, FadesOnUnscaledTimeWhilePaused) {
    engine::GameObject* o = engine::CreateUIObject("Toast");
    o->SetActive(false);
    auto* group = o->AddComponent<engine::CanvasGroup>();
    auto* tween = o->AddComponent<Kestiv::TweenManager>();
    tween->isPosition = false;
    tween->isFade = true;
    tween->duration = 0.5f;
    o->SetActive(true);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    GameplayUtils::PauseGame();
    // 40 frames are about 0.67 s, past the 0.5 s duration, so the fade must have ended and left no
    // tween running.
    Frames(40, 1.0f / 60);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_EQ(tween->RunningTweens(), 0u);
}

// Tabs: the selected entry (its observed object active, or its index current without auto control)
// moves k = clamp(dt x 5, 0, 1) of the way to the selected colour and scale; an active blocker holds
// every entry; enabling resets the current tab and the looks.
class Tabs : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tabs = engine::GameObject::Create("Tabs")->AddComponent<TabViewController>();
        tabs->m_ColorNormal = engine::Color(1, 1, 1, 1);
        tabs->m_ColorSelect = engine::Color(1, 0, 0, 1);
        tabs->m_ScaleSelect = engine::Vector3(1.2f, 1.2f, 1.2f);
        for (int i = 0; i < 2; ++i) {
            auto* button = engine::GameObject::Create("Tab" + std::to_string(i));
            pages[i] = engine::GameObject::Create("Page" + std::to_string(i));
            // Only page 1 is open, so under auto control tab 1 is the selected one, even though
            // the cases set the index to 0.
            pages[i]->SetActive(i == 1);
            tabs->AddTabObserver(button->AddComponent<engine::Image>(), button, pages[i]);
        }
    }
    // Green falls from 1 in the normal colour to 0 in the selected one, so 1 - green is the share
    // of the way covered.
    float Green(int i) const { return tabs->m_Images[i].buttonImage->GetColor().g; }
    float Scale(int i) const { return tabs->m_Images[i].transformImage->transform().LocalScale().x; }
    TabViewController* tabs = nullptr;
    engine::GameObject* pages[2] = {};
};

TEST_F(Tabs, TheSelectedTabEasesTowardItsLookAtFiveTimesTheFrameTime) {
    struct Case {
        const char* label;
        bool autoControl;
        int current;
        bool blocked;
        int selected;  // -1: none moves
    } cases[] = {
        {"the open page selects", true, 0, false, 1},
        {"the current index selects", false, 0, false, 0},
        {"an active blocker holds all", true, 0, true, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // The cases share one controller, so the looks go back to normal before each; otherwise
        // the easing would start from where the last case stopped.
        tabs->DeselectAll();
        tabs->m_AutoControlTabs = k.autoControl;
        tabs->m_CurrentTab = k.current;
        engine::GameObject* blocker = nullptr;
        if (k.blocked) {
            blocker = engine::GameObject::Create("Blocker");
            tabs->m_AnimationBlocker.Reset(blocker);
        }
        // A quarter of the way gives a green of 0.75 and a scale of 1 + 0.2 x 0.25 = 1.05.
        Frames(1, 0.05f);  // k = 0.25
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(Green(i), i == k.selected ? 0.75f : 1.0f, 1e-4f) << i;
            EXPECT_NEAR(Scale(i), i == k.selected ? 1.05f : 1.0f, 1e-4f) << i;
        }
        if (blocker) engine::Destroy(blocker);
        tabs->m_AnimationBlocker = {};
    }
    // A long frame moves all the way (k clamped to 1); enabling again starts from the normal look.
    tabs->m_AutoControlTabs = true;
    Frames(1, 0.5f);
    EXPECT_NEAR(Green(1), 0, 1e-4f);
    EXPECT_NEAR(Scale(1), 1.2f, 1e-4f);
    // The index is moved off 0 first, so that the reset on enabling can be seen.
    tabs->m_CurrentTab = 1;
    tabs->SetEnabled(false);
    tabs->SetEnabled(true);
    EXPECT_EQ(tabs->m_CurrentTab, 0);
    EXPECT_NEAR(Green(1), 1, 1e-4f);
    EXPECT_NEAR(Scale(1), 1, 1e-4f);
}
