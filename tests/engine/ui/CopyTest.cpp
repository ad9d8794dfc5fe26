/*
 * Tests that a copied interface template is wired to its own parts. The template holds references
 * between its components, such as a slider to its fill and toggles to their group. After
 * Instantiate, each of these must lead to the matching object inside the copy, and using the copy
 * must leave the template as it was. The assertions before the test make sure at compile time that
 * the listed components can be copied at all.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using namespace engine;

// Templates are copied with the components' copy constructors.
static_assert(std::is_copy_constructible_v<RectTransform> && std::is_copy_constructible_v<Canvas> &&
              std::is_copy_constructible_v<CanvasGroup> && std::is_copy_constructible_v<Image> &&
              std::is_copy_constructible_v<Text> && std::is_copy_constructible_v<Button> &&
              std::is_copy_constructible_v<Toggle> && std::is_copy_constructible_v<ToggleGroup> &&
              std::is_copy_constructible_v<Slider> && std::is_copy_constructible_v<ScrollRect> &&
              std::is_copy_constructible_v<Mask> && std::is_copy_constructible_v<LayoutElement> &&
              std::is_copy_constructible_v<VerticalLayoutGroup> && std::is_copy_constructible_v<HorizontalLayoutGroup> &&
              std::is_copy_constructible_v<ContentSizeFitter>);

class CopyTest : public ui_test::UiTest {};

// Builds the template, copies it once, then follows each kind of reference in turn: slider to
// fill, toggles to group, scroll list to content. Comparing pointers shows where a reference
// leads; changing a value shows that it works.
TEST_F(CopyTest, ACopiedPanelWorksOnItsOwnParts) {
    // A settings panel template: a slider with its fill, two toggles in a group, a scroll list.
    GameObject* templ = GameObject::CreateAsset("Settings");
    templ->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    auto* group = templ->AddComponent<ToggleGroup>();
    GameObject* sliderGo = GameObject::Create("slider", &templ->transform());
    sliderGo->AddComponent<RectTransform>()->SetSizeDelta({200, 20});
    sliderGo->AddComponent<Image>();
    auto* slider = sliderGo->AddComponent<Slider>();
    GameObject* fillGo = GameObject::Create("fill", &sliderGo->transform());
    // The fill is a child of the slider, so this reference points down the tree. It is set before
    // the value, which the slider shows by moving the fill's right anchor.
    slider->SetFillRect(fillGo->AddComponent<RectTransform>());
    slider->SetValue(0.5f);
    for (const char* name : {"low", "high"}) {
        GameObject* t = GameObject::Create(name, &templ->transform());
        t->AddComponent<RectTransform>();
        // This reference points up, from a child to a component on the template's root.
        t->AddComponent<Toggle>()->SetGroup(group);
    }
    GameObject* list = GameObject::Create("list", &templ->transform());
    list->AddComponent<RectTransform>();
    auto* scroll = list->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("content", &list->transform());
    scroll->SetContent(content->AddComponent<RectTransform>());

    GameObject* copy = Instantiate(*templ, &canvasObject->transform());
    // Find takes a path of names below the copy, so it can reach only the copy's parts; the names
    // given above must match.
    auto* cSlider = copy->transform().Find("slider")->gameObject().GetComponent<Slider>();
    auto* cFill = copy->transform().Find("slider/fill")->gameObject().GetComponent<RectTransform>();
    EXPECT_EQ(cSlider->FillRect(), cFill);
    EXPECT_FLOAT_EQ(cSlider->Value(), 0.5f);
    cSlider->SetValue(0.25f);
    // Had the copy kept the template's fill, this anchor would still be at 0.5 and the template's
    // would have moved to 0.25.
    EXPECT_FLOAT_EQ(cFill->AnchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(fillGo->GetComponent<RectTransform>()->AnchorMax().x, 0.5f);  // the template's is untouched

    auto* cGroup = copy->GetComponent<ToggleGroup>();
    auto* low = copy->transform().Find("low")->gameObject().GetComponent<Toggle>();
    auto* high = copy->transform().Find("high")->gameObject().GetComponent<Toggle>();
    EXPECT_EQ(low->Group(), cGroup);
    // Copying a toggle's group reference is not enough: both copied toggles must also have joined
    // the group's list.
    EXPECT_EQ(cGroup->Toggles().size(), 2u);
    EXPECT_TRUE(group->Toggles().empty());  // template toggles never joined (assets do not run)
    high->SetIsOn(true);
    // Turning low on must turn high off, which happens only if both share the copied group.
    low->SetIsOn(true);
    EXPECT_FALSE(high->IsOn());

    auto* cScroll = copy->transform().Find("list")->gameObject().GetComponent<ScrollRect>();
    EXPECT_EQ(cScroll->Content(), copy->transform().Find("list/content")->gameObject().GetComponent<RectTransform>());
}

}  // namespace
