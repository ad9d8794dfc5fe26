#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "ui/SlotDialogs.h"
#include "ui/UIHighlightsManager.h"

class ShopCategory;
class ShopManager;

namespace content {

inline constexpr const char* kShopPanel = "ShopPanel";
inline constexpr const char* kShopDialogs = "ShopDialogs";
inline constexpr const char* kShopVipPage = "ShopVipPage";
inline constexpr const char* kShopLevelPage = "ShopLevelPage";
inline constexpr const char* kShopHighlight = "HighlightArrow";
inline constexpr const char* kShopBuyHighlight = "BuyHighlight";

// The shop's screen as the buy-item highlights and the slot dialogs see it: its tabs (the strip
// closes up over hidden ones), their lists and the selection; the dialogs over its placeholder.
class ShopScreenHost : public engine::Behaviour, public IHighlightedShop, public IShopDialogHost {
public:
    int CategoryCount() const override;
    ItemsTypes CategoryType(int category) const override;
    int CategoryOf(const GameItem& item) const override;
    void ShowCategoryTab(int category, bool shown) override;
    void HideCategoryList(int category) override;
    bool CategoryStripActive() const override;
    int OpenCategory() const override;
    const GameItem* SelectedItem() const override;
    // Just inside the right end of the tab or the item's row, where the highlight's arrow sits.
    std::optional<engine::Vector3> TabPosition(int category) const override;
    std::optional<engine::Vector3> ItemPosition(const GameItem& item) const override;

    // The weapons list again (unless open already), then the screen refreshed.
    void ShowWeaponPage() override;
    void RefreshShop() override;
    void CloseDialogPanel(ShopDialogPanel& dialog) override;

    ShopCategory* Category(int category) const;

private:
    ShopManager* Shop() const;
    void RestackTabs();
};

// Joins the shop's screen to what the HUD's pages built: the slot dialogs over it, its VIP and
// level pages (the lock rows open them), the buy-item highlights, the fixed weapon button on
// the weapon panel and the ammunition, power-up, vehicle and character panels. After the shop's
// screen and the HUD's pages.
void JoinShopScreen(engine::GameObject& hud);

}  // namespace content
