/*
 * Checks that a layout change re-lays the column it belongs to and leaves the other one alone. The
 * fixture builds two columns and puts a PassCounter on both of them and on the nested row, then
 * runs frames until the tree is settled. The tests change something, run a frame, and compare pass
 * counts, sizes or corners with the values from before. LastRoots tells how many roots the latest
 * pass rebuilt, so zero means that the tree has come to rest.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutTracker.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::RectTransform;

// Counts the layout passes that reach its object.
class PassCounter : public engine::Behaviour, public engine::ILayoutController {
public:
    // Counting one axis is enough to tell whether a pass arrived, and keeps a horizontal and
    // vertical pair from adding two.
    void SetLayoutHorizontal() override { ++passes; }
    void SetLayoutVertical() override {}
    int passes = 0;
};

// Two independent columns on the canvas, each sized to its rows by a fitter; the left one holds
// a nested row whose cell is a text, three levels down.
class LayoutTrackerTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The order matters: Column appends to counters, so creating left first is what makes
        // counters[0] the left one and counters[1] the right one.
        left = Column("left");
        right = Column("right");
        nested = engine::CreateUIObject("nested", &left->transform())->GetComponent<RectTransform>();
        auto* row = nested->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
        row->childControlWidth = row->childControlHeight = true;
        auto* fit = nested->gameObject().AddComponent<engine::ContentSizeFitter>();
        // The row takes the width its cell asks for, so a longer text shows up as a wider row:
        // four characters give 40 px.
        fit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        nestedCounter = nested->gameObject().AddComponent<PassCounter>();
        auto* cell = engine::CreateUIObject("cell", &nested->transform());
        deepText = cell->AddComponent<engine::Text>();
        deepText->SetFontSize(20);  // 10 px a character, 20 px a line
        deepText->SetHorizontalOverflow(engine::Text::WrapMode::Overflow);
        deepText->SetText("four");
        // Left is now one text line plus this row, 20 + 40 = 60 px, and right is 60 px from its
        // single row.
        a = Row(*left, 40);
        b = Row(*right, 60);
        // The first layout has to be over before a test reads its starting pass counts, or those
        // passes would look like a reaction to the change.
        Frames(2);
    }
    RectTransform* Column(const char* name) {
        auto* rt = engine::CreateUIObject(name, &canvasObject->transform())->GetComponent<RectTransform>();
        auto* column = rt->gameObject().AddComponent<engine::VerticalLayoutGroup>();
        column->childControlHeight = column->childControlWidth = true;
        // Without forced expansion the rows keep their preferred heights, so the column height is
        // their plain sum.
        column->childForceExpandHeight = false;
        auto* fit = rt->gameObject().AddComponent<engine::ContentSizeFitter>();
        fit->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        counters.push_back(rt->gameObject().AddComponent<PassCounter>());
        return rt;
    }
    RectTransform* Row(RectTransform& column, float height) {
        auto* rt = engine::CreateUIObject("row", &column.transform())->GetComponent<RectTransform>();
        rt->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = height;
        return rt;
    }
    int LastRoots() { return engine::EventSystem::Current().Layout().LastRebuiltRoots(); }

    RectTransform *left = nullptr, *right = nullptr, *nested = nullptr, *a = nullptr, *b = nullptr;
    engine::Text* deepText = nullptr;
    PassCounter* nestedCounter = nullptr;
    std::vector<PassCounter*> counters;  // left, right
};

TEST_F(LayoutTrackerTest, AnUnchangedTreeIsNotLaidOutAgain) {
    // Tests compare against counts taken here, because SetUp has already caused some passes.
    const int leftBefore = counters[0]->passes, rightBefore = counters[1]->passes;
    Frames(3);
    EXPECT_EQ(LastRoots(), 0);
    EXPECT_EQ(counters[0]->passes, leftBefore);
    EXPECT_EQ(counters[1]->passes, rightBefore);
    EXPECT_FLOAT_EQ(left->Size().y, 20 + 40);  // the layout of the first frames stands
}

TEST_F(LayoutTrackerTest, AChangeDeepInTheTreeIsLaidOutUpToItsLayoutRootOnly) {
    const int rightBefore = counters[1]->passes;
    const int nestedBefore = nestedCounter->passes;
    // Eleven characters at 10 px each, counting the space.
    deepText->SetText("eleven char");  // 110 px wide
    Frames(1);
    EXPECT_FLOAT_EQ(nested->Size().x, 110);
    // Asks for more passes, not an exact number, since how often a pass visits the row is not what
    // is tested.
    EXPECT_GT(nestedCounter->passes, nestedBefore);
    EXPECT_EQ(counters[1]->passes, rightBefore);  // the other column did not change
    EXPECT_EQ(LastRoots(), 0);                    // the frame after: settled
    deepText->SetText("eleven char");             // the same text again is no change
    Frames(1);
    EXPECT_EQ(LastRoots(), 0);
}

// Each change of one column re-lays that column (and only it) within the frame.
TEST_F(LayoutTrackerTest, ChangesOfSizeStateAndParentMarkTheirColumns) {
    struct Case {
        const char* what;
        std::function<void()> change;
        float leftHeight, rightHeight;
    };
    engine::GameObject* aObject = &a->gameObject();
    auto* aElement = aObject->GetComponent<engine::LayoutElement>();
    // The cases run in sequence on one tree, and each starts from what the one before left behind.
    // With the text at 20 px and the row at 40, left goes 20, 60, 20, 60, then 20 and 60 again as
    // the row moves away and back; right rises to 60 + 40 = 100 meanwhile. The two-line text then
    // makes left 80, and the last case keeps that text: 40 + 70 = 110. Reordering the cases
    // changes the expected heights.
    const std::vector<Case> cases = {
        {"row switched off", [&] { aObject->SetActive(false); }, 20, 60},
        {"row switched on", [&] { aObject->SetActive(true); }, 60, 60},
        {"layout element disabled", [&] { aElement->SetEnabled(false); }, 20, 60},
        {"layout element enabled", [&] { aElement->SetEnabled(true); }, 60, 60},
        {"row moved to the other column", [&] { aObject->transform().SetParent(&right->transform(), false); }, 20, 100},
        {"row moved back", [&] { aObject->transform().SetParent(&left->transform(), false); }, 60, 60},
        {"the text three levels down grows to two lines", [&] { deepText->SetText("two\nlines"); }, 40 + 40, 60},
        {"a field changed later, then marked",
         [&] {
             // The height is written straight into the member, so the call after it is what
             // reports the change to the tracker.
             aElement->preferredHeight = 70;
             engine::LayoutTracker::MarkForRebuild(*a);
         },
         40 + 70, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Frames(1);
        EXPECT_FLOAT_EQ(left->Size().y, c.leftHeight);
        EXPECT_FLOAT_EQ(right->Size().y, c.rightHeight);
        // A second frame without a change must find nothing left to rebuild.
        Frames(1);
        EXPECT_EQ(LastRoots(), 0);
    }
}

TEST_F(LayoutTrackerTest, AReorderedChildIsPlacedAgain) {
    Row(*left, 10);
    Frames(1);
    // Corner 1 is the upper-left one, so its y is the top edge of the row.
    const float aTop = a->GetWorldCorners()[1].y;
    // The row just added, 10 px high, is the last child, and SetAsFirstSibling puts it above the
    // nested row and a.
    auto& last = left->transform().GetChild(left->transform().ChildCount() - 1)->gameObject();
    last.transform().SetAsFirstSibling();
    Frames(1);
    EXPECT_FLOAT_EQ(RectTransform::Of(last)->GetWorldCorners()[1].y, left->GetWorldCorners()[1].y);
    // The 10 px row now sits above a instead of below it, so a moves down by exactly that height.
    EXPECT_FLOAT_EQ(a->GetWorldCorners()[1].y, aTop - 10);
}

TEST_F(LayoutTrackerTest, AMovedElementKeepsItsChildrenInPlace) {
    // Moving a parent moves its children with it without re-placing them one by one.
    const engine::Vector2 before = nested->AnchoredPosition();
    // Taken as a copy before the move, so the comparison below is against the old value.
    const auto cellLocal = deepText->transform().LocalPosition();
    // No frame runs after this, so the checks see the effect of the move alone, without a layout
    // pass that could put things back.
    nested->SetAnchoredPosition(before + engine::Vector2(30, 0));
    EXPECT_EQ(deepText->transform().LocalPosition(), cellLocal);
    EXPECT_FLOAT_EQ(deepText->GetRectTransform().GetWorldCorners()[0].x - nested->GetWorldCorners()[0].x, 0);
}

}  // namespace
