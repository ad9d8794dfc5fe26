/*
 * Checks how anchors, pivot, anchored position and size delta become corners on the screen, and
 * how they read back after other changes. Elements hang on the 800 x 600 canvas or on another
 * element, and Corner picks one world corner to compare with a number worked out by hand. The
 * tests then resize or swap the parent, move the transform directly, copy a template and pass
 * values that are not finite, to see which values stay and which follow.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/ui/UiTest.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class RectTransformTest : public ui_test::UiTest {
protected:
    // Without a parent the element goes straight onto the canvas, so its anchors refer to the full
    // 800 x 600 screen.
    RectTransform* Element(const char* name, engine::Transform* parent = nullptr) {
        return engine::CreateUIObject(name, parent ? parent : &canvasObject->transform())->GetComponent<RectTransform>();
    }
    // Corners run from lower-left (0) through upper-left (1) to upper-right (2).
    static Vector2 Corner(const RectTransform& rt, int i) { return rt.GetWorldCorners()[static_cast<size_t>(i)]; }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheWorldCorners) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vector2 lowerLeft, upperRight;  // screen pixels on the 800 x 600 canvas
    };
    // Size is the span between the anchors plus the size delta, and the pivot is the point placed
    // at the anchored position. Stretched with insets: 800 - 20 = 780 by 600 - 40 = 560, centred,
    // so x runs 10..790 and y 20..580. Top-right: the pivot lands at (795, 595) and the box
    // reaches 100 left and 50 down from there.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
        {"bottom-left corner, pivot at its own corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {695, 545}, {795, 595}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {790, 580}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 520}, {800, 600}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = Element(c.what);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        EXPECT_EQ(Corner(*rt, 0), c.lowerLeft) << c.what;
        EXPECT_EQ(Corner(*rt, 2), c.upperRight) << c.what;
        // Reading the position back guards against a setter that places the corners correctly but
        // alters the stored value.
        EXPECT_EQ(rt->AnchoredPosition(), c.anchored) << c.what;
    }
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsAgreeWithAnchoredPositionAndSize) {
    RectTransform* rt = Element("e");
    rt->SetAnchors({0, 0}, {1, 1});
    // The minimum offset counts from the lower-left anchor and the maximum from the upper-right
    // one, so (-30, -40) ends at (770, 560) and the size is 760 x 540.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->Size(), Vector2(760, 540));
    EXPECT_EQ(Corner(*rt, 0), Vector2(10, 20));
    EXPECT_EQ(Corner(*rt, 2), Vector2(770, 560));

    // Replaces the vertical stretch: both the height and the distance from the top are fixed now,
    // with the upper edge at 600 - 15 = 585 and the anchor moved to the top.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 100);
    EXPECT_EQ(Corner(*rt, 2).y, 585.0f);
    EXPECT_EQ(rt->Size().y, 100.0f);
    EXPECT_EQ(rt->AnchorMin().y, 1.0f);

    // Asks for a final width, whatever the anchors span, and not for a size delta.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200);
    EXPECT_EQ(rt->Size().x, 200.0f);
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionWhenTheParentChanges) {
    RectTransform* panel = Element("panel");
    // Centred on (400, 300), so the panel's lower-left corner is at (200, 150) and the child at
    // (5, 5) from it lands on (205, 155).
    panel->SetSizeDelta({400, 300});
    RectTransform* child = Element("child", &panel->transform());
    child->SetAnchors({0, 0}, {0, 0});
    child->SetPivot({0, 0});
    child->SetSizeDelta({10, 10});
    child->SetAnchoredPosition({5, 5});
    EXPECT_EQ(Corner(*child, 0), Vector2(205, 155));

    panel->SetSizeDelta({200, 100});   // the lower-left corner of the panel moves to (300, 250)
    // The stored offset stays while the corner on the screen follows the parent.
    EXPECT_EQ(child->AnchoredPosition(), Vector2(5, 5));
    EXPECT_EQ(Corner(*child, 0), Vector2(305, 255));
    panel->SetPivot({0, 0});           // the panel now grows from (400, 300)
    EXPECT_EQ(Corner(*child, 0), Vector2(405, 305));
}

TEST_F(RectTransformTest, MovingTheTransformDirectlyIsReadBackAsAnchoredPosition) {
    RectTransform* rt = Element("thumb");
    // Both anchors sit at the canvas origin, so the anchored position and the screen position of
    // the pivot are the same numbers.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->transform().SetPosition({120, 80, 0});
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(120, 80));
    rt->SetSizeDelta({30, 30});  // a later change keeps that placement
    EXPECT_EQ(Vector2(rt->transform().Position()), Vector2(120, 80));
}

TEST_F(RectTransformTest, ReparentingWithoutWorldPositionKeepsTheLocalPlacement) {
    RectTransform* a = Element("a");
    a->SetSizeDelta({400, 300});
    RectTransform* b = Element("b");
    // Pinned to the top-right of the canvas, b covers x 700..800 and y 500..600, a different size
    // and place from a, so a wrong reference corner would show.
    b->SetAnchors({1, 1}, {1, 1});
    b->SetPivot({1, 1});
    b->SetSizeDelta({100, 100});
    RectTransform* item = Element("item", &a->transform());
    item->SetAnchors({0, 1}, {0, 1});
    item->SetPivot({0, 1});
    item->SetSizeDelta({50, 20});
    item->SetAnchoredPosition({4, -6});

    // The false asks to keep the local values, so the item jumps on the screen to the same offset
    // within its new parent.
    item->transform().SetParent(&b->transform(), false);
    EXPECT_EQ(item->AnchoredPosition(), Vector2(4, -6));
    EXPECT_EQ(item->SizeDelta(), Vector2(50, 20));
    EXPECT_EQ(item->AnchorMin(), Vector2(0, 1));
    EXPECT_EQ(Corner(*item, 1), Vector2(704, 594));  // upper-left: b's upper-left (700, 600) + (4, -6)
}

TEST_F(RectTransformTest, ReparentingWithWorldPositionKeepsTheScreenPlacement) {
    // A centred panel sits exactly on the canvas centre: local values alone cannot tell the two
    // ways of re-parenting apart here.
    RectTransform* panel = Element("panel");
    panel->SetSizeDelta({200, 200});
    RectTransform* item = Element("item");
    item->SetAnchors({0, 0}, {0, 0});
    item->SetPivot({0, 0});
    item->SetAnchoredPosition({10, 10});
    // Without a frame in between, this is the corner the item must still have after it changes
    // parent.
    Vector2 before = Corner(*item, 0);

    // Left at its default, the second argument keeps the world placement, so the anchored position
    // is recomputed: 10 - 300 = -290 and 10 - 200 = -190.
    item->transform().SetParent(&panel->transform());
    EXPECT_EQ(Corner(*item, 0), before);
    EXPECT_EQ(item->AnchoredPosition(), Vector2(-290, -190));  // from the panel's lower-left (300, 200)
}

TEST_F(RectTransformTest, TemplateCopiedUnderAParentKeepsItsLayout) {
    // The template has no parent while its values are set, so its stretched width has no meaning
    // until a copy gets one.
    engine::GameObject* templ = engine::GameObject::CreateAsset("Row");
    auto* rt = templ->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 40});
    rt->SetAnchoredPosition({0, -10});

    RectTransform* list = Element("list");
    list->SetSizeDelta({300, 400});
    engine::GameObject* copy = engine::Instantiate(*templ, &list->transform());
    auto* crt = copy->GetComponent<RectTransform>();
    EXPECT_EQ(crt->AnchoredPosition(), Vector2(0, -10));
    // The width comes from the new parent, 300 plus a size delta of 0; the height is the
    // template's own.
    EXPECT_EQ(crt->Size(), Vector2(300, 40));
    EXPECT_EQ(Corner(*crt, 1), Vector2(250, 490));  // list top-left (250, 500), 10 down
}

TEST_F(RectTransformTest, NotANumberIsRefusedWithAnError) {
    RectTransform* rt = Element("e");
    rt->SetAnchoredPosition({3, 4});
    rt->SetAnchoredPosition({std::nanf(""), 0});
    // One bad component refuses the whole call: the valid 1 is dropped too, as is the 0 in the
    // call before, and the earlier values stay.
    rt->SetSizeDelta({1, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(3, 4));
    EXPECT_EQ(rt->SizeDelta(), Vector2(100, 100));
    // One error for each refused call.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2);
}

}  // namespace
