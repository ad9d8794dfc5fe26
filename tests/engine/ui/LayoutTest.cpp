/*
 * Tests how layout groups measure and place their children and how a fitter sizes the parent to
 * match. SetUp builds a column, and the tests add rows to it with Row or TextRow. Rebuild then
 * lays it out at once, so positions can be read without running a frame; the last test uses its
 * own row and a frame instead. LayoutUtility answers from the preferred sizes alone, with no
 * rebuild before it.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::LayoutUtility;
using engine::RectTransform;
using engine::Vector2;

class LayoutTest : public ui_test::UiTest {
protected:
    // A column 300 wide whose height fits its rows.
    void SetUp() override {
        // Must come first: it makes the canvas object that the list is placed under.
        UiTest::SetUp();
        list = engine::CreateUIObject("list", &canvasObject->transform())->GetComponent<RectTransform>();
        // The height of 10 is only a start, and the fitter replaces it at the first rebuild.
        list->SetSizeDelta({300, 10});
        column = list->gameObject().AddComponent<engine::VerticalLayoutGroup>();
        // Left, right, top, bottom. Top and bottom differ, so mixing them up would show in the row
        // positions.
        column->padding = {5, 5, 10, 20};
        column->spacing = 4;
        column->childControlHeight = true;
        column->childControlWidth = true;
        // Rows keep their preferred heights and are not stretched to share spare room.
        column->childForceExpandHeight = false;
        auto* fitter = list->gameObject().AddComponent<engine::ContentSizeFitter>();
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    }
    RectTransform* Row(const char* name, float preferredHeight) {
        RectTransform* rt = engine::CreateUIObject(name, &list->transform())->GetComponent<RectTransform>();
        rt->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = preferredHeight;
        return rt;
    }
    engine::Text* TextRow(const char* name, const std::string& text) {
        RectTransform* rt = engine::CreateUIObject(name, &list->transform())->GetComponent<RectTransform>();
        auto* t = rt->gameObject().AddComponent<engine::Text>();
        t->SetFontSize(20);  // 10 px a character, 20 px a line
        t->SetText(text);
        return t;
    }
    void Rebuild() { engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*list); }

    RectTransform* list = nullptr;
    engine::VerticalLayoutGroup* column = nullptr;
};

TEST_F(LayoutTest, PreferredHeightIsPaddingPlusRowsPlusSpacing) {
    Row("a", 40);
    Row("b", 60);
    Row("hidden", 500)->gameObject().SetActive(false);
    Row("ignored", 500)->gameObject().GetComponent<engine::LayoutElement>()->ignoreLayout = true;
    // Inactive and ignored rows add neither height nor spacing: two rows count, so there is one
    // gap of 4, and the sum is 134.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*list), 10 + 40 + 4 + 60 + 20);
    // The rows state no preferred width, so only the side padding of 5 + 5 is left.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*list), 10);
}

TEST_F(LayoutTest, TheFitterSizesTheListAndTheGroupStacksTheRowsFromTheTop) {
    RectTransform* a = Row("a", 40);
    RectTransform* b = Row("b", 60);
    Rebuild();
    EXPECT_FLOAT_EQ(list->Size().y, 134);
    auto top = list->GetWorldCorners()[1];
    EXPECT_FLOAT_EQ(a->GetWorldCorners()[1].y, top.y - 10);
    // Rows stack downwards: b starts below the top padding, a and one gap, 54 under the list's top
    // edge.
    EXPECT_FLOAT_EQ(b->GetWorldCorners()[1].y, top.y - 10 - 40 - 4);
    EXPECT_FLOAT_EQ(b->Size().y, 60);
    EXPECT_FLOAT_EQ(b->Size().x, 290);  // width controlled: the list minus the side padding
    EXPECT_FLOAT_EQ(b->GetWorldCorners()[0].x, list->GetWorldCorners()[0].x + 5);
}

TEST_F(LayoutTest, WrappedTextAsksForOneLineHeightPerLine) {
    // 290 px wide rows hold 29 characters a line.
    engine::Text* one = TextRow("one", "short line");
    // Wraps at spaces. "a text that is long enough to" fills the 29 characters exactly, "need
    // three lines of the row" takes 27 because "again" no longer fits, and "again please" is the
    // third line.
    engine::Text* three = TextRow("three", "a text that is long enough to need three lines of the row again please");
    engine::Text* tagged = TextRow("tagged", "<b>bold</b>\n<color=#ff0000>red</color>");
    // Wrapping depends on the row's width, so the preferred heights are right only after the
    // rebuild has set it to 290.
    Rebuild();
    EXPECT_FLOAT_EQ(one->PreferredHeight(), 20);
    EXPECT_FLOAT_EQ(three->PreferredHeight(), 60);
    EXPECT_FLOAT_EQ(tagged->PreferredHeight(), 40);
    EXPECT_EQ(tagged->GetText(), "<b>bold</b>\n<color=#ff0000>red</color>");  // kept as given
    EXPECT_EQ(tagged->DisplayedText(), "bold\nred");
    // Tags take no room: the widest line is "bold", 4 characters of 10 px.
    EXPECT_FLOAT_EQ(tagged->PreferredWidth(), 40);
    EXPECT_FLOAT_EQ(list->Size().y, 10 + 20 + 4 + 60 + 4 + 40 + 20);
}

TEST_F(LayoutTest, UncontrolledChildrenKeepTheirOwnSizes) {
    column->childControlHeight = false;
    column->childControlWidth = false;
    column->childForceExpandWidth = false;
    // With height control off, the preferred height of 999 is ignored and the row's own 30 counts.
    RectTransform* a = Row("a", 999);
    a->SetSizeDelta({50, 30});
    column->childAlignment = engine::TextAnchor::UpperCenter;
    Rebuild();
    EXPECT_FLOAT_EQ(list->Size().y, 10 + 30 + 20);
    // The 50 wide row leaves 290 - 50 = 240 spare, half of it on each side, so it starts 120 into
    // the cell.
    EXPECT_EQ(a->Size(), Vector2(50, 30));
    // Centred across: the cell is 290 wide from x = 5.
    EXPECT_FLOAT_EQ(a->GetWorldCorners()[0].x - list->GetWorldCorners()[0].x, 5 + 120);
}

TEST_F(LayoutTest, RowsLaidOutEachFrameWithoutAskingForIt) {
    auto* row = engine::CreateUIObject("row", &canvasObject->transform())->GetComponent<RectTransform>();
    auto* h = row->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childControlWidth = true;
    auto* fit = row->gameObject().AddComponent<engine::ContentSizeFitter>();
    fit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    for (float w : {30.0f, 50.0f}) {
        auto* cell = engine::CreateUIObject("cell", &row->transform());
        cell->AddComponent<engine::LayoutElement>()->preferredWidth = w;
    }
    // One frame alone must run the layout; there is no Rebuild call here.
    Frames(1);
    // Two cells and one gap: 30 + 10 + 50.
    EXPECT_FLOAT_EQ(row->Size().x, 90);
}

}  // namespace
