/*
 * Checks small UI widgets by stepping time and reading the state they leave: a panel that fades, a
 * button that repeats while held, an object that hides itself, ability slots in a dialog and the
 * highlights that guide a player through the shop. Each test builds its own objects by hand on top
 * of UiTest. Tests that set the time scale to zero put it back to one before they go on or end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/GameItems.h"
#include "tests/ui/UiFixture.h"
#include "ui/PressButtons.h"
#include "ui/SelfHidingPanels.h"
#include "ui/SlotDialogs.h"
#include "ui/UIHighlightsManager.h"

using Game::UI::ButtonRepeat;
using Game::UI::UIPanelHide;

class WidgetsTest : public UiTest {};

TEST_F(WidgetsTest, APanelHidesWhileAnObservedPanelIsOpen) {
    auto* o = engine::GameObject::Create("Hud");
    auto* group = o->AddComponent<engine::CanvasGroup>();
    auto* hide = o->AddComponent<UIPanelHide>();
    Frames(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 1) << "with nothing observed it stays";
    EXPECT_TRUE(group->BlocksRaycasts());

    engine::GameObject* pause = engine::GameObject::Create("PausePanel");
    hide->m_ObservObjects.emplace_back(pause);
    // The fade out takes about 0.2 s, so 0.22 s leaves a small margin before alpha is read as
    // zero.
    Seconds(0.22f);
    EXPECT_NEAR(group->Alpha(), 0, 1e-4) << "gone in a fifth of a second";
    EXPECT_FALSE(group->BlocksRaycasts()) << "a hidden panel lets clicks through";
    // The fade runs on unscaled time: a pause does not hold it.
    pause->SetActive(false);
    engine::Time::SetTimeScale(0);
    // The way back is slower, about half a second: 0.25 s gives roughly 0.5, and the 0.3 s after
    // it pass the end, where alpha must stop at exactly 1.
    Seconds(0.25f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_TRUE(group->BlocksRaycasts());
    engine::Time::SetTimeScale(1);
}

// Clicks are counted over one press: 0.9 s is short of the delay, 1.1 s takes in the click at 1.0,
// and 1.6 s adds those at 1.25 and 1.5, which makes three.
TEST_F(WidgetsTest, AHeldButtonRepeatsAfterItsDelayThenAtTheCurvesInterval) {
    auto* o = engine::GameObject::Create("Plus");
    auto* button = o->AddComponent<engine::Button>();
    auto* repeat = o->AddComponent<ButtonRepeat>();
    // A constant curve keeps the interval at 0.25 s, so the click times can be worked out by hand.
    repeat->m_RepeatRetriggerIntervalCurve = engine::AnimationCurve::Constant(0, 10, 0.25f);
    int clicks = 0;
    button->OnClick().AddListener(*button, [&] { ++clicks; });
    engine::PointerEventData press;
    repeat->OnPointerDown(press);
    Seconds(0.9f);
    EXPECT_EQ(clicks, 0) << "nothing before the one-second delay";
    Seconds(0.2f);
    EXPECT_EQ(clicks, 1);
    Seconds(0.5f);
    EXPECT_EQ(clicks, 3) << "then every quarter second";
    repeat->OnPointerUp(press);
    Seconds(2);
    EXPECT_EQ(clicks, 3) << "letting go stops it";
}

TEST_F(WidgetsTest, ASelfHidingObjectGoesAfterFiveSecondsOfGameTime) {
    auto* o = engine::GameObject::Create("Notice");
    o->AddComponent<TurnOffIn10sec>();
    Seconds(4.8f);
    EXPECT_TRUE(o->ActiveSelf());
    engine::Time::SetTimeScale(0);
    // With the 4.8 s before it this makes 7.8 s, well past five, so the object would be gone if
    // unscaled time counted.
    Seconds(3);
    EXPECT_TRUE(o->ActiveSelf()) << "a pause holds the count";
    engine::Time::SetTimeScale(1);
    Seconds(0.3f);
    EXPECT_FALSE(o->ActiveSelf());
    o->SetActive(true);  // re-armed on every enable
    // A full 4.8 s again: the count starts from zero on enable and does not resume from the
    // earlier run.
    Seconds(4.8f);
    EXPECT_TRUE(o->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(o->ActiveSelf());
}

// --- slot dialogs ------------------------------------------------------------------------------

namespace {
// The icon name is built from the id, so 63 gives Ability63, the sprite name the slot is checked
// for.
std::shared_ptr<GameItemAbility> Ability(int id, bool active) {
    auto a = std::make_shared<GameItemAbility>();
    a->ID = id;
    a->Type = ItemsTypes::Ability;
    a->IsActive = active;
    a->ShopVariables.ItemIcon = "Ability" + std::to_string(id);
    return a;
}
}  // namespace

// The active slot must take only the active ability and the passive slot only the passive one, and
// the button colour must follow the same answer.
TEST_F(WidgetsTest, ASuperpowerGoesOnlyIntoSlotsOfItsKind) {
    auto* o = engine::GameObject::Create("Dialog");
    auto* dialog = o->AddComponent<SuperPowerDialogPanel>();
    auto slot = [&](bool active, int index) {
        auto* s = engine::GameObject::Create("Slot", &o->transform());
        // Image and Button go on before the helper: the test does not assign the helper's Button
        // and ButtonIcon, yet the checks below read them.
        s->AddComponent<engine::Image>();
        s->AddComponent<engine::Button>();
        auto* helper = s->AddComponent<DialogSuperpowerSlotHelper>();
        helper->Active = active;
        helper->SlotIndex = index;
        helper->ItemIcon.Reset(engine::GameObject::Create("Icon", &s->transform())->AddComponent<engine::Image>());
        dialog->DialogHelpers.emplace_back(helper);
        return helper;
    };
    DialogSuperpowerSlotHelper* activeSlot = slot(true, 0);
    DialogSuperpowerSlotHelper* passiveSlot = slot(false, 1);
    auto fly = Ability(60, true), landing = Ability(63, false);
    ItemsManager::Instance().Add(fly);
    ItemsManager::Instance().Add(landing);
    // The passive slot has index 1, so it must show the item with id 63, while nothing is put into
    // the active slot.
    PlayerAbilityManager::PasiveAbilities[1] = 63;
    struct Case {
        GameItem* item;
        bool active, passive;
    } cases[] = {{fly.get(), true, false}, {landing.get(), false, true}};
    for (const Case& c : cases) {
        dialog->UpdatePanel(c.item);
        EXPECT_EQ(activeSlot->Button->Interactable(), c.active);
        EXPECT_EQ(passiveSlot->Button->Interactable(), c.passive);
        EXPECT_EQ(activeSlot->ButtonIcon->GetColor(), c.active ? activeSlot->AvailavleColor : activeSlot->NotAvailavleColor);
    }
    // Each slot shows what it holds; an empty one hides its icon.
    EXPECT_FALSE(activeSlot->ItemIcon->gameObject().ActiveSelf());
    EXPECT_TRUE(passiveSlot->ItemIcon->gameObject().ActiveSelf());
    EXPECT_EQ(passiveSlot->ItemIcon->GetSprite().name, "Ability63");
    // A slot button of another kind serves nothing.
    auto* plain = engine::GameObject::Create("Plain", &o->transform())->AddComponent<DialogSlotHelper>();
    EXPECT_FALSE(dialog->CheckAvailable(*plain, fly.get()));
}

// --- tutorial highlights -----------------------------------------------------------------------

namespace {
// Four tabs: weapons, bonuses, skins, money; the item list positions are made up.
class FakeShop : public engine::Behaviour, public IHighlightedShop {
public:
    // The order matters to the checks: Clothes is index 2, which is also the x that TabPosition
    // returns for it.
    std::vector<ItemsTypes> types{ItemsTypes::Weapon, ItemsTypes::Bonus, ItemsTypes::Clothes, ItemsTypes::Money};
    std::vector<bool> tabs = std::vector<bool>(4, true), listsHidden = std::vector<bool>(4, false);
    int open = -1;
    const GameItem* selected = nullptr;
    int CategoryCount() const override { return 4; }
    ItemsTypes CategoryType(int c) const override { return types[c]; }
    // Returns the first category with the item's type, or -1 if the shop has none for it.
    int CategoryOf(const GameItem& item) const override {
        for (int i = 0; i < 4; ++i)
            if (types[i] == item.Type) return i;
        return -1;
    }
    void ShowCategoryTab(int c, bool shown) override { tabs[c] = shown; }
    // Nothing here sets a flag back to false, so it records that a list was hidden at least once.
    void HideCategoryList(int c) override { listsHidden[c] = true; }
    bool CategoryStripActive() const override { return true; }
    int OpenCategory() const override { return open; }
    const GameItem* SelectedItem() const override { return selected; }
    std::optional<engine::Vector3> TabPosition(int c) const override { return engine::Vector3(static_cast<float>(c), 0, 0); }
    // Tabs lie at y 0 and items at y 9, so the position of the moving highlight tells which of the
    // two it follows.
    std::optional<engine::Vector3> ItemPosition(const GameItem&) const override { return engine::Vector3(0, 9, 0); }
};
}  // namespace

// Walks through the three stages by setting the fake shop's open category and selected item by
// hand, with one frame after each change for the highlights to react.
TEST_F(WidgetsTest, HighlightsLeadFromTheTabToTheItemToTheBuyButton) {
    auto* o = engine::GameObject::Create("Highlights");
    auto* shop = o->AddComponent<FakeShop>();
    auto* highlights = o->AddComponent<UIHighlightsManager>();
    highlights->m_ShopScreen.Reset(shop);
    engine::GameObject* moving = engine::GameObject::Create("Moving");
    engine::GameObject* buy = engine::GameObject::Create("Buy");
    highlights->m_DinamicHighLights.Reset(moving);
    highlights->m_BuyShopButton.Reset(buy);
    GameItem skin;
    skin.ID = 20;
    skin.Type = ItemsTypes::Clothes;

    highlights->SetTargetItem(&skin);
    // For a Clothes target only the weapons tab at index 0 goes away.
    EXPECT_EQ(shop->tabs, (std::vector<bool>{false, true, true, true})) << "its own tab, bonuses and money stay";
    EXPECT_EQ(shop->listsHidden, std::vector<bool>(4, true));
    shop->open = 0;  // another category is open: the highlight points at the skin's tab
    Frames(1);
    EXPECT_TRUE(moving->ActiveSelf());
    EXPECT_FALSE(buy->ActiveSelf());
    EXPECT_FLOAT_EQ(moving->transform().Position().x, 2);
    shop->open = 2;  // its category: at the item
    Frames(1);
    EXPECT_FLOAT_EQ(moving->transform().Position().y, 9);
    shop->selected = &skin;  // selected: the buy button
    Frames(1);
    EXPECT_FALSE(moving->ActiveSelf());
    EXPECT_TRUE(buy->ActiveSelf());

    highlights->SetTargetItem(nullptr);
    EXPECT_EQ(shop->tabs, std::vector<bool>(4, true));
    EXPECT_EQ(highlights->m_TargetShopItem, nullptr);
    // One frame after clearing shows that the update leaves both highlights off while there is no
    // target.
    Frames(1);
    EXPECT_FALSE(buy->ActiveSelf()) << "no target: the buy button's frame would mark the next item";
    EXPECT_FALSE(moving->ActiveSelf());
}
