/*
 * Completes an already built shop screen and reports on it to the highlights and dialogs.
 * JoinShopScreen puts one ShopScreenHost on the shop panel, then runs the joins, which create UI
 * objects under that panel and hand them to ShopManager's links or to UIHighlightsManager. The
 * host stores nothing: its category queries walk the tab strip afresh through Category, so an
 * index means the place among the tabs, hidden ones included. A join whose target is absent
 * returns quietly. Click and event handlers hold Refs and test them before use, since the target
 * may be gone by then.
 */
#include "content/ShopJoins.h"

#include <string>
#include <utility>

#include "content/HudStyle.h"
#include "content/ProgressPanels.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ItemsManager.h"
#include "ui/ProgressPages.h"
#include "ui/ShopManager.h"
#include "weapons/WeaponDialogPanel.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The strip's spacing between tab tops (the screen lays the tabs out at it).
constexpr float kTabStep = 78;
// Over the shop's panels (14) and pages (15), under the shared dialog (20).
constexpr int kShopDialogsOrder = 18, kHighlightOrder = 19;
// The pistol: every player's first weapon, put back in hand by the panel's fixed weapon button.
constexpr int32_t kFixedWeapon = 1;
// Shared by the frames and the arrow, so both kinds of highlight look the same.
constexpr engine::Color kGold{1, 0.8f, 0.15f, 1};

// Stretches the object over its whole parent: with the anchors on opposite corners, a size delta
// of zero means no difference from the parent's size. The RectTransform is used unchecked, so pass
// UI objects only.
void Fill(GameObject& o) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}

// Lifts the object out of hierarchy order. A nested canvas follows its parent's sorting unless
// override is on, so the order alone would have no effect. An existing canvas is reused.
void OnTop(GameObject& o, int order) {
    auto* canvas = o.GetComponent<engine::Canvas>();
    if (!canvas) canvas = o.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
}

// A gold frame round `target`, taking no touches.
GameObject& Frame(GameObject& target, const char* name) {
    // As a child of the target, the frame moves, resizes and hides with it.
    GameObject* frame = engine::CreateUIObject(name, &target.transform());
    Fill(*frame);
    // Each pair is the middle of one side and whether that side runs vertically: top, bottom,
    // left, right.
    for (const auto& [anchor, vertical] : {std::pair<Vector2, bool>{{0.5f, 1}, false}, {{0.5f, 0}, false}, {{0, 0.5f}, true}, {{1, 0.5f}, true}}) {
        GameObject* edge = engine::CreateUIObject("Edge", &frame->transform());
        auto* rect = edge->GetComponent<engine::RectTransform>();
        // Stretches the edge along its side and pins it across: the top edge spans {0, 1} to {1,
        // 1}, the left one {0, 0} to {0, 1}.
        rect->SetAnchors(vertical ? Vector2{anchor.x, 0} : Vector2{0, anchor.y}, vertical ? Vector2{anchor.x, 1} : Vector2{1, anchor.y});
        // With the pivot on the side itself, the 8 units of thickness grow inwards and stay within
        // the target.
        rect->SetPivot(anchor);
        rect->SetSizeDelta(vertical ? Vector2{8, 0} : Vector2{0, 8});
        rect->SetAnchoredPosition({0, 0});
        auto* image = edge->AddComponent<engine::Image>();
        image->SetColor(kGold);
        image->SetRaycastTarget(false);
    }
    // Starts unlit; an active frame or arrow is what counts as a lit highlight.
    frame->SetActive(false);
    return *frame;
}

// The moving highlight: a gold arrow at the right end of the tab or row, pointing at its name.
GameObject& Arrow(GameObject& panel) {
    // A child of the panel rather than of a tab, so one arrow can serve the tabs and the rows
    // alike.
    GameObject* arrow = engine::CreateUIObject(kShopHighlight, &panel.transform());
    auto* rect = arrow->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The pivot is the middle of the right side, so an arrow placed at the point RightEdge gives
    // reaches left from there, over the tab or row.
    rect->SetPivot({1, 0.5f});
    rect->SetSizeDelta({72, 56});
    OnTop(*arrow, kHighlightOrder);
    auto* back = arrow->AddComponent<engine::Image>();
    back->SetColor(kGold);
    back->SetRaycastTarget(false);
    engine::Text* text = hud::Label(*arrow, "Label", {0.5f, 0.5f}, {0, 0}, {72, 56}, "<<", 36);
    text->SetColor({0.1f, 0.08f, 0.02f, 1});
    text->SetFontStyle(engine::Text::FontStyle::Bold);
    arrow->SetActive(false);
    return *arrow;
}

// A little in from the right edge, inside the tab or row.
std::optional<Vector3> RightEdge(const engine::Component* element) {
    // Null and hidden elements both give no position, so callers can pass the result of Category
    // unchecked.
    if (!element || !element->gameObject().ActiveInHierarchy()) return std::nullopt;
    auto* rect = element->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    // Corners 2 and 3 are the right side, 0 and 1 the left. The midpoint of the right side is
    // moved 3% of the width towards the left: for an element from x = 0 to x = 200 that is x =
    // 194, in world space.
    const auto corners = rect->GetWorldCorners();
    const Vector3 right = (corners[2] + corners[3]) * 0.5f, left = (corners[0] + corners[1]) * 0.5f;
    return right + (left - right) * 0.03f;
}

}  // namespace

// --- the screen as the highlights and dialogs see it ------------------------------------------

ShopManager* ShopScreenHost::Shop() const { return ShopManager::Instance(); }

// Finds the tab by its place in the strip, whether shown or hidden, so hiding one does not
// renumber the others. Gives null for a negative index, past the last tab or without a shop; the
// loops below rely on that null to stop.
ShopCategory* ShopScreenHost::Category(int category) const {
    ShopManager* shop = Shop();
    GameObject* tabs = shop ? shop->Links.Categories.Get() : nullptr;
    if (!tabs || category < 0) return nullptr;
    // Counts tabs while i counts children: if the strip holds a tab, a plain object and another
    // tab, Category(1) is the third child.
    int index = 0;
    for (int i = 0; i < tabs->transform().ChildCount(); ++i)
        if (auto* c = tabs->transform().GetChild(i)->gameObject().GetComponent<ShopCategory>())
            if (index++ == category) return c;
    return nullptr;
}

// Probes upwards from 0 until Category gives null. Hidden tabs are counted.
int ShopScreenHost::CategoryCount() const {
    int count = 0;
    while (Category(count)) ++count;
    return count;
}

// A tab's type is that of its header item; None stands for a missing tab as well as a missing
// header.
ItemsTypes ShopScreenHost::CategoryType(int category) const {
    ShopCategory* c = Category(category);
    GameItem* header = c ? c->GetGameItem() : nullptr;
    return header ? header->Type : ItemsTypes::None;
}

// Matches by item ID, not by pointer, and the first tab listing the ID wins. The -1 for an
// unlisted item can go straight into Category, which answers it with null.
int ShopScreenHost::CategoryOf(const GameItem& item) const {
    for (int i = 0; ShopCategory* c = Category(i); ++i)
        for (ShopItem* row : c->Items())
            if (row->ItemId == item.ID) return i;
    return -1;
}

// The strip is restacked after either change, so a hidden tab leaves no gap and a returning one
// gets its place back.
void ShopScreenHost::ShowCategoryTab(int category, bool shown) {
    if (ShopCategory* c = Category(category)) c->gameObject().SetActive(shown);
    RestackTabs();
}

// Runs down from y = 0 and skips hidden tabs without using up a step: of three tabs with the
// middle one hidden, the others land at 0 and -78. It tests the tab's own active flag, so the
// layout also comes out right while the shop is closed. Each tab keeps its x.
void ShopScreenHost::RestackTabs() {
    float y = 0;
    for (int i = 0; ShopCategory* c = Category(i); ++i) {
        if (!c->gameObject().ActiveSelf()) continue;
        if (auto* rect = c->gameObject().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
        y -= kTabStep;
    }
}

// Deactivates the list object only; the manager's ActiveCategory stays as it was.
void ShopScreenHost::HideCategoryList(int category) {
    ShopCategory* c = Category(category);
    if (GameObject* list = c ? c->Container.Get() : nullptr) list->SetActive(false);
}

// Also false when the strip itself is on but one of its parents is off.
bool ShopScreenHost::CategoryStripActive() const {
    ShopManager* shop = Shop();
    GameObject* tabs = shop ? shop->Links.Categories.Get() : nullptr;
    return tabs && tabs->ActiveInHierarchy();
}

// The first tab whose list is switched on by its own flag, even if a parent is hidden; -1 when
// there is none.
int ShopScreenHost::OpenCategory() const {
    for (int i = 0; ShopCategory* c = Category(i); ++i)
        if (GameObject* list = c->Container.Get(); list && list->ActiveSelf()) return i;
    return -1;
}

// Null without a shop as well as without a selection.
const GameItem* ShopScreenHost::SelectedItem() const {
    ShopManager* shop = Shop();
    return shop ? shop->CurrentSelectedItem : nullptr;
}

std::optional<Vector3> ShopScreenHost::TabPosition(int category) const { return RightEdge(Category(category)); }

// An item that is not listed gives category -1 and so no position. A row in a closed list gives
// none either, because RightEdge refuses elements that are not active in the hierarchy.
std::optional<Vector3> ShopScreenHost::ItemPosition(const GameItem& item) const {
    const int category = CategoryOf(item);
    if (ShopCategory* c = Category(category))
        for (ShopItem* row : c->Items())
            if (row->ItemId == item.ID) return RightEdge(row);
    return std::nullopt;
}

// Switches category at most once, and not at all if there is no weapon tab; the refresh follows in
// either case, so changes made in a dialog reach the screen.
void ShopScreenHost::ShowWeaponPage() {
    ShopManager* shop = Shop();
    if (!shop) return;
    for (int i = 0; ShopCategory* c = Category(i); ++i)
        if (CategoryType(i) == ItemsTypes::Weapon && shop->ActiveCategory.Get() != c) {
            shop->ChangeCategory(c);
            break;
        }
    RefreshShop();
}

void ShopScreenHost::RefreshShop() {
    if (ShopManager* shop = Shop()) shop->UpdateInfo.Raise();
}

// The placeholder must go along with the dialog: its half-transparent image covers the whole panel
// and would stay over the shop. The manager is told last, once both are hidden.
void ShopScreenHost::CloseDialogPanel(ShopDialogPanel& dialog) {
    dialog.gameObject().SetActive(false);
    ShopManager* shop = Shop();
    if (GameObject* placeholder = shop ? shop->Links.DialogPanelPlaceholder.Get() : nullptr) placeholder->SetActive(false);
    if (shop) shop->CloseDialogPanel();
}

// --- the joins -------------------------------------------------------------------------------

namespace {

// The placeholder is both the dimming layer and the parent of the dialog, so activating it brings
// up the two together. The prefab list receives the dialog built here, a live object in the scene.
void JoinDialogs(ShopManager& shop, GameObject& panel) {
    GameObject* placeholder = engine::CreateUIObject(kShopDialogs, &panel.transform());
    Fill(*placeholder);
    OnTop(*placeholder, kShopDialogsOrder);
    placeholder->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    ShopDialogPanel& weapons = BuildWeaponSlotDialog(*placeholder);
    placeholder->SetActive(false);
    shop.Links.DialogPanelPlaceholder.Reset(placeholder);
    shop.Links.DialogPanelPrefabs = {engine::Ref<ShopDialogPanel>(&weapons)};
}

// The lock rows of the requirement panel open the pages of what is missing.
void JoinPages(ShopManager& shop, GameObject& panel) {
    // Built under names of their own, so that a lookup by name can tell these pages from the
    // HUD's.
    VipViewController& vip = BuildVipPage(panel, kShopVipPage);
    LevelViewController& level = BuildLevelPage(panel, kShopLevelPage);
    shop.BuyVipPanel.Reset(&vip.gameObject());
    shop.BuyLevelPanel.Reset(&level.gameObject());
    ShopInfoRequirementPanel* requirement = shop.Links.InfoRequirementPanel.Get();
    if (!requirement) return;
    engine::Ref<ShopInfoRequirementPanel> r(requirement);
    // Pairs each lock row with the page it opens; a missing row is skipped and the other still
    // gets its button.
    for (auto [row, toVip] : {std::pair{requirement->m_VIPObject.Get(), true}, std::pair{requirement->m_LvlObject.Get(), false}}) {
        if (!row) continue;
        auto* button = row->AddComponent<engine::Button>();
        button->OnClick().AddListener(*requirement, [r, toVip] {
            if (!r) return;
            if (toVip) r->JumpToVIP();
            else r->JumpToExp();
        });
    }
}

void JoinHighlights(GameObject& hud, GameObject& panel, ShopScreenHost& host) {
    // The scene wakes once built: the HUD's manager is not registered yet.
    auto* highlights = hud.GetComponent<UIHighlightsManager>();
    if (!highlights) return;
    highlights->m_ShopScreen.Reset(&host);
    highlights->m_DinamicHighLights.Reset(&Arrow(panel));
    // These paths must match the names the shop screen gives its objects. If one is not found,
    // that highlight simply stays unset.
    if (engine::Transform* buy = panel.transform().Find("ItemColumn/BuyButton"))
        highlights->m_BuyShopButton.Reset(&Frame(buy->gameObject(), kShopBuyHighlight));
    if (engine::Transform* close = panel.transform().Find("TopBar/CloseButton"))
        highlights->m_ExitShopButton.Reset(&Frame(close->gameObject(), "ExitHighlight"));
    // The way out is lit once the item is bought; out of the shop it has done its part.
    if (ShopManager* shop = ShopManager::Instance()) {
        engine::Ref<UIHighlightsManager> h(highlights);
        shop->ShopCloseningEvent.Add(*highlights, [h] {
            if (h) h->ActivateExitShopButtonsHighlights(false);
        });
    }
}

// Does nothing if the weapon panel is not at this path.
void JoinFixedWeapon(GameObject& panel) {
    engine::Transform* weaponPanel = panel.transform().Find("ItemColumn/Info/WeaponInfo");
    if (!weaponPanel) return;
    engine::Button* button =
        hud::ButtonWith(weaponPanel->gameObject(), "FixedWeaponButton", {1, 1}, {-6, -4}, {180, 50}, "PISTOL", {0.36f, 0.24f, 0.55f, 1});
    // The button's image has to take touches, or a press would pass through to what lies behind.
    button->gameObject().GetComponent<engine::Image>()->SetRaycastTarget(true);
    auto* loader = button->gameObject().AddComponent<CustomWeaponLoader>();
    // Set before any click can come, as AssignWeapon takes no arguments and has only the loader's
    // fields to go by.
    loader->referenceToGun = kFixedWeapon;
    loader->saveLoadOut = true;
    engine::Ref<CustomWeaponLoader> l(loader);
    button->OnClick().AddListener(*loader, [l] {
        if (l) l->AssignWeapon();
    });
}

// The selected item's panels of the kinds beyond weapons, laid out as the screen's own: name,
// description, then a row of what the kind adds.
constexpr float kInfoWidth = 492;

// Panel must offer ItemName and Description references to texts. The name takes the top 56 units
// and the description the next 40, which leaves the row at -100 to what the caller adds. The panel
// starts hidden.
template <class Panel>
Panel& InfoPanel(GameObject& info, const char* name) {
    GameObject* p = engine::CreateUIObject(name, &info.transform());
    Fill(*p);
    auto* view = p->AddComponent<Panel>();
    view->ItemName.Reset(hud::Label(*p, "Name", {0, 1}, {10, 0}, {kInfoWidth - 20, 56}, "", 40, engine::TextAnchor::MiddleLeft));
    view->ItemName->SetFontStyle(engine::Text::FontStyle::Bold);
    view->Description.Reset(hud::Label(*p, "Description", {0, 1}, {10, -56}, {kInfoWidth - 20, 40}, "", 26, engine::TextAnchor::MiddleLeft));
    p->SetActive(false);
    return *view;
}

// Half a row: 226 units wide, so at x = 10 it ends at 236 and the second half can start at 246.
engine::Text* RowText(GameObject& panel, const char* name, float x) {
    return hud::Label(panel, name, {0, 1}, {x, -100}, {kInfoWidth / 2 - 20, 44}, "", 22, engine::TextAnchor::MiddleLeft);
}

// A captioned bar in one half of the panel's row.
engine::Slider* Bar(GameObject& panel, const char* name, const char* caption, float x) {
    // The caption takes 130 units and the bar starts 136 in, 90 wide: for x = 10, the caption runs
    // from 10 to 140 and the bar from 146 to 236. The bar sits 12 units lower to centre its 20 in
    // the row's 44.
    hud::Label(panel, (std::string(name) + "Caption").c_str(), {0, 1}, {x, -100}, {130, 44}, caption, 22, engine::TextAnchor::MiddleLeft);
    GameObject* track = engine::CreateUIObject(name, &panel.transform());
    hud::Place(*track, {0, 1}, {x + 136, -112}, {kInfoWidth / 2 - 156, 20});
    track->AddComponent<engine::Image>()->SetColor({0.2f, 0.22f, 0.28f, 1});
    auto* slider = track->AddComponent<engine::Slider>();
    GameObject* fill = engine::CreateUIObject("Fill", &track->transform());
    // No width of its own: the slider sizes it once it is set as the fill rect.
    hud::Place(*fill, {0, 0.5f}, {0, 0}, {0, 20});
    fill->AddComponent<engine::Image>()->SetColor(hud::kAccent);
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    return slider;
}

// Builds the panels as children of the manager's object and registers them together at the end,
// when their fields are filled.
void JoinInfoPanels(ShopManager& shop) {
    ShopInfoPanelManager* manager = shop.Links.InfoPanelManager.Get();
    if (!manager) return;
    GameObject& info = manager->gameObject();
    auto& ammo = InfoPanel<ShopInfoPanelAmmo>(info, "AmmoInfo");
    ammo.AmmoTypeText.Reset(RowText(ammo.gameObject(), "Type", 10));
    ammo.CurrAmmoAmountText.Reset(RowText(ammo.gameObject(), "Amount", kInfoWidth / 2));
    auto& power = InfoPanel<ShopInfoPanelPowerUp>(info, "PowerUpInfo");
    power.RemainingTimeSlider.Reset(Bar(power.gameObject(), "Time", "TIME", 10));
    power.RemainingCooldownSlider.Reset(Bar(power.gameObject(), "Cooldown", "COOLDOWN", kInfoWidth / 2));
    auto& vehicle = InfoPanel<ShopInfoPanelVehicle>(info, "VehicleInfo");
    vehicle.m_MaxSpeedSlider.Reset(Bar(vehicle.gameObject(), "Speed", "SPEED", 10));
    vehicle.m_AccelerationSlider.Reset(Bar(vehicle.gameObject(), "Acceleration", "ACCEL", kInfoWidth / 2));
    auto& model = InfoPanel<ShopInfoPanelCharacterModel>(info, "CharacterInfo");
    model.canvasAlphaController.Reset(model.gameObject().AddComponent<engine::CanvasGroup>());
    for (ShopInfoPanel* panel : std::initializer_list<ShopInfoPanel*>{&ammo, &power, &vehicle, &model}) manager->InfoPanelsPrefabs.emplace_back(panel);
}

}  // namespace

// Expects ShopManager on the HUD's parent and the shop panel as a child of that same parent. If
// either is missing it logs an error and joins nothing, so the screen is not left half joined.
void JoinShopScreen(GameObject& hud) {
    engine::Transform* root = hud.transform().Parent();
    engine::Transform* panelTransform = root ? root->Find(kShopPanel) : nullptr;
    ShopManager* shop = root ? root->gameObject().GetComponent<ShopManager>() : nullptr;
    if (!panelTransform || !shop) {
        engine::Log::Error("JoinShopScreen: no shop screen beside the HUD");
        return;
    }
    GameObject& panel = panelTransform->gameObject();
    // Comes before the joins because JoinHighlights hands this host to the highlights.
    auto* host = panel.AddComponent<ShopScreenHost>();
    JoinDialogs(*shop, panel);
    JoinPages(*shop, panel);
    JoinHighlights(hud, panel, *host);
    JoinFixedWeapon(panel);
    JoinInfoPanels(*shop);
}

}  // namespace content
