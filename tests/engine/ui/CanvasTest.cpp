/*
 * Tests how a canvas derives its scale from the screen and how that scale reaches its rectangle,
 * its children and nested canvases. The fixture supplies the root canvas; the tests set its mode
 * and reference resolution, then change the screen. ScaleFactor and world corners are read back
 * straight after such a change in places, so they must not wait for a frame.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTest.h"

namespace {

using engine::Canvas;
using engine::CanvasScaleMode;
using engine::ScreenMatchMode;
using engine::Vector2;

class CanvasTest : public ui_test::UiTest {};

TEST_F(CanvasTest, ScaleFactorFollowsTheScreenAndTheReferenceResolution) {
    struct Case {
        int width, height;
        ScreenMatchMode mode;
        float match;
        float expected;
    };
    // Each side gives a ratio of screen to reference; 1600 by 300 gives 1600 / 800 = 2 and 300 /
    // 600 = 0.5. Match 0 takes the width's ratio and 1 the height's. Halfway, the blend is by
    // powers, 2^0.5 * 0.5^0.5 = 1, where a plain average would give 1.25. Expand takes the smaller
    // ratio and Shrink the larger.
    const Case cases[] = {
        {1600, 1200, ScreenMatchMode::MatchWidthOrHeight, 0, 2},
        {1600, 600, ScreenMatchMode::MatchWidthOrHeight, 0, 2},
        {1600, 600, ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        {1600, 300, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},  // twice as wide, half as high
        {1600, 300, ScreenMatchMode::Expand, 0, 0.5f},
        {1600, 300, ScreenMatchMode::Shrink, 0, 2},
    };
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({800, 600});
    for (const Case& c : cases) {
        engine::Screen::SetResolution(c.width, c.height);
        canvas->SetMatchMode(c.mode);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.expected) << c.width << "x" << c.height;
    }
}

TEST_F(CanvasTest, TheRootCanvasCoversTheScreenInReferenceUnits) {
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({960, 540});
    engine::Screen::SetResolution(1920, 1080);
    Frames(1);
    auto& rt = canvas->GetRectTransform();
    // The scale is 1920 / 960 = 2: the size is in reference units, the corners in screen pixels.
    EXPECT_EQ(rt.Size(), Vector2(960, 540));
    auto corners = rt.GetWorldCorners();
    EXPECT_EQ(Vector2(corners[0]), Vector2(0, 0));
    EXPECT_EQ(Vector2(corners[2]), Vector2(1920, 1080));

    // A child at the top-right corner follows a new screen size without being touched.
    auto* badge = Box("badge", {0, 0}, {20, 20});
    badge->SetAnchors({1, 1}, {1, 1});
    // With the pivot on the anchor and no offset, the badge's own top-right corner sits on the
    // screen's.
    badge->SetPivot({1, 1});
    engine::Screen::SetResolution(960, 540);
    EXPECT_EQ(Vector2(badge->GetWorldCorners()[2]), Vector2(960, 540));
    // The scale is now 1, so 20 units are 20 pixels: 960 - 20 and 540 - 20.
    EXPECT_EQ(Vector2(badge->GetWorldCorners()[0]), Vector2(940, 520));
}

TEST_F(CanvasTest, NestedCanvasesShareTheRootScaleAndSortByTheirOverride) {
    canvas->SetSortingOrder(3);
    canvas->SetScaleFactor(2);
    auto* inner = engine::CreateUIObject("inner", &canvasObject->transform())->AddComponent<Canvas>();
    EXPECT_FALSE(inner->IsRootCanvas());
    EXPECT_EQ(inner->RootCanvas(), canvas);
    EXPECT_FLOAT_EQ(inner->ScaleFactor(), 2);
    // Until the override is on, the nested canvas sorts with the root's order.
    EXPECT_EQ(inner->EffectiveSortingOrder(), 3);
    inner->SetOverrideSorting(true);
    inner->SetSortingOrder(7);
    EXPECT_EQ(inner->EffectiveSortingOrder(), 7);
}

TEST_F(CanvasTest, BadSettingsAreRefused) {
    canvas->SetScaleFactor(0);
    canvas->SetReferenceResolution({0, 600});
    // One bad side refuses the whole resolution. Each refused call logs one error and leaves the
    // old value.
    engine::Screen::SetResolution(0, 100);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    EXPECT_EQ(canvas->ReferenceResolution(), Vector2(800, 600));
    EXPECT_EQ(engine::Screen::Width(), 800);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 3);
}

}  // namespace
