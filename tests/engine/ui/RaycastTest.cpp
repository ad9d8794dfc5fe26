/*
 * Asks the event system what lies under a screen point and checks the order of the hits and what
 * is left out of them. Top gives the name of the frontmost object and All the names from front to
 * back, so the tests can compare plain strings. They vary sibling order, visibility, canvas
 * groups, canvas sorting and masks over boxes that mostly share one centre.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::CanvasGroup;
using engine::EventSystem;
using engine::Vector2;

class RaycastTest : public ui_test::UiTest {
protected:
    std::string Top(Vector2 at) {
        engine::GameObject* go = EventSystem::Current().RaycastTop(at);
        // Nothing hit becomes a name too, so an empty spot can be compared like any other result.
        return go ? go->Name() : "none";
    }
    std::vector<std::string> All(Vector2 at) {
        std::vector<std::string> names;
        for (auto& hit : EventSystem::Current().RaycastAll(at)) names.push_back(hit.gameObject->Name());
        return names;
    }
    const Vector2 centre{400, 300};
};

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreOnTop) {
    auto* back = Box("back", {0, 0}, {200, 200});
    Box("front", {0, 0}, {100, 100});
    Box("inside", {0, 0}, {50, 50}, &back->transform());
    // Drawing goes depth first: back, then its child, then the next sibling. So "inside" lies
    // below "front" although it was created later.
    EXPECT_EQ(All(centre), (std::vector<std::string>{"front", "inside", "back"}));
    // The back box spans x 300..500, the front one ends at 450.
    EXPECT_EQ(Top({480, 300}), "back");  // outside front and inside
    EXPECT_EQ(Top({10, 10}), "none");

    // The child moves along with its parent, so both pass in front of "front".
    back->transform().SetAsLastSibling();
    EXPECT_EQ(All(centre), (std::vector<std::string>{"inside", "back", "front"}));
}

TEST_F(RaycastTest, ElementsThatAreNotTargetsOrNotShownAreSeenThrough) {
    Box("bottom", {0, 0}, {100, 100});
    // The four boxes from here on cover the bottom one exactly and are each taken out in a
    // different way, so any that still counted would appear in the list.
    auto* label = Box("label", {0, 0}, {100, 100});
    auto* hidden = Box("hidden", {0, 0}, {100, 100});
    auto* off = Box("off", {0, 0}, {100, 100});
    auto* flat = Box("flat", {0, 0}, {100, 100});
    label->gameObject().GetComponent<engine::Image>()->SetRaycastTarget(false);
    hidden->gameObject().SetActive(false);
    off->gameObject().GetComponent<engine::Image>()->SetEnabled(false);
    // A zero x scale leaves the box with no width on screen, although it is still active and
    // enabled.
    flat->transform().SetLocalScale({0, 1, 1});
    EXPECT_EQ(All(centre), (std::vector<std::string>{"bottom"}));
}

TEST_F(RaycastTest, CanvasGroupsThatDoNotBlockLetRaycastsThrough) {
    struct Case {
        const char* what;
        bool parentBlocks, parentGroupEnabled, childIgnoresParents, childBlocks;
        const char* expectedTop;
    };
    // A parent that does not block takes its children out with it, unless its group is disabled or
    // the child ignores parent groups. A child's own flag counts in either case, which the last
    // row shows with a blocking parent.
    const Case cases[] = {
        {"blocking group", true, true, false, true, "button"},
        {"parent does not block", false, true, false, true, "under"},
        {"parent group switched off", false, false, false, true, "button"},
        {"child ignores its parent groups", false, true, true, true, "button"},
        {"child itself does not block", true, true, true, false, "under"},
    };
    for (const Case& c : cases) {
        Box("under", {0, 0}, {300, 300});
        auto* panel = Box("panel", {0, 0}, {200, 200});
        // The panel's own image must not catch the ray, so the answer is either the button or what
        // lies under the panel.
        panel->gameObject().GetComponent<engine::Image>()->SetRaycastTarget(false);
        auto* pg = panel->gameObject().AddComponent<CanvasGroup>();
        pg->SetBlocksRaycasts(c.parentBlocks);
        pg->SetEnabled(c.parentGroupEnabled);
        auto* button = Box("button", {0, 0}, {100, 100}, &panel->transform());
        auto* bg = button->gameObject().AddComponent<CanvasGroup>();
        bg->SetIgnoreParentGroups(c.childIgnoresParents);
        bg->SetBlocksRaycasts(c.childBlocks);
        EXPECT_EQ(Top(centre), c.expectedTop) << c.what;
        // The next case builds objects of the same names, so these have to be gone at once. The
        // button goes with the panel, its parent.
        for (auto* go : {&panel->gameObject(), engine::GameObject::Find("under")}) engine::DestroyImmediate(go);
    }
}

TEST_F(RaycastTest, HigherCanvasSortingOrderWinsOverCreationOrder) {
    canvas->SetSortingOrder(5);
    Box("low-created-first", {0, 0}, {100, 100});
    // Made without a parent, so it is a root canvas that competes with the first one by sorting
    // order.
    engine::GameObject* second = engine::CreateUIObject("Canvas2");
    auto* c2 = second->AddComponent<engine::Canvas>();
    Box("high-created-second", {0, 0}, {100, 100}, &second->transform());
    EXPECT_EQ(Top(centre), "low-created-first");
    c2->SetSortingOrder(6);
    EXPECT_EQ(Top(centre), "high-created-second");
    c2->SetSortingOrder(5);  // a tie: the later canvas draws last
    EXPECT_EQ(Top(centre), "high-created-second");

    // A nested canvas that overrides sorting lifts its subtree above its root's siblings.
    auto* popup = Box("popup", {0, 0}, {100, 100});
    auto* nested = engine::CreateUIObject("nested", &popup->transform())->AddComponent<engine::Canvas>();
    Box("popup-item", {0, 0}, {50, 50}, &nested->transform());
    // Order 10 now counts for the nested canvas itself, against 5 for both root canvases.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(10);
    EXPECT_EQ(Top(centre), "popup-item");
    nested->SetEnabled(false);  // a switched-off canvas shows (and hits) nothing of its tree
    // With the nested canvas out, the popup remains on the first canvas at 5, and the tie again
    // goes to the later canvas.
    EXPECT_EQ(Top(centre), "high-created-second");
}

TEST_F(RaycastTest, MasksClipTheirSubtree) {
    auto* view = Box("view", {0, 0}, {100, 100});
    view->gameObject().AddComponent<engine::Mask>();
    Box("row", {0, 50}, {100, 40}, &view->transform());  // y 330..370: its top half outside the view
    // The view spans y 250..350, so 345 is inside both it and the row, while 365 is inside the row
    // alone.
    EXPECT_EQ(Top({400, 345}), "row");
    EXPECT_EQ(Top({400, 365}), "none");
    view->gameObject().GetComponent<engine::Mask>()->SetEnabled(false);
    // The row is hit outside its parent's rectangle: the mask does the clipping, the parent's
    // bounds do not.
    EXPECT_EQ(Top({400, 365}), "row");
}

}  // namespace
