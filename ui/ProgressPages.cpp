/*
 * Fills the two upgrade pages, one for VIP levels and one for player levels, and carries out the
 * purchase behind their button. OnEnable resolves the managers through Init, then calls
 * SetupViews, which hides the panels and shows either the maximum-level panel or a price with
 * three level columns. The button leads to Upgrade, which checks level and balance again, pays and
 * calls SetupViews for the new state. Levels and balances are not cached: both steps read them
 * afresh from PlayerInfoManager, while the unlock lists come from the item registry.
 */
#include "ui/ProgressPages.h"

#include <cmath>

#include "framework/ItemsManager.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "ui/GameplayUtils.h"
#include "ui/ShopManager.h"
#include "ui/SlotDialogs.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.Get()) go->SetActive(on);
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13", where a plain cast
// would give 12.
std::string Percent(float value) { return std::to_string(static_cast<int>(std::lround(value))); }

// Walks the registry in its Order, so the icons follow that order too. IDs without an item,
// divisions and hidden items are dropped before the predicate sees them; no match gives an empty
// list.
template <class Needs>
std::vector<GameItem*> ItemsNeeding(Needs needs) {
    std::vector<GameItem*> out;
    const ItemsManager& registry = ItemsManager::Instance();
    for (int32_t id : registry.Order()) {
        GameItem* item = registry.GetItem(id);
        if (!item || item->ShopVariables.isDivision || item->ShopVariables.HideInShop) continue;
        if (needs(item->ShopVariables)) out.push_back(item);
    }
    return out;
}

}  // namespace

std::vector<GameItem*> GetShopItemsByVip(int32_t vipLevel) {
    return ItemsNeeding([&](const ShopVariablesRecord& v) { return v.VipLvl == vipLevel; });
}

std::vector<GameItem*> GetShopItemsByLevel(int32_t level) {
    return ItemsNeeding([&](const ShopVariablesRecord& v) { return v.playerLvl == level; });
}

// --- views -----------------------------------------------------------------------------------

void VipLevelView::SetVipLevel(const std::string& text) { SetText(m_VipLevelLabel, text); }
void VipLevelView::SetMoneyBonus(const std::string& text) { SetText(m_MoneyBonusLabel, text); }
void VipLevelView::SetExpBonus(const std::string& text) { SetText(m_ExpBonusLabel, text); }
void VipLevelView::ActivateUnlockItem(bool on) { Show(m_UnlockedItemsHolder, on); }

// --- the shared page -------------------------------------------------------------------------

void ProgressPage::Awake() {
    // Upgrade is virtual, so this one listener reaches the purchase of whichever page is running.
    if (engine::Button* button = m_UpgradeButton.Get()) button->OnClick().AddListener(*this, [this] { Upgrade(); });
}

void ProgressPage::Init() {
    if (!m_PlayerInfoManager) m_PlayerInfoManager.Reset(PlayerInfoManager::Instance());
    if (!m_ShopManager) m_ShopManager.Reset(ShopManager::Instance());
}

// Covers the two shared managers; the level page has to test its m_LevelManager separately.
bool ProgressPage::IsInitialized() const { return m_PlayerInfoManager && m_ShopManager; }

void ProgressPage::OnEnable() {
    Init();
    SetupViews();
}

void ProgressPage::HideAll() {
    Show(m_VipRaisePanel, false);
    Show(m_VipMaxPanel, false);
    Show(m_UpgradeButtonHolder, false);
}

void ProgressPage::FillUnlocks(VipLevelView& view, const std::vector<GameItem*>& items) {
    if (items.empty()) return;
    engine::Transform* content = view.GetUnlockItemsContent();
    engine::GameObject* templ = m_GameItemViewObject.Get();
    if (content) {
        // SetupViews can run many times while the page is open, so the old icons go first;
        // otherwise the list would grow with each refresh.
        ExtensionMethods::DestroyChildrens(*content);
        for (GameItem* item : items) {
            if (!templ) break;
            engine::GameObject* copy = engine::Instantiate(*templ, content);
            // Switched on explicitly, so the copy shows even if the template is kept inactive.
            copy->SetActive(true);
            if (auto* icon = copy->GetComponent<Game::UI::GameItemView>())
                if (auto sprite = ItemIconSprite(item)) icon->SetIcon(*sprite);
        }
    }
    view.ActivateUnlockItem(true);
}

// --- VIP -------------------------------------------------------------------------------------

GameItem* VipViewController::VipItem(int32_t level) const {
    // Valid levels run from 0 to size - 1. A level outside them gives null, which callers treat as
    // no upgrade on offer.
    if (level < 0 || level >= static_cast<int32_t>(m_VipsGameItems.size())) return nullptr;
    return ItemsManager::Instance().GetItem(m_VipsGameItems[level]);
}

void VipViewController::OnEnable() {
    // The base call must come first: it resolves m_PlayerInfoManager, needed for the subscriptions
    // below, and draws the page once before any change arrives.
    ProgressPage::OnEnable();
    PlayerInfoManager* info = m_PlayerInfoManager.Get();
    if (!info) return;
    moneySubscription_ = info->AddOnValueChangedEvent(PlayerInfoType::Money, *this, [this](int32_t) { SetupViews(); });
    gemsSubscription_ = info->AddOnValueChangedEvent(PlayerInfoType::Gems, *this, [this](int32_t) { SetupViews(); });
}

void VipViewController::OnDisable() {
    if (PlayerInfoManager* info = m_PlayerInfoManager.Get()) {
        // -1 marks no subscription, so 0 counts as a valid one. Resetting both below keeps a
        // second disable from removing them again.
        if (moneySubscription_ >= 0) info->RemoveOnValueChangedEvent(PlayerInfoType::Money, moneySubscription_);
        if (gemsSubscription_ >= 0) info->RemoveOnValueChangedEvent(PlayerInfoType::Gems, gemsSubscription_);
    }
    moneySubscription_ = gemsSubscription_ = -1;
}

void VipViewController::FillVipView(VipLevelView& view, int32_t level) {
    PlayerInfoManager* info = m_PlayerInfoManager.Get();
    view.SetVipLevel(std::to_string(level));
    if (!info) return;
    view.SetMoneyBonus("MONEY BONUS: <color=orange>+" + Percent(info->GetVipMult(PlayerInfoType::Money, level)) + "%</color>");
    view.SetExpBonus("EXP BONUS: <color=orange>+" + Percent(info->GetVipMult(PlayerInfoType::Experience, level)) + "%</color>");
}

void VipViewController::SetupViews() {
    // Everything is hidden before the early returns, so a page without its managers shows no stale
    // panel.
    HideAll();
    if (!IsInitialized()) return;
    PlayerInfoManager& info = *m_PlayerInfoManager;
    const int32_t v = info.GetInfoValue(PlayerInfoType::VipLvL);
    const int32_t m = info.GetMaxValue(PlayerInfoType::VipLvL);
    if (v >= m) {
        Show(m_VipMaxPanel, true);
        return;
    }
    // Without a bonus item for the next level the button holder stays hidden, but the columns
    // below are still filled.
    if (GameItem* next = VipItem(v + 1)) {
        const std::string tag = next->ShopVariables.gemPrice ? m_GemIconId : m_MoneyIconId;
        SetText(m_UpgradeCostLabel, StringsUtility::FormatNumber(ShopManager::Cost(next)) + " " + tag);
        // The same affordability test guards Upgrade, so the button state and the purchase follow
        // one rule.
        if (engine::Button* button = m_UpgradeButton.Get()) button->SetInteractable(ShopManager::EnoughMoneyToBuyItem(next));
        Show(m_UpgradeButtonHolder, true);
    }
    if (VipLevelView* current = m_CurrentVipView.Get()) FillVipView(*current, v);
    if (VipLevelView* nextView = m_NextVipView.Get()) {
        FillVipView(*nextView, v + 1);
        FillUnlocks(*nextView, GetShopItemsByVip(v + 1));
    }
    if (VipLevelView* afterNext = m_AfterNextVipView.Get()) {
        // The third column exists only while two more levels remain: at level 3 of 5 it shows 5,
        // at level 4 of 5 it is hidden. It is switched back on here too, since a refresh may
        // follow a hidden state.
        afterNext->gameObject().SetActive(v + 2 <= m);
        if (v + 2 <= m) FillVipView(*afterNext, v + 2);
    }
    Show(m_VipRaisePanel, true);
}

void VipViewController::Upgrade() {
    if (!IsInitialized()) return;
    PlayerInfoManager& info = *m_PlayerInfoManager;
    const int32_t v = info.GetInfoValue(PlayerInfoType::VipLvL);
    // State is read again rather than taken from the last refresh, because level and balance may
    // have changed since the button was drawn.
    if (v >= info.GetMaxValue(PlayerInfoType::VipLvL)) return;
    GameItem* next = VipItem(v + 1);
    if (!next || !ShopManager::EnoughMoneyToBuyItem(next)) return;
    // The VIP level is not written here; the purchase of the bonus item is the only step between
    // the checks and the refresh.
    m_ShopManager->Buy(next);
    SetupViews();
}

// --- level -----------------------------------------------------------------------------------

void LevelViewController::Init() {
    // The base Init runs through the virtual call in ProgressPage::OnEnable, so the level manager
    // is also ready before the first SetupViews.
    ProgressPage::Init();
    if (!m_LevelManager) m_LevelManager.Reset(LevelManager::Instance());
}

bool LevelViewController::CanBuyUpgarde(int32_t cost) const {
    // A balance equal to the cost is enough. m_InGemCost picks the currency here, in the price tag
    // and in the payment, and the three must agree.
    return (m_InGemCost ? PlayerInfoManager::Gems() : PlayerInfoManager::Money()) >= cost;
}

void LevelViewController::FillVipView(VipLevelView& view, int32_t level, bool next) {
    view.SetVipLevel(std::to_string(level));
    // The shared column's bonus labels are reused: the money label carries the SP gain, and the
    // experience label is blanked so no earlier text remains.
    view.SetMoneyBonus(next ? "SP: <color=orange>+1</color>" : "");
    view.SetExpBonus("");
}

void LevelViewController::SetupViews() {
    HideAll();
    if (!IsInitialized() || !m_LevelManager) return;
    PlayerInfoManager& info = *m_PlayerInfoManager;
    const int32_t level = info.GetInfoValue(PlayerInfoType::LvL);
    const int32_t m = info.GetMaxValue(PlayerInfoType::LvL);
    if (level >= m) {
        Show(m_VipMaxPanel, true);
        return;
    }
    // The price is m_ExpCost times ExpForNextLevel: at 2 per point and 150 points it is 300.
    const int32_t cost = GetUpgradeCost(m_LevelManager->ExpForNextLevel);
    SetText(m_UpgradeCostLabel, StringsUtility::FormatNumber(cost) + " " + (m_InGemCost ? m_GemIconId : m_MoneyIconId));
    if (engine::Button* button = m_UpgradeButton.Get()) button->SetInteractable(CanBuyUpgarde(cost));
    Show(m_UpgradeButtonHolder, true);
    if (VipLevelView* current = m_CurrentVipView.Get()) FillVipView(*current, level, false);
    if (VipLevelView* nextView = m_NextVipView.Get()) {
        FillVipView(*nextView, level + 1, true);
        FillUnlocks(*nextView, GetShopItemsByLevel(level + 1));
    }
    if (VipLevelView* afterNext = m_AfterNextVipView.Get()) {
        afterNext->gameObject().SetActive(level + 2 <= m);
        if (level + 2 <= m) FillVipView(*afterNext, level + 2, true);
    }
    Show(m_VipRaisePanel, true);
}

void LevelViewController::Upgrade() {
    if (!IsInitialized() || !m_LevelManager) return;
    PlayerInfoManager& info = *m_PlayerInfoManager;
    if (info.GetInfoValue(PlayerInfoType::LvL) >= info.GetMaxValue(PlayerInfoType::LvL)) return;
    // Read once before paying, so the price and the experience granted come from the same number
    // even if AddExperience moves the level on. With m_ExpCost 2 and 150 points, 300 is taken and
    // 150 points are added.
    const int32_t exp = m_LevelManager->ExpForNextLevel;
    const int32_t cost = GetUpgradeCost(exp);
    if (!CanBuyUpgarde(cost)) return;
    info.ChangeInfoValue(m_InGemCost ? PlayerInfoType::Gems : PlayerInfoType::Money, -cost, false);
    m_LevelManager->AddExperience(exp, false);
    SetupViews();
}
