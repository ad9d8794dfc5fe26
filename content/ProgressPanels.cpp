/*
 * Builds the HUD's weapon slot dialog and the VIP and level pages of the pause panel, all hidden
 * until a button opens them. Layout and wiring happen here, while the numbers and texts that
 * change are left to the page and dialog components. OpenSlotDialog finds the dialog again by
 * object name, shows it with its host and then labels the slots. Buying a slot raises the shop's
 * UpdateInfo event, which redraws the weapon bar. BuildProgressPanels expects the pause button and
 * pause panel to be on the HUD already, and leaves out what depends on one that is absent.
 */
#include "content/ProgressPanels.h"

#include <functional>
#include <utility>
#include <string>

#include "content/HudStyle.h"
#include "content/SortedCanvas.h"
#include "content/WeaponsSetup.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ProgressPages.h"
#include "ui/ShopManager.h"
#include "ui/SlotDialogs.h"
#include "ui/UIHighlightsManager.h"
#include "weapons/WeaponController.h"
#include "weapons/UIWeaponHelper.h"
#include "weapons/WeaponDialogPanel.h"
#include "weapons/WeaponSet.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using hud::ButtonWith;
using hud::Label;
using hud::Place;

namespace {

// The dialogs get the higher order because one of them is opened from the pause panel, where the
// pages live.
constexpr int kPagesOrder = 15, kSlotDialogsOrder = 30;
constexpr int32_t kPistolItem = 1;
// The child name that ties WeaponSlotDialog, which creates the label, to NameWeaponSlots, which
// looks it up.
constexpr const char* kSlotKind = "Kind";
constexpr engine::Color kCard{0.06f, 0.07f, 0.1f, 0.95f};
constexpr engine::Color kGo{0.16f, 0.55f, 0.3f, 1};

// The slot dialogs outside the shop: nothing to page to, the HUD's loadout redrawn, closing hides.
class HudDialogHost : public engine::Behaviour, public IShopDialogHost {
public:
    void ShowWeaponPage() override {}
    void RefreshShop() override {
        // This reaches the listener added in BuildProgressPanels, which redraws the weapon bar.
        if (ShopManager* shop = ShopManager::Instance()) shop->UpdateInfo.Raise();
    }
    void CloseDialogPanel(ShopDialogPanel& dialog) override {
        dialog.gameObject().SetActive(false);
        // The host carries the dimming image over the whole screen, so it has to go together with
        // the dialog; OpenSlotDialog switches both on again.
        gameObject().SetActive(false);
    }
};

// Stretches an object over its parent. With the anchors in opposite corners the size delta is the
// difference from the parent's size, so zero means exactly as large.
void Fill(GameObject& o) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}

GameObject& Card(GameObject& parent, const char* name, Vector2 size) {
    GameObject* card = engine::CreateUIObject(name, &parent.transform());
    Place(*card, {0.5f, 0.5f}, {0, 0}, size);
    card->AddComponent<engine::Image>()->SetColor(kCard);
    return *card;
}

engine::Ref<engine::Text> TextRef(engine::Text* t) { return engine::Ref<engine::Text>(t); }

// The label under a slot button. A value outside the listed kinds gives an empty text, never null.
const char* SlotKindName(WeaponSlotTypes type) {
    switch (type) {
        case WeaponSlotTypes::None: return "Fists";
        case WeaponSlotTypes::Melee: return "Melee";
        case WeaponSlotTypes::Additional: return "Side";
        case WeaponSlotTypes::Main: return "Main";
        case WeaponSlotTypes::Heavy: return "Heavy";
        case WeaponSlotTypes::Universal: return "Any";
    }
    return "";
}

// The weapon slots of the player, a button each; the held weapon is placed with them.
WeaponDialogPanel& WeaponSlotDialog(GameObject& host) {
    GameObject* dialogObject = engine::CreateUIObject(kWeaponSlotDialog, &host.transform());
    Fill(*dialogObject);
    // Switched off before the component is added, so the dialog does not wake half built.
    dialogObject->SetActive(false);
    GameObject& card = Card(*dialogObject, "Card", {1100, 460});
    Label(card, "Title", {0.5f, 0.5f}, {0, 175}, {1000, 70}, "WEAPON SLOTS", 48)->SetFontStyle(engine::Text::FontStyle::Bold);
    Label(card, "Hint", {0.5f, 0.5f}, {0, 115}, {1000, 50}, "Pick a slot for the weapon in hand; a locked slot is bought", 28);
    auto* dialog = dialogObject->AddComponent<WeaponDialogPanel>();
    dialog->DialogPanelTypes = {ItemsTypes::Weapon};
    constexpr int kSlots = kPlayerWeaponSlots;
    constexpr float kSize = 110, kGap = 20;
    for (int i = 0; i < kSlots; ++i) {
        // Centres the row on the card whatever the slot count. With four slots, for example, the
        // step is 110 + 20 = 130 and the centres fall at -195, -65, 65 and 195.
        const float x = (i - (kSlots - 1) / 2.0f) * (kSize + kGap);
        GameObject* slot = engine::CreateUIObject(("Slot" + std::to_string(i)).c_str(), &card.transform());
        Place(*slot, {0.5f, 0.5f}, {x, 0}, {kSize, kSize});
        slot->AddComponent<engine::Image>()->SetColor({0.22f, 0.24f, 0.3f, 1});
        slot->AddComponent<engine::Button>();
        auto* helper = slot->AddComponent<DialogWeaponSlotHelper>();
        helper->AvailavleColor = {0.2f, 0.45f, 0.8f, 1};
        helper->NotAvailavleColor = {0.2f, 0.21f, 0.25f, 1};
        // The index is the only link from a button to the player's slot; the kind and the colours
        // follow from it once the dialog is in use.
        helper->SlotIndex = i;
        helper->DialogPanel.Reset(dialog);
        helper->ItemIcon.Reset(&hud::Icon(*slot, nullptr, 14));
        // Named by its kind once the dialog opens (the body is armed after the HUD is built).
        Label(*slot, kSlotKind, {0.5f, 0.5f}, {0, -kSize / 2 - 24}, {kSize + kGap, 40}, "", 24);
        dialog->DialogHelpers.emplace_back(helper);
    }
    engine::Button* close = ButtonWith(card, "CloseButton", {0.5f, 0.5f}, {0, -160}, {300, 80}, "Close");
    engine::Ref<WeaponDialogPanel> d(dialog);
    close->OnClick().AddListener(*dialog, [d] {
        // The ref is checked because the click can come long after this function has returned.
        if (d) d->Deinit();
    });
    return *dialog;
}

// A level column: the number, two bonus lines and (the next level's) unlock list.
VipLevelView& LevelColumn(GameObject& card, const char* name, float x, const char* heading) {
    GameObject* column = engine::CreateUIObject(name, &card.transform());
    Place(*column, {0.5f, 0.5f}, {x, 30}, {360, 380});
    column->AddComponent<engine::Image>()->SetColor({0.14f, 0.16f, 0.22f, 1});
    auto* view = column->AddComponent<VipLevelView>();
    Label(*column, "Heading", {0.5f, 1}, {0, -30}, {340, 40}, heading, 26);
    // The three value labels start empty; the view keeps refs to them so that they can be filled
    // later.
    view->m_VipLevelLabel = TextRef(Label(*column, "Level", {0.5f, 1}, {0, -75}, {340, 70}, "", 60));
    view->m_MoneyBonusLabel = TextRef(Label(*column, "MoneyBonus", {0.5f, 1}, {0, -150}, {340, 40}, "", 24));
    view->m_ExpBonusLabel = TextRef(Label(*column, "ExpBonus", {0.5f, 1}, {0, -190}, {340, 40}, "", 24));
    GameObject* unlocks = engine::CreateUIObject("Unlocks", &column->transform());
    Place(*unlocks, {0.5f, 0}, {0, 10}, {340, 140});
    Label(*unlocks, "Caption", {0.5f, 1}, {0, -4}, {340, 32}, "UNLOCKS", 22);
    GameObject* content = engine::CreateUIObject("Content", &unlocks->transform());
    Place(*content, {0.5f, 0}, {0, 5}, {340, 95});
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 10;
    // Without forced expansion the icons keep their own size and sit together in the middle of the
    // row.
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    unlocks->SetActive(false);
    // The holder covers caption and icons, so hiding it removes both; the content is just the row
    // that the icons go into.
    view->m_UnlockedItemsHolder.Reset(unlocks);
    view->m_UnlockedItemsContent.Reset(&content->transform());
    return *view;
}

// The icon template of the unlock lists.
GameObject& ItemViewTemplate(GameObject& parent) {
    GameObject* templ = engine::CreateUIObject("ItemViewTemplate", &parent.transform());
    Place(*templ, {0.5f, 0.5f}, {0, 0}, {90, 90});
    auto* view = templ->AddComponent<Game::UI::GameItemView>();
    view->m_Icon.Reset(&hud::Icon(*templ, nullptr, 0));
    // Kept inactive so that the template itself does not show up as an extra item on the card.
    templ->SetActive(false);
    return *templ;
}

// Shared by both pages, so Page must have all the m_ fields set below; the level page's controller
// uses the same Vip names for them. The heading is built into the texts: "VIP LEVEL" gives "YOUR
// VIP LEVEL" and "HIGHEST VIP LEVEL REACHED".
template <class Page>
Page& BuildPage(GameObject& pausePanel, const char* name, const char* title, const char* heading) {
    GameObject* pageObject = engine::CreateUIObject(name, &pausePanel.transform());
    Fill(*pageObject);
    pageObject->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    OnTop(*pageObject, kPagesOrder);
    // Inactive before the controller is added, which puts off its waking until the first opening,
    // when every field below is set.
    pageObject->SetActive(false);
    GameObject& card = Card(*pageObject, "Card", {1300, 720});
    Label(card, "Title", {0.5f, 0.5f}, {0, 300}, {1200, 70}, title, 52)->SetFontStyle(engine::Text::FontStyle::Bold);
    auto* page = pageObject->AddComponent<Page>();
    GameObject* raise = engine::CreateUIObject("RaisePanel", &card.transform());
    Fill(*raise);
    // The columns are 360 wide and 420 apart, which leaves gaps of 60; together they span -600 to
    // 600 on a card that reaches from -650 to 650.
    page->m_CurrentVipView.Reset(&LevelColumn(*raise, "CurrentView", -420, (std::string("YOUR ") + heading).c_str()));
    page->m_NextVipView.Reset(&LevelColumn(*raise, "NextView", 0, "NEXT"));
    page->m_AfterNextVipView.Reset(&LevelColumn(*raise, "AfterNextView", 420, "THEN"));
    page->m_VipRaisePanel.Reset(raise);
    // Fills the same area as the raise panel. Neither is hidden here; the page gets a ref to both.
    GameObject* max = engine::CreateUIObject("MaxPanel", &card.transform());
    Fill(*max);
    Label(*max, "Text", {0.5f, 0.5f}, {0, 0}, {1000, 80}, (std::string("HIGHEST ") + heading + " REACHED").c_str(), 44);
    page->m_VipMaxPanel.Reset(max);
    // Cost and button share one holder outside both panels, so they can be shown or hidden
    // together.
    GameObject* holder = engine::CreateUIObject("UpgradeHolder", &card.transform());
    Place(*holder, {0.5f, 0}, {-160, 70}, {640, 90});
    page->m_UpgradeCostLabel = TextRef(Label(*holder, "Cost", {0, 0.5f}, {150, 0}, {300, 80}, "", 34));
    page->m_UpgradeButton.Reset(ButtonWith(*holder, "UpgradeButton", {1, 0.5f}, {-150, 0}, {300, 84}, "UPGRADE", kGo));
    page->m_UpgradeButtonHolder.Reset(holder);
    page->m_GameItemViewObject.Reset(&ItemViewTemplate(card));
    page->m_GemIconId = "gems";
    page->m_MoneyIconId = "coins";
    engine::Button* back = ButtonWith(card, "BackButton", {1, 0}, {-160, 70}, {260, 84}, "Back");
    engine::Ref<GameObject> self(pageObject);
    back->OnClick().AddListener(*page, [self] {
        // Only the page closes; the pause panel under it stays open.
        if (self) self->SetActive(false);
    });
    // The upgrade button is listened to when the page wakes, which it does on first opening.
    return *page;
}

// Adds a button to the column left of the pause panel's centre. Its height is 90, so the callers'
// steps of 110 in y leave gaps of 20.
void SideButton(GameObject& pausePanel, const char* name, float y, const char* text, const std::function<void()>& open) {
    engine::Button* button = ButtonWith(pausePanel, name, {0.5f, 0.5f}, {-430, y}, {300, 90}, text, {0.36f, 0.24f, 0.55f, 1});
    button->OnClick().AddListener(*button, open);
}

}  // namespace

// Writes each slot's kind under its button. The slots are read at the moment of the call, so it
// has to run at every opening, after the player has been armed. Helpers of another type or without
// the label child are skipped, and a helper without a slot gets an empty text.
void NameWeaponSlots(ShopDialogPanel& dialog) {
    for (auto& ref : dialog.DialogHelpers) {
        auto* helper = dynamic_cast<DialogWeaponSlotHelper*>(ref.Get());
        const WeaponSlot* slot = helper ? helper->RelatedSlot() : nullptr;
        engine::Transform* kind = helper ? helper->transform().Find(kSlotKind) : nullptr;
        if (auto* text = kind ? kind->gameObject().GetComponent<engine::Text>() : nullptr)
            text->SetText(slot ? SlotKindName(slot->WeaponSlotType) : "");
    }
}

ShopDialogPanel& BuildWeaponSlotDialog(GameObject& host) { return WeaponSlotDialog(host); }

VipViewController& BuildVipPage(GameObject& parent, const char* name) {
    auto& vip = BuildPage<VipViewController>(parent, name, "VIP", "VIP LEVEL");
    vip.m_VipsGameItems = {0, 72, 75, 76, 77, 78};
    return vip;
}

LevelViewController& BuildLevelPage(GameObject& parent, const char* name) {
    auto& level = BuildPage<LevelViewController>(parent, name, "LEVEL", "LEVEL");
    level.m_ExpCost = 2;
    return level;
}

// Shows the first dialog that serves the item's type and returns true. It returns false, with
// nothing shown, when the HUD, the dialog host or a fitting dialog is absent.
bool OpenSlotDialog(GameItem& item) {
    // The host is hidden between openings, so it is looked up under the shown HUD.
    GameObject* hudObject = GameObject::Find("HUD");
    engine::Transform* hostTransform = hudObject ? hudObject->transform().Find(kSlotDialogs) : nullptr;
    if (!hostTransform) return false;
    GameObject* hostObject = &hostTransform->gameObject();
    // The true includes inactive objects; the dialogs are hidden at this point and would not be
    // found otherwise.
    for (ShopDialogPanel* dialog : hostObject->GetComponentsInChildren<ShopDialogPanel>(true)) {
        if (!dialog->Serves(item.Type)) continue;
        // Host first, then dialog: a child only becomes active in the scene under an active
        // parent, and the dialog should be awake before UpdatePanel fills it.
        hostObject->SetActive(true);
        dialog->gameObject().SetActive(true);
        dialog->UpdatePanel(&item);
        NameWeaponSlots(*dialog);
        return true;
    }
    return false;
}

// Call it once the shop manager exists, or the weapon bar gets no listener for bought slots. The
// slot dialog is built first because it needs neither the pause button nor the pause panel.
void BuildProgressPanels(GameObject& hud) {
    GameObject* host = engine::CreateUIObject(kSlotDialogs, &hud.transform());
    Fill(*host);
    OnTop(*host, kSlotDialogsOrder);
    host->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    auto* dialogHost = host->AddComponent<HudDialogHost>();
    WeaponSlotDialog(*host);
    // A slot bought anywhere (the dialog, the bar) unlocks on the weapon bar at once.
    if (ShopManager* shop = ShopManager::Instance())
        shop->UpdateInfo.Add(*dialogHost, [] {
            // The bar's slots are searched for at each event, so those created after this function
            // ran are redrawn too.
            for (UIWeaponHelper* slot : engine::FindObjectsOfType<UIWeaponHelper>()) slot->UpdateImage();
        });
    host->SetActive(false);

    // During a buy-item task a gold frame marks the pause button, the way into the shop.
    if (engine::Transform* pauseButton = hud.transform().Find("PauseButton")) {
        auto* highlights = hud.AddComponent<UIHighlightsManager>();
        GameObject* frame = engine::CreateUIObject("ShopHighlight", &pauseButton->transform());
        Fill(*frame);
        // Four thin bars make the frame, each anchored to the middle of one side: 116 by 8 at the
        // top and bottom, 8 by 116 at the left and right.
        for (const auto& [anchor, size] : {std::pair<Vector2, Vector2>{{0.5f, 1}, {116, 8}}, {{0.5f, 0}, {116, 8}},
                                           {{0, 0.5f}, {8, 116}}, {{1, 0.5f}, {8, 116}}}) {
            GameObject* edge = engine::CreateUIObject("Edge", &frame->transform());
            Place(*edge, anchor, {0, 0}, size);
            auto* image = edge->AddComponent<engine::Image>();
            image->SetColor({1, 0.8f, 0.15f, 1});
            // The frame lies over the pause button and must not catch the clicks meant for it.
            image->SetRaycastTarget(false);
        }
        frame->SetActive(false);
        highlights->m_ShopButtons.emplace_back(frame);
    }

    engine::Transform* pauseTransform = hud.transform().Find("PausePanel");
    // Without a pause panel there are no pages or side buttons, but OpenSlotDialog still works, as
    // its host is already built.
    if (!pauseTransform) return;
    GameObject& pausePanel = pauseTransform->gameObject();
    auto& vip = BuildVipPage(pausePanel, kVipPage);
    auto& level = BuildLevelPage(pausePanel, kLevelPage);
    // The click handlers outlive this function, so they capture checked refs instead of the local
    // references.
    engine::Ref<GameObject> vipPage(&vip.gameObject()), levelPage(&level.gameObject());
    SideButton(pausePanel, "VipButton", 120, "VIP", [vipPage] {
        if (vipPage) vipPage->SetActive(true);
    });
    SideButton(pausePanel, "LevelButton", 10, "Level", [levelPage] {
        if (levelPage) levelPage->SetActive(true);
    });
    SideButton(pausePanel, "WeaponSlotsButton", -100, "Weapon slots", [] {
        // The weapon in hand is the one to place (fists and lent weapons have no item).
        WeaponController* wc = WeaponController::PlayerController();
        GameItem* item = nullptr;
        // The slot index is checked before it is turned into a loadout key, since there may be no
        // valid slot in hand.
        if (wc && wc->WeaponSet.ValidIndex(wc->currentSlotIndex)) {
            const auto& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
            auto held = weapons.find(Game::Shop::Loadout::KeyFromWeaponSlot(wc->currentSlotIndex));
            // An item id of 0 counts as an empty entry and leads to the pistol below, just like an
            // absent key.
            if (held != weapons.end() && held->second) item = ItemsManager::Instance().GetItem(held->second);
        }
        // Nothing placeable in hand: the pistol, every player's first weapon.
        if (!item) item = ItemsManager::Instance().GetItem(kPistolItem);
        // The result is ignored: when no dialog can be opened, the click simply does nothing.
        if (item) OpenSlotDialog(*item);
    });
}

}  // namespace content
