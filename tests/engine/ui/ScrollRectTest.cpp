/*
 * Drags a tall column inside a masked view and checks where it ends up during and after the drag.
 * The content hangs from the view's top, so its anchored y is the distance scrolled: 0 shows the
 * top and 600 - 200 = 400 the bottom. Tests switch off inertia when they need a position fixed by
 * the finger alone, and run extra frames when they watch the content spring back or slow down.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::ScrollRect;
using engine::Vector2;

// A 200 x 200 view (x 300..500, y 200..400) over a 600-high column whose top starts at the
// view's top.
class ScrollRectTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* view = Box("view", {0, 0}, {200, 200});
        view->gameObject().AddComponent<engine::Mask>();
        content = engine::CreateUIObject("content", &view->transform())->GetComponent<engine::RectTransform>();
        // Anchors and pivot on the view's top edge make y = 0 line the two tops up, and the width
        // follows the view.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 600});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
    }
    // Press, cross the drag threshold, then move by `by`, and lift.
    void Fling(Vector2 by) {
        Down(centre);
        // This move goes only to starting the drag and does not scroll, so the content follows
        // `by` alone.
        MoveTo(centre + Vector2(0, 20));  // the drag begins here
        MoveTo(centre + Vector2(0, 20) + by);
        Up(centre + Vector2(0, 20) + by);
    }

    engine::RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    const Vector2 centre{400, 300};
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndTheNormalizedPosition) {
    scroll->SetInertia(false);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);  // the top is shown
    Fling({30, 100});
    EXPECT_EQ(content->AnchoredPosition(), Vector2(0, 100));  // horizontal scrolling is off
    // A value of 1 is the top and 0 the bottom, so 100 of 400 px scrolled gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.75f);

    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 400);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheEdges) {
    scroll->SetMovement(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    Fling({0, -150});  // pulling the top down past the view's top
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);
    // Far more than the 400 px available, so the drag must stop at the bottom edge.
    Fling({0, 900});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 400);
}

TEST_F(ScrollRectTest, ElasticContentStretchesLessThanTheFingerAndSpringsBack) {
    scroll->SetInertia(false);
    Down(centre);
    // Crosses the drag threshold downwards; the 100 px that follow are what the stretch is
    // measured against.
    MoveTo(centre + Vector2(0, -20));
    MoveTo(centre + Vector2(0, -120));
    float stretched = content->AnchoredPosition().y;
    EXPECT_LT(stretched, 0);
    // The finger pulled 100 px past the edge, so any resistance leaves the content short of -100.
    EXPECT_GT(stretched, -100);
    Up(centre + Vector2(0, -120));
    // With inertia off, the way back to the edge comes from the spring alone.
    Frames(60);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollRectTest, InertiaKeepsTheContentMovingAndSlowingAfterRelease) {
    std::vector<Vector2> positions;
    scroll->OnValueChanged().AddListener([&](Vector2 p) { positions.push_back(p); });
    Down(centre);
    MoveTo(centre + Vector2(0, 20));
    MoveTo(centre + Vector2(0, 60));
    Up(centre + Vector2(0, 60));
    // Measured from the moment of release, so the steps below hold just the movement made without
    // a finger.
    float released = content->AnchoredPosition().y;
    Frames(1);
    float step1 = content->AnchoredPosition().y - released;
    Frames(1);
    float step2 = content->AnchoredPosition().y - released - step1;
    EXPECT_GT(step1, 0);
    EXPECT_GT(step2, 0);
    EXPECT_LT(step2, step1);
    EXPECT_FALSE(positions.empty());
    // Long enough for the speed to reach exactly zero, not just a small remainder that would keep
    // the content creeping.
    Frames(600);
    EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
}

}  // namespace
