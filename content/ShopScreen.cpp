/*
 * Builds the shop's widget tree in code and wires it to the ShopManager found on the UI root. The
 * catalogue is loaded first, because the tabs and rows are made from the item registry; the
 * finished widgets are then handed to the manager's Links or to their own components. Buttons act
 * through lambdas that hold Refs and test them before use. The panel is left inactive: the pause
 * card's button activates it and calls Enable, and the X calls Disable before switching it off.
 * The manager's opening and closing events move the camera and hide or restore the other canvases.
 */
#include "content/ShopScreen.h"

#include <map>
#include <string>
#include <vector>

#include "camera/CameraManager.h"
#include "character/PlayerManager.h"
#include "content/HudStyle.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "missions/IdentifyingTag.h"
#include "ui/CounterDisplays.h"
#include "ui/Exchange.h"
#include "ui/PreviewManager.h"
#include "ui/SceneLoading.h"
#include "ui/ShopItems.h"
#include "ui/ShopManager.h"
#include "ui/UIGame.h"
#include "vehicles/GarageManager.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using hud::ButtonWith;
using hud::Label;
using hud::Place;

namespace {

// Above the pause panel (10), under the shared dialog (20).
constexpr int kShopOrder = 12, kShopOverlayOrder = 14;
// The left side is laid out from these: tabs start at 24 and are 270 wide, so after a gap of 16
// the list starts at 310 and ends at 740. What remains up to the right column stays clear for the
// view of the player. kRowHeight is the distance from one row to the next; the rows themselves are
// drawn 8 shorter.
constexpr float kTabWidth = 270, kListWidth = 430, kRowHeight = 84, kRightWidth = 520;

// One tab of the shop. `kinds` are the item types gathered in its list, while `header` is the
// single type its own header item carries; Outfit, for instance, is headed Clothes but lists
// Accessory as well.
struct CategoryDesc {
    const char* name;
    ItemsTypes header;
    std::vector<ItemsTypes> kinds;
};
// Built on first use and kept from then on. The order here is the order of the tabs from top to
// bottom, and an item type named in no row gets no place in the shop's lists. Within a row the
// kinds must differ, or AddCategory would list the same item twice.
const std::vector<CategoryDesc>& Categories() {
    static const std::vector<CategoryDesc> table = {
        {"Weapons", ItemsTypes::Weapon, {ItemsTypes::Weapon}},
        {"Ammo", ItemsTypes::PatronContainer, {ItemsTypes::PatronContainer}},
        {"Outfit", ItemsTypes::Clothes, {ItemsTypes::Clothes, ItemsTypes::Accessory}},
        {"Powers", ItemsTypes::Ability, {ItemsTypes::Ability}},
        {"Boosts", ItemsTypes::PowerUp, {ItemsTypes::PowerUp}},
        {"Vehicles", ItemsTypes::Vehicle, {ItemsTypes::Vehicle}},
        {"Characters", ItemsTypes::CharacterModel, {ItemsTypes::CharacterModel}},
        {"Bonuses", ItemsTypes::Bonus, {ItemsTypes::Bonus, ItemsTypes::Pack, ItemsTypes::Money}},
    };
    return table;
}

// The HUD's icons stand in where the catalogue names none.
std::string DefaultIcon(const GameItem& item) {
    // Keyed by WeaponName, which must match exactly; a weapon with any other name gets the
    // crosshair.
    static const std::map<std::string, std::string> byWeapon = {{"Pistol", "Pistol"}, {"Shotgun", "Shotgun"}, {"Rifle", "Rifle"}, {"Bat", "Bat"}};
    if (auto* w = dynamic_cast<const GameItemWeapon*>(&item)) {
        auto it = byWeapon.find(w->WeaponName);
        return it == byWeapon.end() ? "Crosshair" : it->second;
    }
    if (dynamic_cast<const GameItemFly*>(&item)) return "Fly";
    if (dynamic_cast<const GameItemRope*>(&item)) return "Rope";
    if (dynamic_cast<const GameItemSuperKick*>(&item)) return "Kick";
    if (dynamic_cast<const GameItemSuperLanding*>(&item)) return "Land";
    // Reached only by items that are neither weapons nor one of the abilities above, so a
    // GameItemFly with gemPrice set still shows "Fly" and not "Gem".
    if (item.ShopVariables.gemPrice) return "Gem";
    return "Coin";
}

// Makes the rect follow its parent's size: with the anchors on the parent's corners, a size delta
// of zero means "exactly as large as the parent". The object must already have a RectTransform.
engine::RectTransform& Stretch(GameObject& o) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    return *rect;
}

// Gives an object its own place in the drawing order, apart from its parent's. A canvas already on
// the object is reused, as with the shop panel, which has one by the time this is called; the
// overlays get theirs here.
void OnTop(GameObject& o, int order) {
    auto* canvas = o.GetComponent<engine::Canvas>();
    if (!canvas) canvas = o.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
}

// A plain coloured rectangle. The Image added here is the one that tabs and rows later fetch as
// their Back, so it must stay on the object itself and not on a child.
GameObject* Box(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, engine::Color color) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    o->AddComponent<engine::Image>()->SetColor(color);
    return o;
}

template <class F>
void OnClick(engine::Button& button, const engine::Object& owner, F f) {
    button.OnClick().AddListener(owner, std::move(f));
}

// A buy button: the item's icon on the left, the price with its currency icon on the right.
BuyButtonView* BuyButton(GameObject& parent, const char* name, Vector2 position, const char* caption, engine::Color color) {
    engine::Button* button = ButtonWith(parent, name, {0.5f, 1}, position, {kRightWidth - 40, 84}, caption, color);
    GameObject& o = button->gameObject();
    // ButtonWith's caption is moved to make room for the icon: the icon covers 14 to 78 from the
    // left edge and the caption starts at 90. The price is kept clear of the currency icon in the
    // same way on the right.
    if (auto* label = o.transform().Find("Label")) {
        Place(label->gameObject(), {0, 0.5f}, {90, 0}, {200, 84});
        label->gameObject().GetComponent<engine::Text>()->SetAlignment(engine::TextAnchor::MiddleLeft);
    }
    auto* view = o.AddComponent<BuyButtonView>();
    view->m_Button.Reset(button);
    GameObject* icon = engine::CreateUIObject("ItemIcon", &o.transform());
    Place(*icon, {0, 0.5f}, {14, 0}, {64, 64});
    view->m_Icon.Reset(icon->AddComponent<engine::Image>());
    // Raycasts are off on this picture and on the currency icon, so they take no touches
    // themselves and the button behind stays the target.
    view->m_Icon->SetRaycastTarget(false);
    view->m_PriceLabel.Reset(Label(o, "Price", {1, 0.5f}, {-86, 0}, {130, 84}, "", 36, engine::TextAnchor::MiddleRight));
    GameObject* currency = engine::CreateUIObject("Currency", &o.transform());
    Place(*currency, {1, 0.5f}, {-18, 0}, {56, 56});
    view->m_CurrencyIcon.Reset(currency->AddComponent<engine::Image>());
    view->m_CurrencyIcon->SetRaycastTarget(false);
    view->m_StackLabel.Reset(Label(o, "Stack", {0, 0.5f}, {250, 0}, {80, 84}, "", 28, engine::TextAnchor::MiddleLeft));
    return view;
}

// A category tab and its list (empty kinds get no tab).
void AddCategory(ShopManager& shop, GameObject& tabs, GameObject& lists, const CategoryDesc& desc, int index) {
    // Collected before anything is created, in the registry's order, which becomes the order of
    // the rows.
    std::vector<GameItem*> items;
    ItemsManager& registry = ItemsManager::Instance();
    for (int32_t id : registry.Order()) {
        GameItem* item = registry.GetItem(id);
        // Divisions are headings and not goods, so they get no row; the header item made for the
        // tab below is marked the same way.
        if (!item || item->ShopVariables.HideInShop || item->ShopVariables.isDivision) continue;
        for (ItemsTypes kind : desc.kinds)
            if (item->Type == kind) items.push_back(item);
    }
    // Leaving before the tab exists matters to the caller, which compares child counts to learn
    // whether a tab was added.
    if (items.empty()) return;
    // Tabs lie 84 - 6 = 78 apart and are 72 high, which leaves 6 between them; the tab with index
    // 2 starts at -156.
    GameObject* tab = Box(tabs, desc.name, {0, 1}, {0, -static_cast<float>(index) * (kRowHeight - 6)}, {kTabWidth, kRowHeight - 12},
                          shop.Icons.ShopCategoryOff);
    tab->AddComponent<engine::Button>();
    auto* category = tab->AddComponent<ShopCategory>();
    // The tab owns this item through a shared_ptr, and it is not added to the registry here, so it
    // does not turn up among the items of a later tab.
    category->OwnHeader = std::make_shared<GameItem>();
    category->OwnHeader->Type = desc.header;
    category->OwnHeader->ShopVariables.isDivision = true;
    category->OwnHeader->ShopVariables.Name = desc.name;
    category->Back.Reset(tab->GetComponent<engine::Image>());
    category->NameLabel.Reset(Label(*tab, "Label", {0.5f, 0.5f}, {0, 0}, {kTabWidth, kRowHeight - 12}, desc.name, 32));
    // The manager keeps a direct reference to this one tab. It is recognised by its header type,
    // so renaming the tab's caption does not break the link.
    if (desc.header == ItemsTypes::CharacterModel) shop.characterModelRef.Reset(category);

    // The list: a clipping viewport and its content, one row per item.
    GameObject* list = engine::CreateUIObject(desc.name, &lists.transform());
    // The lists of all tabs are stretched over the same area and therefore overlap; Container, set
    // at the end, ties each list to its tab.
    Stretch(*list);
    GameObject* viewport = engine::CreateUIObject("Viewport", &list->transform());
    Stretch(*viewport);
    viewport->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
    viewport->AddComponent<engine::Mask>();
    GameObject* content = engine::CreateUIObject("Content", &viewport->transform());
    Stretch(*content);
    for (size_t i = 0; i < items.size(); ++i) {
        GameItem& item = *items[i];
        if (item.ShopVariables.ItemIcon.empty()) item.ShopVariables.ItemIcon = DefaultIcon(item);
        // Rows are placed by index, not by a layout component: with 84 per row, the fourth one (i
        // = 3) starts at -252.
        GameObject* row = Box(*content, item.ShopVariables.Name.c_str(), {0, 1}, {0, -static_cast<float>(i) * kRowHeight},
                              {kListWidth, kRowHeight - 8}, shop.Icons.ShopItemOff);
        row->AddComponent<engine::Button>();
        auto* element = row->AddComponent<ShopItem>();
        element->ItemId = item.ID;
        element->Back.Reset(row->GetComponent<engine::Image>());
        element->Icon.Reset(&hud::Icon(*row, "", 0));
        Place(element->Icon->gameObject(), {0, 0.5f}, {10, 0}, {60, 60});
        element->NameLabel.Reset(Label(*row, "Name", {0, 0.5f}, {84, 0}, {250, kRowHeight - 8}, "", 30, engine::TextAnchor::MiddleLeft));
        GameObject* sale = Box(*row, "Sale", {1, 0.5f}, {-10, 0}, {80, 44}, {0.85f, 0.2f, 0.2f, 1});
        // The badge lies over the row, so its raycasts are off to leave touches to the row's
        // button.
        sale->GetComponent<engine::Image>()->SetRaycastTarget(false);
        element->SaleImage.Reset(sale);
        element->SaleLabel.Reset(Label(*sale, "Label", {0.5f, 0.5f}, {0, 0}, {80, 44}, "", 26));
        // Called last, when ItemId and all the row's widget links are in place for it to use.
        element->SetUP();
    }
    category->Container.Reset(list);
    // The tab is set up after its rows have been, and with its Container already linked.
    category->SetUP();
}

// The gems-to-coins exchange: balances, the slider with minus and plus, Exchange, and
// "Exchange & buy" when the shop opened it for an item.
GameObject* BuildExchange(ShopManager& shop, GameObject& panel) {
    GameObject* root = engine::CreateUIObject("ExchangePanel", &panel.transform());
    Stretch(*root);
    OnTop(*root, kShopOverlayOrder);
    root->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.55f});
    GameObject* card = Box(*root, "Card", {0.5f, 0.5f}, {0, 0}, {820, 560}, {0.07f, 0.08f, 0.11f, 0.97f});
    Label(*card, "Title", {0.5f, 1}, {0, -20}, {780, 70}, "GEMS FOR COINS", 44)->SetFontStyle(engine::Text::FontStyle::Bold);
    root->SetActive(false);  // set up before it wakes
    // The controller is added while its object is inactive, so its waking waits for the first
    // activation. By then the labels, slider and buttons linked below are all there.
    auto* x = root->AddComponent<Game::Exchange::ExtendedExchangeController>();
    x->m_Processor.m_Config->currencyCount = 1;
    x->m_Processor.m_Config->rate = 100;
    x->m_BalanceInCurrencyLabel.Reset(Label(*card, "Gems", {0, 1}, {96, -100}, {300, 50}, "", 32, engine::TextAnchor::MiddleLeft));
    x->m_BalanceOutCurrencyLabel.Reset(Label(*card, "Coins", {1, 1}, {-96, -100}, {300, 50}, "", 32, engine::TextAnchor::MiddleRight));
    // The two icons mirror each other: the gem sits 40 in from the left edge, the coin 40 in from
    // the right. At 46 wide they end at 86, just before the balance labels, which start at 96.
    for (auto [name, sprite, anchor, x0] : {std::tuple{"GemIcon", "Gem", 0.0f, 40.0f}, std::tuple{"CoinIcon", "Coin", 1.0f, -40.0f}}) {
        GameObject* icon = engine::CreateUIObject(name, &card->transform());
        Place(*icon, {anchor, 1}, {x0, -100}, {46, 46});
        hud::Icon(*icon, sprite, 0);
    }
    x->m_InCurrencyLabel.Reset(Label(*card, "Give", {0, 1}, {40, -170}, {360, 60}, "", 44, engine::TextAnchor::MiddleLeft));
    x->m_OutCurrencyLabel.Reset(Label(*card, "Get", {1, 1}, {-40, -170}, {360, 60}, "", 44, engine::TextAnchor::MiddleRight));
    x->m_ProfitLabelFormat = "after: {g} gems, {m} coins";
    GameObject* remaining = engine::CreateUIObject("Remaining", &card->transform());
    Place(*remaining, {0.5f, 1}, {0, -240}, {780, 50});
    x->m_RemainigBalanceRect.Reset(remaining);
    x->m_ProfitLabel.Reset(Label(*remaining, "Profit", {0.5f, 0.5f}, {0, 0}, {780, 50}, "", 28));
    x->m_RemainigBonusOutCurrencyLabel.Reset(Label(*card, "VipBonus", {1, 1}, {-40, -220}, {200, 40}, "", 26, engine::TextAnchor::MiddleRight));
    // The slider: a track, its fill and a handle.
    GameObject* track = Box(*card, "Slider", {0.5f, 1}, {0, -320}, {520, 24}, {0.2f, 0.22f, 0.28f, 1});
    auto* slider = track->AddComponent<engine::Slider>();
    // The fill starts with no width because its rect is handed to the slider, which sizes it to
    // match the value.
    GameObject* fill = Box(*track, "Fill", {0, 0.5f}, {0, 0}, {0, 24}, hud::kAccent);
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    x->m_ExchangeSlider.Reset(slider);
    x->m_MinusButton.Reset(ButtonWith(*card, "Minus", {0.5f, 1}, {-330, -300}, {80, 70}, "-"));
    x->m_PlusButton.Reset(ButtonWith(*card, "Plus", {0.5f, 1}, {330, -300}, {80, 70}, "+"));
    x->m_ExchangeButton.Reset(ButtonWith(*card, "Exchange", {0.5f, 0}, {-200, 40}, {340, 90}, "Exchange", {0.16f, 0.42f, 0.8f, 1}));
    engine::Button* extended = ButtonWith(*card, "ExchangeAndBuy", {0.5f, 0}, {200, 40}, {340, 90}, "Exchange & buy", {0.2f, 0.6f, 0.3f, 1});
    // Unlike the plain Exchange button, this one is handed over as an object, and its click is
    // wired here, further down.
    x->m_ExtendedButton.Reset(&extended->gameObject());
    GameObject* vip = Box(*card, "Vip", {0, 1}, {40, -220}, {100, 40}, {0.8f, 0.6f, 0.1f, 1});
    Label(*vip, "Label", {0.5f, 0.5f}, {0, 0}, {100, 40}, "VIP", 26);
    x->m_VipObject.Reset(vip);
    engine::Button* close = ButtonWith(*card, "Close", {1, 1}, {-10, -10}, {70, 70}, "X");
    engine::Ref<Game::Exchange::ExtendedExchangeController> self(x);
    OnClick(*extended, *x, [self] {
        // Exchanges what the slider holds, then buys the item the shop opened it for.
        if (!self) return;
        // The exchange has to come first, so that the coins it brings in are there when the
        // purchase is tried.
        self->Exchange();
        self->DoOnExchangeEvent();
    });
    engine::Ref<ShopManager> owner(&shop);
    OnClick(*close, *x, [owner] {
        // Closes through the manager instead of deactivating the root directly; the shop's own X
        // makes the same call.
        if (owner) owner->ActivateMoneyPanel(false, nullptr);
    });
    return root;
}

// Built like the exchange and on the same order above the shop, but without a controller: its
// button only asks the manager to close it. No component waits for links here, so it can be
// switched off as the last step.
GameObject* BuildGemsPanel(ShopManager& shop, GameObject& panel) {
    GameObject* root = engine::CreateUIObject("GemsPanel", &panel.transform());
    Stretch(*root);
    OnTop(*root, kShopOverlayOrder);
    root->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.55f});
    GameObject* card = Box(*root, "Card", {0.5f, 0.5f}, {0, 0}, {700, 300}, {0.07f, 0.08f, 0.11f, 0.97f});
    Label(*card, "Text", {0.5f, 0.5f}, {0, 50}, {660, 120}, "Not enough gems.\nWatch a video beside the gems on the HUD.", 32);
    engine::Button* close = ButtonWith(*card, "Close", {0.5f, 0}, {0, 30}, {240, 80}, "OK");
    engine::Ref<ShopManager> owner(&shop);
    OnClick(*close, shop, [owner] {
        if (owner) owner->ActivateGemsPanel(false);
    });
    root->SetActive(false);
    return root;
}

// The camera the shop switches to: in front of the player, looking back at him, so what he tries
// on shows between the lists and the selected item's column.
void PlaceShopCamera(GameObject& cameraObject) {
    PlayerManager* players = PlayerManager::Instance();
    // Without a player the camera keeps the pose it had.
    if (!players || !players->Player) return;
    const engine::Transform& body = players->Player->transform();
    const engine::Vector3 chest = body.Position() + engine::Vector3(0, 1.1f, 0);
    // The eye stands 4.2 in front of the chest, 0.7 to the player's right and 0.3 higher.
    const engine::Vector3 eye = chest + body.Forward() * 4.2f + body.Right() * 0.7f + engine::Vector3(0, 0.3f, 0);
    cameraObject.transform().SetPosition(eye);
    // The point looked at is shifted by the same 0.7 as the eye, so the sideways parts cancel and
    // the view direction is 4.2 back and 0.3 down. The camera thus looks straight along the
    // player's facing, and he appears right of the centre, in the gap between the list and the
    // item column. Aiming at the chest itself would put him in the middle.
    cameraObject.transform().SetRotation(engine::Quaternion::LookRotation(chest + body.Right() * 0.7f - eye));
}

// The HUD and the controls hide and take no touches while the shop is open (their parts keep
// running); what draws above the shop (an ad's cover) stays.
void StepAside(const GameObject* shopPanel, bool aside) {
    // Inactive canvases are searched too, so one that wakes while the shop is open is already
    // hidden.
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(true)) {
        GameObject& o = canvas->gameObject();
        // Nested canvases are skipped because the group on their root covers them, and world-space
        // ones because they belong to the scene and not to the screen. The shop's panel must not
        // hide itself.
        if (&o == shopPanel || !canvas->IsRootCanvas() || canvas->GetRenderMode() == engine::RenderMode::WorldSpace) continue;
        // With the shop at 12, the pause panel at 10 steps aside while the shared dialog at 20
        // stays visible and usable.
        if (canvas->EffectiveSortingOrder() > kShopOrder) continue;
        auto* group = o.GetComponent<engine::CanvasGroup>();
        if (!group) {
            // On the way back, a canvas without a group was not hidden by this function, so there
            // is nothing to restore and no group is added.
            if (!aside) continue;
            group = o.AddComponent<engine::CanvasGroup>();
        }
        group->SetAlpha(aside ? 0 : 1);
        group->SetInteractable(!aside);
        group->SetBlocksRaycasts(!aside);
    }
}

}  // namespace

void BuildShopScreen(GameObject& hud, GameObject& pauseCard) {
    // The manager is looked for on the HUD's parent. If there is no parent or no manager, nothing
    // is built at all, so the pause card gets no Shop button either.
    GameObject* ui = hud.transform().Parent() ? &hud.transform().Parent()->gameObject() : nullptr;
    ShopManager* shop = ui ? ui->GetComponent<ShopManager>() : nullptr;
    if (!shop) {
        engine::Log::Error("BuildShopScreen: no ShopManager on the UI root; the shop stays closed");
        return;
    }
    // A canvas of its own beside the HUD, which steps aside while the shop is open.
    ItemCatalogue::LoadIntoRegistry();
    GameObject* panel = engine::CreateUIObject("ShopPanel", &ui->transform());
    Stretch(*panel);
    hud::ScaleCanvas(*panel->AddComponent<engine::Canvas>());
    OnTop(*panel, kShopOrder);
    // A light veil: the player trying things on shows through the middle.
    auto* veil = panel->AddComponent<engine::Image>();
    veil->SetColor({0.03f, 0.04f, 0.06f, 0.3f});
    shop->Links.Background.Reset(veil);

    // The top bar: title, the balances and the way out.
    GameObject* bar = Box(*panel, "TopBar", {0.5f, 1}, {0, 0}, {0, 96}, {0.05f, 0.06f, 0.09f, 0.92f});
    // Box gave the bar a width of 0. With the anchors spread along the top edge, that 0 now means
    // "as wide as the panel", while the height stays 96.
    bar->GetComponent<engine::RectTransform>()->SetAnchors({0, 1}, {1, 1});
    Label(*bar, "Title", {0, 0.5f}, {30, 0}, {300, 80}, "SHOP", 52, engine::TextAnchor::MiddleLeft)->SetFontStyle(engine::Text::FontStyle::Bold);
    for (auto [name, type, icon, x] : {std::tuple{"Money", PlayerInfoType::Money, "Coin", 360.0f}, std::tuple{"Gems", PlayerInfoType::Gems, "Gem", 700.0f}}) {
        GameObject* badge = engine::CreateUIObject((std::string(name) + "Icon").c_str(), &bar->transform());
        Place(*badge, {0, 0.5f}, {x, 0}, {56, 56});
        hud::Icon(*badge, icon, 0);
        engine::Text* text = Label(*bar, name, {0, 0.5f}, {x + 66, 0}, {260, 80}, "", 36, engine::TextAnchor::MiddleLeft);
        // The balance is not written here: the display component is told which value to show and
        // which text to put it in.
        auto* display = text->gameObject().AddComponent<PlayerIntInfoDisplay>();
        display->InfoType = type;
        display->TextLink.Reset(text);
    }
    engine::Button* close = ButtonWith(*bar, "CloseButton", {1, 0.5f}, {-16, 0}, {84, 76}, "X", {0.5f, 0.16f, 0.16f, 1});
    close->gameObject().AddComponent<BackButton>();

    // Left: the category tabs, then the open category's list.
    GameObject* tabs = engine::CreateUIObject("Categories", &panel->transform());
    Place(*tabs, {0, 1}, {24, -120}, {kTabWidth, 700});
    GameObject* lists = engine::CreateUIObject("Elements", &panel->transform());
    Place(*lists, {0, 1}, {24 + kTabWidth + 16, -120}, {kListWidth, 860});
    shop->Links.Categories.Reset(tabs);
    shop->Links.Elements.Reset(lists);
    int index = 0;
    for (const CategoryDesc& desc : Categories()) {
        const int before = tabs->transform().ChildCount();
        AddCategory(*shop, *tabs, *lists, desc, index);
        // The index counts the tabs actually made, not the rows of the table, so an empty category
        // leaves no gap. If Powers had no items, Boosts would take index 3 instead of 4. The
        // comparison adds 1 or 0.
        index += tabs->transform().ChildCount() > before;
    }

    // Right: the preview window, the item's panels and its buttons.
    GameObject* column = Box(*panel, "ItemColumn", {1, 1}, {-16, -108}, {kRightWidth, 960}, {0.05f, 0.06f, 0.09f, 0.88f});
    GameObject* window = engine::CreateUIObject("Preview", &column->transform());
    Place(*window, {0.5f, 1}, {0, -14}, {kRightWidth - 28, 360});
    auto* raw = window->AddComponent<engine::RawImage>();
    // White leaves the texture shown in the window untinted.
    raw->SetColor({1, 1, 1, 1});
    GameObject* info = engine::CreateUIObject("Info", &column->transform());
    Place(*info, {0.5f, 1}, {0, -384}, {kRightWidth - 28, 150});
    auto* infoManager = info->AddComponent<ShopInfoPanelManager>();
    // The second argument carries only a type: callers pass a typed null pointer, which is never
    // dereferenced, and the panel component is created from it. The result comes back as the base
    // class, whichever type was built.
    auto makePanel = [&](const char* name, auto* panelType) -> ShopInfoPanel* {
        using Panel = std::remove_pointer_t<decltype(panelType)>;
        GameObject* p = engine::CreateUIObject(name, &info->transform());
        Stretch(*p);
        auto* view = p->AddComponent<Panel>();
        view->ItemName.Reset(Label(*p, "Name", {0, 1}, {10, 0}, {kRightWidth - 48, 56}, "", 40, engine::TextAnchor::MiddleLeft));
        view->ItemName->SetFontStyle(engine::Text::FontStyle::Bold);
        view->Description.Reset(Label(*p, "Description", {0, 1}, {10, -56}, {kRightWidth - 48, 40}, "", 26, engine::TextAnchor::MiddleLeft));
        p->SetActive(false);
        return view;
    };
    ShopInfoPanel* plain = makePanel("DefaultInfo", static_cast<ShopInfoPanel*>(nullptr));
    // The static_cast holds because makePanel has just created the very type named in its
    // argument; the two must be changed together.
    auto* weapons = static_cast<ShopInfoPanelWeapons*>(makePanel("WeaponInfo", static_cast<ShopInfoPanelWeapons*>(nullptr)));
    weapons->Type = ItemsTypes::Weapon;
    GameObject* ammoRow = engine::CreateUIObject("Ammo", &weapons->transform());
    Place(*ammoRow, {0, 1}, {10, -100}, {kRightWidth - 48, 44});
    weapons->AmmoTypeContainer.Reset(ammoRow);
    weapons->AmmoTypeText.Reset(Label(*ammoRow, "Type", {0, 0.5f}, {0, 0}, {330, 44}, "", 26, engine::TextAnchor::MiddleLeft));
    weapons->m_AmmoCountLabel.Reset(Label(*ammoRow, "Count", {1, 0.5f}, {0, 0}, {120, 44}, "", 26, engine::TextAnchor::MiddleRight));
    // Despite the field names, these are live children of Info built above, both still inactive.
    // The weapon panel carries the item type it is meant for, while the plain one is the default.
    infoManager->DefaultInfoPanelPrefab.Reset(plain);
    infoManager->InfoPanelsPrefabs = {engine::Ref<ShopInfoPanel>(weapons)};
    shop->Links.InfoPanelManager.Reset(infoManager);

    // The locks: the VIP level and the player level still missing.
    GameObject* lockHolder = engine::CreateUIObject("Requirements", &column->transform());
    Place(*lockHolder, {0.5f, 1}, {0, -540}, {kRightWidth - 28, 56});
    GameObject* locks = engine::CreateUIObject("Panel", &lockHolder->transform());
    Place(*locks, {0.5f, 0.5f}, {0, 0}, {kRightWidth - 28, 56});
    auto* requirement = locks->AddComponent<ShopInfoRequirementPanel>();
    // The group sits on the inner panel, so one change to it affects the lock icon and both level
    // boxes together.
    requirement->m_CanvasPanel.Reset(locks->AddComponent<engine::CanvasGroup>());
    GameObject* lockIcon = engine::CreateUIObject("Lock", &locks->transform());
    Place(*lockIcon, {0, 0.5f}, {10, 0}, {48, 48});
    hud::Icon(*lockIcon, "LockedSlot", 0);
    GameObject* vipRow = Box(*locks, "Vip", {0, 0.5f}, {70, 0}, {170, 50}, {0.8f, 0.6f, 0.1f, 1});
    requirement->m_VIPObject.Reset(vipRow);
    requirement->m_VIPText.Reset(Label(*vipRow, "Text", {0.5f, 0.5f}, {0, 0}, {170, 50}, "", 30));
    // The separator stands between the two boxes with 10 on either side: VIP ends at 240, this
    // runs from 250 to 256, and the level box starts at 266. Each part is linked on its own so
    // that it can be shown or hidden separately.
    GameObject* separator = Box(*locks, "Separator", {0, 0.5f}, {250, 0}, {6, 44}, {1, 1, 1, 0.6f});
    requirement->m_SeparatorObject.Reset(separator);
    GameObject* lvlRow = Box(*locks, "Level", {0, 0.5f}, {266, 0}, {170, 50}, {0.3f, 0.5f, 0.9f, 1});
    requirement->m_LvlObject.Reset(lvlRow);
    requirement->m_LvlText.Reset(Label(*lvlRow, "Text", {0.5f, 0.5f}, {0, 0}, {170, 50}, "", 30));
    shop->Links.InfoRequirementPanel.Reset(requirement);

    // The buttons, top to bottom: buy, buy for a video, equip, and the weapon's ammunition.
    BuyButtonView* buy = BuyButton(*column, "BuyButton", {0, -610}, "BUY", {0.16f, 0.42f, 0.8f, 1});
    BuyButtonView* video = BuyButton(*column, "VideoButton", {0, -702}, "VIDEO", {0.45f, 0.25f, 0.7f, 1});
    engine::Button* equip = ButtonWith(*column, "EquipButton", {0.5f, 1}, {0, -794}, {kRightWidth - 40, 76}, "EQUIP", {0.2f, 0.55f, 0.3f, 1});
    BuyButtonView* ammo = BuyButton(*column, "AmmoButton", {0, -878}, "AMMO", {0.24f, 0.26f, 0.32f, 1});
    // Where Equip stands: an equipped vehicle has no Equip, and this shows only for one.
    engine::Button* resetVehicle =
        ButtonWith(*column, "ResetVehicleButton", {0.5f, 1}, {0, -794}, {kRightWidth - 40, 76}, "BRING TO GARAGE", {0.7f, 0.45f, 0.12f, 1});
    // Hidden from the start, since it occupies the same place as Equip and the two would overlap.
    resetVehicle->gameObject().SetActive(false);
    shop->Links.ResetVehicleButton.Reset(&resetVehicle->gameObject());
    shop->Links.BuySelectedItemButton.Reset(buy);
    shop->Links.BuySelectedItemButtonOnReward.Reset(video);
    shop->Links.EquipButton.Reset(&equip->gameObject());
    // This relies on ButtonWith naming its caption child "Label"; the lookup is not checked, so
    // the name must stay the same there.
    shop->Links.EquipButtonLabel.Reset(equip->gameObject().transform().Find("Label")->gameObject().GetComponent<engine::Text>());
    shop->Links.BuySelectedItemAmmoButton.Reset(ammo);

    // Clicked by the equipment code when a weapon goes into a slot anew: the stage shows it again.
    GameObject* dwsh = engine::CreateUIObject("DWSH", &panel->transform());
    shop->DWSH.Reset(dwsh->AddComponent<engine::Button>());
    OnClick(*shop->DWSH, *shop, [] {
        ShopManager* s = ShopManager::Instance();
        // Both managers are looked up at the time of the click. With nothing selected, the stage
        // is left as it is.
        if (PreviewManager* p = PreviewManager::Instance(); p && s && s->CurrentSelectedItem) p->ShowItem(s->CurrentSelectedItem, false);
    });
    shop->BuyMoneyPanel.Reset(BuildExchange(*shop, *panel));
    shop->BuyGemsPanel.Reset(BuildGemsPanel(*shop, *panel));
    // Comes after the window has its RawImage, which is where the stage's picture is shown.
    BuildShopPreview(*panel, *window);

    // The handlers below copy this Ref instead of the raw pointer and test it first, so a click
    // that outlives the manager makes no call on it.
    engine::Ref<ShopManager> owner(shop);
    OnClick(*buy->m_Button, *shop, [owner] {
        if (owner) owner->BuySelectedItem();
    });
    OnClick(*video->m_Button, *shop, [owner] {
        if (owner) owner->WatchRewardedVideo();
    });
    OnClick(*equip, *shop, [owner] {
        if (owner) owner->Equip();
    });
    OnClick(*ammo->m_Button, *shop, [owner] {
        if (owner) owner->BuyWeaponAmmoItem();
    });
    OnClick(*resetVehicle, *shop, [owner] {
        if (GarageManager* garage = GarageManager::Instance()) garage->ResetVehicle();
        // The refresh follows the reset, so the buttons are redrawn from the garage's new state.
        if (owner) owner->RefreshScreen();
    });

    // In from the pause card, out to the game.
    engine::Button* open = ButtonWith(pauseCard, "ShopButton", {0.5f, 0.5f}, {0, -275}, {360, 80}, "Shop", {0.2f, 0.55f, 0.3f, 1});
    engine::Ref<GameObject> shopPanel(panel);
    OnClick(*open, *shop, [owner, shopPanel] {
        ShopManager* s = owner.Get();
        GameObject* p = shopPanel.Get();
        // A click while the shop is already open is ignored, so Enable is not run a second time.
        if (!s || !p || ShopManager::shopOpen) return;
        // Only the pause panel is hidden; the game is not resumed, so it stays held until the shop
        // is closed.
        if (UIGame* game = UIGame::Instance()) game->PauseGamePanel->SetActive(false);
        // The panel is activated before Enable, so the shop's components are awake when the
        // manager starts working with them.
        p->SetActive(true);
        s->Enable();
    });
    OnClick(*close, *shop, [owner, shopPanel] {
        ShopManager* s = owner.Get();
        GameObject* p = shopPanel.Get();
        if (!s || !p || !ShopManager::shopOpen) return;
        // Both overlays are closed while the shop is still running, so the next opening does not
        // start with one of them showing. Disable then comes before the panel is switched off, the
        // reverse of the order used to open.
        s->ActivateMoneyPanel(false, nullptr);
        s->ActivateGemsPanel(false);
        s->Disable();
        p->SetActive(false);
        // Leaving the shop goes straight back to the game and not to the pause card. Without a
        // UIGame, the manager resumes the game itself.
        if (UIGame* game = UIGame::Instance()) game->ResumeGame();
        else s->ResumeGame();
    });

    // The camera switch and the objects that hide while the shop is open.
    GameObject* shopCamera = GameObject::Create("ShopCamera");
    auto* lens = shopCamera->AddComponent<engine::Camera>();
    lens->SetFieldOfView(45);
    lens->SetNearClipPlane(0.1f);
    lens->SetFarClipPlane(250);
    shopCamera->SetActive(false);
    engine::Ref<GameObject> cameraObject(shopCamera);
    engine::Ref<GameObject> shopRef(panel);
    // Runs on every opening, so the camera is placed anew wherever the player now stands. That
    // happens before the switch, which would otherwise show the previous spot.
    shop->ShopOpeningEvent.Add(*shop, [cameraObject, shopRef] {
        StepAside(shopRef.Get(), true);
        if (GameObject* c = cameraObject.Get()) PlaceShopCamera(*c);
        if (CameraManager* cameras = CameraManager::Instance()) {
            // Handed over at each opening and not while building, so the CameraManager need not
            // exist yet when the screen is made.
            cameras->shopCamera = cameraObject;
            cameras->ChangeToShopPosition();
        }
        // Tagged objects are found even when inactive and are only switched off; the closing event
        // does not turn them on again.
        for (IdentifyingTag* tag : engine::FindObjectsOfType<IdentifyingTag>(true))
            if (tag->knownTag == "CategoriesToClose") tag->gameObject().SetActive(false);
    });
    // Undoes the opening: the other canvases come back and the camera returns to its actual
    // position. The panel is passed again so that StepAside skips it both ways.
    shop->ShopCloseningEvent.Add(*shop, [shopRef] {
        StepAside(shopRef.Get(), false);
        if (CameraManager* cameras = CameraManager::Instance()) cameras->ChangeToActualPosition();
    });
    // Switched off last, once everything is linked; the Shop button's handler is what turns it on.
    panel->SetActive(false);
}

}  // namespace content
