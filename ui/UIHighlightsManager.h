#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector3.h"
#include "framework/GameItem.h"

// The shop screen as the tutorial highlights see it: its category tabs and item lists. The
// screen's component implements it and is set as the manager's m_ShopScreen; without one the
// highlights only switch their own objects.
class IHighlightedShop {
public:
    virtual ~IHighlightedShop() = default;
    virtual int CategoryCount() const = 0;
    // The item type a category sells.
    virtual ItemsTypes CategoryType(int category) const = 0;
    // The category that lists the item, -1 when none.
    virtual int CategoryOf(const GameItem& item) const = 0;
    virtual void ShowCategoryTab(int category, bool shown) = 0;
    virtual void HideCategoryList(int category) = 0;
    virtual bool CategoryStripActive() const = 0;
    // The category whose list is open, -1 when none.
    virtual int OpenCategory() const = 0;
    virtual const GameItem* SelectedItem() const = 0;
    virtual std::optional<engine::Vector3> TabPosition(int category) const = 0;
    virtual std::optional<engine::Vector3> ItemPosition(const GameItem& item) const = 0;
};

// The highlights that lead the player to an item during a buy-item quest task: on the HUD's
// ways into the shop, then from the category tab to the item, then on the buy button.
class UIHighlightsManager : public engine::Behaviour,
                            public engine::SceneInstance<UIHighlightsManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    std::vector<engine::Ref<engine::GameObject>> m_ShopButtons;
    engine::Ref<engine::GameObject> m_ExitShopButton;
    engine::Ref<engine::GameObject> m_BuyShopButton;
    engine::Ref<engine::GameObject> m_DinamicHighLights;
    engine::Ref<engine::Component> m_ShopScreen;  // implements IHighlightedShop
    int m_TargetShopCategory = -1;
    const GameItem* m_TargetShopItem = nullptr;

    static bool InstanceExist() { return Instance() != nullptr; }

    // Aims the highlights at the item: only its category's tab and those of bonuses and money
    // stay, every list closed. None: every tab again, no target, the moving and buy highlights off.
    void SetTargetItem(const GameItem* item);
    void ActivateShopButtonsHighlights(bool on);
    void ActivateExitShopButtonsHighlights(bool on);
    void ActivateBuyShopButtonsHighlights(bool on);
    void ActivateDinamicHighLight(bool on);
    void SetPositionDinamicHighLight(const engine::Vector3& position);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    // Moves the highlight from the tab to the item, and to the buy button once it is selected.
    void Update() override;

private:
    IHighlightedShop* Shop() const;
};
