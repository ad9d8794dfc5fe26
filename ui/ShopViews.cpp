/*
 * Turns catalogue items into what the shop displays: tabs, list entries, buy buttons and
 * information panels. Tabs and entries look up their item by ID and pass clicks to the ShopManager
 * instance, which changes the list or selection and hands the chosen item to the panel code here.
 * ShopInfoPanelManager then swaps to the panel for the item's kind and fills it. Widgets are
 * optional and skipped when missing. Sliders and fades only store a target when an item is shown;
 * their Update methods move towards it on unscaled time.
 */
#include "ui/ShopViews.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "ui/GameplayUtils.h"
#include "ui/SalesManager.h"
#include "ui/ShopManager.h"

namespace {
// Upper case outside the rich-text tags, which the text renderer reads in lower case.
std::string Upper(std::string s) {
    // Works byte by byte: "a<b>c" becomes "A<b>C", and after a '<' that is never closed the rest
    // keeps its case. The cast to unsigned char is needed because std::toupper is undefined for
    // negative values, which bytes of non-ASCII text can be.
    bool inTag = false;
    for (char& c : s) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}
void Show(engine::GameObject* o, bool value) {
    if (o) o->SetActive(value);
}
// Empty text is written too, which clears the label; only a missing label is skipped.
void Write(engine::Text* t, const std::string& text) {
    if (t) t->SetText(text);
}
}  // namespace

// --- list elements ---------------------------------------------------------------------------

GameItem* ShopElement::GetGameItem() const { return ItemsManager::Instance().GetItem(ItemId); }

// An item without an icon name leaves the image with the sprite it already had.
void ShopElement::SetUP() {
    GameItem* item = GetGameItem();
    if (engine::Image* icon = Icon.Get(); icon && item && !item->ShopVariables.ItemIcon.empty()) icon->SetSprite(item->ShopVariables.ItemIcon);
}

void ShopItem::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        // The listener holds a Ref instead of a bare pointer and tests it on each click, so a
        // click after the reference stops resolving does nothing.
        engine::Ref<ShopItem> self(this);
        button->OnClick().AddListener(*this, [self] {
            if (self) self->OnClick();
        });
    }
}

void ShopItem::SetUP() {
    ShopElement::SetUP();
    if (GameItem* item = GetGameItem()) Write(NameLabel.Get(), item->ShopVariables.Name);
    // Runs even when the item is not found, because the sale is looked up by ItemId alone.
    CheckSale();
}

void ShopItem::CheckSale() {
    std::string label;
    const int32_t percent = SalesManager::GetSale(ItemId, label);
    // Below 1 percent the badge is hidden and its old text is left in place, unseen. The text is
    // written before the badge is shown, so a stale label never appears.
    if (percent >= 1) Write(SaleLabel.Get(), label);
    Show(SaleImage.Get(), percent >= 1);
}

void ShopItem::OnClick() {
    if (ShopManager* shop = ShopManager::Instance()) shop->SelectItem(*this);
}

// A header owned by the tab takes precedence over the catalogue, so such a tab needs no valid
// ItemId. The header's Type also decides the kind under which FillShopStuff files the tab.
GameItem* ShopCategory::GetGameItem() const { return OwnHeader ? OwnHeader.get() : ShopElement::GetGameItem(); }

void ShopCategory::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<ShopCategory> self(this);
        button->OnClick().AddListener(*this, [self] {
            if (self) self->OnClick();
        });
    }
}

void ShopCategory::SetUP() {
    ShopElement::SetUP();
    if (GameItem* item = GetGameItem()) Write(NameLabel.Get(), item->ShopVariables.Name);
    // Lists start closed and ChangeCategory opens one at a time. Calling SetUP after that would
    // hide the open list while its tab is still the active one.
    Show(Container.Get(), false);
}

void ShopCategory::OnClick() {
    if (ShopManager* shop = ShopManager::Instance()) shop->ChangeCategory(this);
}

// Takes only direct children of the exact path "Viewport/Content" in sibling order, which becomes
// the list order. Whether they are active is not checked. A missing container or path gives an
// empty result, not an error.
std::vector<ShopItem*> ShopCategory::Items() const {
    std::vector<ShopItem*> out;
    engine::GameObject* list = Container.Get();
    if (!list) return out;
    engine::Transform* content = list->transform().Find("Viewport/Content");
    if (!content) return out;
    for (int i = 0; i < content->ChildCount(); ++i)
        if (auto* item = content->GetChild(i)->gameObject().GetComponent<ShopItem>()) out.push_back(item);
    return out;
}

// --- buy button ------------------------------------------------------------------------------

void BuyButtonView::SetIcon(const std::string& sprite) {
    if (engine::Image* i = m_Icon.Get()) {
        i->SetSprite(sprite);
        // An empty name makes the image fully transparent, so no blank square is drawn. The next
        // real name restores full opacity, and either call resets the tint to white.
        i->SetColor({1, 1, 1, sprite.empty() ? 0.0f : 1.0f});
    }
}
void BuyButtonView::SetPrice(const std::string& text) { Write(m_PriceLabel.Get(), text); }
void BuyButtonView::SetPriceColor(const engine::Color& color) {
    if (engine::Text* t = m_PriceLabel.Get()) t->SetColor(color);
}
void BuyButtonView::SetCurrencyIcon(const std::string& sprite) {
    if (engine::Image* i = m_CurrencyIcon.Get()) i->SetSprite(sprite);
}
void BuyButtonView::SetCurrencyColor(const engine::Color& color) {
    if (engine::Image* i = m_CurrencyIcon.Get()) i->SetColor(color);
}
void BuyButtonView::SetStack(const std::string& text) { Write(m_StackLabel.Get(), text); }
void BuyButtonView::SetActiveStack(bool value) {
    if (engine::Text* t = m_StackLabel.Get()) t->gameObject().SetActive(value);
}

// --- information panels ----------------------------------------------------------------------

void ShopInfoPanel::ShowInfo(GameItem& item) {
    Write(ItemName.Get(), Upper(item.ShopVariables.Name));
    Write(Description.Get(), Upper(item.ShopVariables.Description));
    if (engine::Image* icon = m_Icon.Get()) icon->SetSprite(item.ShopVariables.ItemIcon);
}

void ShopInfoPanelWeapons::ShowInfo(GameItem& item) {
    // The common part is filled first, so name, description and icon are right even when the item
    // turns out not to be a weapon.
    ShopInfoPanel::ShowInfo(item);
    auto* weapon = dynamic_cast<GameItemWeapon*>(&item);
    if (!weapon) {
        engine::Log::Warning("Пытался показать инфо оружия для неизвестного типа предмета.");
        return;
    }
    // An AmmoType of -1 means the weapon uses no ammunition, so the lookup is skipped. That case
    // and a failed lookup both end with the ammunition block hidden and its texts untouched.
    GameItem* ammo = weapon->AmmoType == -1 ? nullptr : ShopManager::GetShopItemByType(ItemsTypes::PatronContainer, {weapon->AmmoType});
    Show(AmmoTypeContainer.Get(), ammo != nullptr);
    if (!ammo) return;
    Write(AmmoTypeText.Get(), Upper("AmmoType: <color=orange>" + ammo->ShopVariables.Name + "</color>"));
    // Owned counts are kept per currency, so the ammunition's own gemPrice picks the map to read,
    // not the weapon's.
    Write(m_AmmoCountLabel.Get(), StringsUtility::FormatNumber(ShopManager::GetBIValue(ammo->ID, ammo->ShopVariables.gemPrice)));
}

void ShopInfoPanelAmmo::ShowInfo(GameItem& item) {
    ShopInfoPanel::ShowInfo(item);
    if (!dynamic_cast<GameItemAmmo*>(&item)) {
        engine::Log::Warning("Пытался показать инфо о патронах для неизвестного типа предмета.");
        return;
    }
    Write(AmmoTypeText.Get(), Upper("AmmoType: <color=orange>" + item.ShopVariables.Name + "</color>"));
    // The count is that of the shown item itself, read from the map of the currency it is priced
    // in.
    const int32_t owned = ShopManager::GetBIValue(item.ID, item.ShopVariables.gemPrice);
    Write(CurrAmmoAmountText.Get(), Upper("Current amount: <color=orange>" + std::to_string(owned) + "</color>"));
}

namespace {
// The range is set before the value, so the value meets this item's limits and not those of the
// item shown before. A negative maximum becomes 0, and change listeners are not called.
void SetSlider(engine::Slider* slider, float max, float value) {
    if (!slider) return;
    slider->SetMinValue(0);
    slider->SetMaxValue(std::max(max, 0.0f));
    slider->SetValueWithoutNotify(value);
}
// Covers a share of the remaining distance each frame: from 0 to 100 with speed 5 and a 0.1 s
// frame it gives 50, then 75. The clamp to 1 stops a long frame from overshooting; at 0.5 s the
// factor 2.5 becomes 1 and the value lands on 100.
float Ease(float value, float target, float speed) {
    return value + (target - value) * std::clamp(speed * engine::Time::UnscaledDeltaTime(), 0.0f, 1.0f);
}
}  // namespace

void ShopInfoPanelPowerUp::ShowInfo(GameItem& item) {
    ShopInfoPanel::ShowInfo(item);
    auto* power = dynamic_cast<GameItemPowerUp*>(&item);
    if (!power) {
        engine::Log::Warning("Пытался показать инфо PowerUp'а для неизвестного типа предмета.");
        return;
    }
    const int32_t owned = ShopManager::GetBIValue(item.ID, item.ShopVariables.gemPrice);
    // The full bar is the time of all owned units together: 3 owned with a Duration of 20 give a
    // maximum of 60. Both factors are converted first, so the product cannot overflow an integer.
    SetSlider(RemainingTimeSlider.Get(), static_cast<float>(owned) * static_cast<float>(power->Duration), static_cast<float>(power->RemainingDuration));
    SetSlider(RemainingCooldownSlider.Get(), static_cast<float>(power->Cooldawn), static_cast<float>(power->RemainingCooldawn));
}

void ShopInfoPanelVehicle::ShowInfo(GameItem& item) {
    ShopInfoPanel::ShowInfo(item);
    auto* vehicle = dynamic_cast<GameItemVehicle*>(&item);
    if (!vehicle) {
        engine::Log::Warning("Пытался показать инфо оружия для неизвестного типа предмета.");
        return;
    }
    // The limits are shared by the whole vehicle class, so bar lengths can be compared from one
    // vehicle to the next.
    if (engine::Slider* s = m_MaxSpeedSlider.Get()) s->SetMaxValue(GameItemVehicle::maxSpeed);
    if (engine::Slider* s = m_AccelerationSlider.Get()) s->SetMaxValue(GameItemVehicle::maxAcceleration);
    // Only the targets are stored here; Update moves the bars. For an item that is not a vehicle
    // the earlier targets remain.
    speed = vehicle->Speed;
    acceleration = vehicle->Accelation;
}

// The sliders hold the current values themselves, so choosing another vehicle midway continues
// from where the bars stand instead of restarting at zero.
void ShopInfoPanelVehicle::Update() {
    if (engine::Slider* s = m_MaxSpeedSlider.Get()) s->SetValueWithoutNotify(Ease(s->Value(), speed, m_SliderFillSpeed));
    if (engine::Slider* s = m_AccelerationSlider.Get()) s->SetValueWithoutNotify(Ease(s->Value(), acceleration, m_SliderFillSpeed));
}

void ShopInfoPanelCharacterModel::ShowInfo(GameItem& item) {
    ShopInfoPanel::ShowInfo(item);
    if (engine::CanvasGroup* g = canvasAlphaController.Get()) g->SetAlpha(1);
}

// Called from ShowItemInfo, so the default panel is in place before the first item whatever the
// start-up order. Later calls do nothing and keep the current panel.
void ShopInfoPanelManager::Init() {
    if (inited) return;
    inited = true;
    currInfoPanel = DefaultInfoPanelPrefab;
    if (ShopInfoPanel* panel = currInfoPanel.Get()) panel->gameObject().SetActive(true);
}

// A kind without its own panel falls back to the default one, which may itself be missing; callers
// must expect null.
ShopInfoPanel* ShopInfoPanelManager::GetPanelByType(ItemsTypes type) const {
    for (const auto& ref : InfoPanelsPrefabs)
        if (ShopInfoPanel* panel = ref.Get(); panel && panel->Type == type) return panel;
    return DefaultInfoPanelPrefab.Get();
}

void ShopInfoPanelManager::ShowItemInfo(GameItem& item, bool /*isAvailable*/) {
    Init();
    ShopInfoPanel* current = currInfoPanel.Get();
    // Items of the same kind reuse the open panel. When the default panel stands in for another
    // kind, its Type still differs, so it is switched off and on again for each such item.
    if (!current || current->Type != item.Type) {
        if (current) current->gameObject().SetActive(false);
        current = GetPanelByType(item.Type);
        currInfoPanel.Reset(current);
        if (current) current->gameObject().SetActive(true);
    }
    if (current) current->ShowInfo(item);
}

void ShopInfoRequirementPanel::ShowItemRequirement(GameItem& item, bool isAvailable) {
    // Returns before the texts are touched, so the old requirement stays readable while the panel
    // fades out.
    if (isAvailable) {
        m_State = AnimationState::HIDE;
        return;
    }
    const ShopVariablesRecord& v = item.ShopVariables;
    // Meeting a requirement exactly is enough. With VIP 2 and level 7, an item needing VIP 2 and
    // level 10 shows only the level part; the separator appears when both fall short.
    vipLow = v.VipLvl > PlayerInfoManager::VipLevel();
    levelLow = v.playerLvl > PlayerInfoManager::Level();
    Write(m_VIPText.Get(), "VIP - " + std::to_string(v.VipLvl));
    Write(m_LvlText.Get(), "LVL - " + std::to_string(v.playerLvl));
    Show(m_VIPObject.Get(), vipLow);
    Show(m_LvlObject.Get(), levelLow);
    Show(m_SeparatorObject.Get(), vipLow && levelLow);
    m_State = vipLow || levelLow ? AnimationState::SHOW : AnimationState::HIDE;
}

void ShopInfoRequirementPanel::JumpToVIP() {
    if (ShopManager* shop = ShopManager::Instance()) shop->ActivateVipPanel(true);
}
void ShopInfoRequirementPanel::JumpToExp() {
    if (ShopManager* shop = ShopManager::Instance()) shop->ActivateLevelPanel(true);
}

void ShopInfoRequirementPanel::OnEnable() {
    // Each activation starts from invisible. The state is kept, so a requirement still due fades
    // in again.
    m_AnimaitonProgress = 0;
    if (engine::CanvasGroup* g = m_CanvasPanel.Get()) g->SetAlpha(0);
}

void ShopInfoRequirementPanel::Update() {
    // On real time: the shop holds the game paused.
    const float goal = m_State == AnimationState::SHOW ? 1.0f : 0.0f;
    const float step = m_AnimationSpeed * engine::Time::UnscaledDeltaTime();
    // Moves linearly and stops exactly at the goal: with a step of 0.4 the progress runs 0, 0.4,
    // 0.8, 1, and back down the same way when hiding.
    m_AnimaitonProgress = m_AnimaitonProgress < goal ? std::min(goal, m_AnimaitonProgress + step) : std::max(goal, m_AnimaitonProgress - step);
    if (engine::CanvasGroup* g = m_CanvasPanel.Get()) {
        g->SetAlpha(m_AnimaitonProgress);
        // Blocks clicks as long as anything is visible, including during the fade-out, and lets
        // them through once progress reaches 0.
        g->SetBlocksRaycasts(m_AnimaitonProgress > 0);
        // The panel slides while it fades: the vertical offset is 50 at progress 0, 30 at 0.4 and
        // 0 when fully shown. The horizontal position is kept.
        if (auto* rect = g->gameObject().GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, (1 - m_AnimaitonProgress) * 50});
    }
}
