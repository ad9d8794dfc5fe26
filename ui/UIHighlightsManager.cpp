/*
 * Leads the player to one shop item by reading the shop screen's state through IHighlightedShop
 * every frame. SetTargetItem stores the item and its category and trims the tabs once; Update then
 * compares the shop's selection and open category with them to choose which highlight is on and
 * where it stands. The item is held as a plain pointer, so it has to stay alive until the target
 * is replaced or cleared with null.
 */
#include "ui/UIHighlightsManager.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.Get()) go->SetActive(on);
}
}  // namespace

// The cast yields null both for an unset screen and for a component that doesn't implement the
// interface, so callers have one pointer to test.
IHighlightedShop* UIHighlightsManager::Shop() const { return dynamic_cast<IHighlightedShop*>(m_ShopScreen.Get()); }

void UIHighlightsManager::SetTargetItem(const GameItem* item) {
    IHighlightedShop* shop = Shop();
    if (!item) {
        if (shop)
            for (int i = 0; i < shop->CategoryCount(); ++i) shop->ShowCategoryTab(i, true);
        m_TargetShopItem = nullptr;
        m_TargetShopCategory = -1;
        // Update stops moving them without a target: left on, they would mark the next item.
        ActivateDinamicHighLight(false);
        ActivateBuyShopButtonsHighlights(false);
        return;
    }
    m_TargetShopItem = item;
    // Cleared before the shop check, so a target set without a shop doesn't keep the previous
    // item's category.
    m_TargetShopCategory = -1;
    if (!shop) return;
    m_TargetShopCategory = shop->CategoryOf(*item);
    for (int i = 0; i < shop->CategoryCount(); ++i) {
        const ItemsTypes type = shop->CategoryType(i);
        shop->ShowCategoryTab(i, i == m_TargetShopCategory || type == ItemsTypes::Bonus || type == ItemsTypes::Money);
        shop->HideCategoryList(i);
    }
}

void UIHighlightsManager::ActivateShopButtonsHighlights(bool on) {
    for (auto& button : m_ShopButtons) Show(button, on);
}
void UIHighlightsManager::ActivateExitShopButtonsHighlights(bool on) { Show(m_ExitShopButton, on); }
void UIHighlightsManager::ActivateBuyShopButtonsHighlights(bool on) { Show(m_BuyShopButton, on); }
void UIHighlightsManager::ActivateDinamicHighLight(bool on) { Show(m_DinamicHighLights, on); }

void UIHighlightsManager::SetPositionDinamicHighLight(const engine::Vector3& position) {
    if (engine::GameObject* go = m_DinamicHighLights.Get()) go->transform().SetPosition(position);
}

void UIHighlightsManager::Update() {
    IHighlightedShop* shop = Shop();
    if (!m_TargetShopItem || !shop || !shop->CategoryStripActive()) return;
    const GameItem* selected = shop->SelectedItem();
    // Matched by ID, so a different GameItem object for the same item also counts.
    if (selected && selected->ID == m_TargetShopItem->ID) {
        ActivateDinamicHighLight(false);
        ActivateBuyShopButtonsHighlights(true);
        return;
    }
    ActivateBuyShopButtonsHighlights(false);
    ActivateDinamicHighLight(true);
    const bool inTargetCategory = m_TargetShopCategory >= 0 && shop->OpenCategory() == m_TargetShopCategory;
    const std::optional<engine::Vector3> at =
        inTargetCategory ? shop->ItemPosition(*m_TargetShopItem) : shop->TabPosition(m_TargetShopCategory);
    // Without a position the highlight stays on where it last stood.
    if (at) SetPositionDinamicHighLight(*at);
}
