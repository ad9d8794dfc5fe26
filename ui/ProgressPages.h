#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameItem.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "ui/ItemViews.h"
#include "ui/ShopManager.h"

// One column of a progress page: a level with its bonuses and what it unlocks.
class VipLevelView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> m_VipLevelLabel;
    engine::Ref<engine::Text> m_MoneyBonusLabel;
    engine::Ref<engine::Text> m_ExpBonusLabel;
    engine::Ref<engine::GameObject> m_UnlockedItemsHolder;
    engine::Ref<engine::Transform> m_UnlockedItemsContent;

    void SetVipLevel(const std::string& text);
    void SetMoneyBonus(const std::string& text);
    void SetExpBonus(const std::string& text);
    void ActivateUnlockItem(bool on);
    engine::Transform* GetUnlockItemsContent() const { return m_UnlockedItemsContent.Get(); }
};

// What the two progress pages share: the panels, the upgrade button with its price, the three
// level columns and the unlock list's icon template.
class ProgressPage : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_VipRaisePanel;
    engine::Ref<engine::GameObject> m_VipMaxPanel;
    engine::Ref<engine::GameObject> m_UpgradeButtonHolder;
    engine::Ref<engine::Button> m_UpgradeButton;
    engine::Ref<engine::Text> m_UpgradeCostLabel;
    // Icon tags appended to a price.
    std::string m_GemIconId = "<gem>";
    std::string m_MoneyIconId = "<coin>";
    engine::Ref<VipLevelView> m_CurrentVipView;
    engine::Ref<VipLevelView> m_NextVipView;
    engine::Ref<VipLevelView> m_AfterNextVipView;
    engine::Ref<engine::GameObject> m_GameItemViewObject;
    engine::Ref<PlayerInfoManager> m_PlayerInfoManager;
    engine::Ref<ShopManager> m_ShopManager;

    // The counters and the shop of the scene when unset.
    virtual void Init();
    bool IsInitialized() const;
    virtual void SetupViews() = 0;
    virtual void Upgrade() = 0;

    void Awake() override;
    void OnEnable() override;

protected:
    void HideAll();
    // The next column's unlock list: one icon per item (left as it is when there are none).
    void FillUnlocks(VipLevelView& view, const std::vector<GameItem*>& items);
};

// The VIP page: the next VIP level for its bonus item's price.
class VipViewController : public ProgressPage {
public:
    // The VIP bonus items, indexed by VIP level.
    std::vector<int32_t> m_VipsGameItems;

    void SetupViews() override;
    void FillVipView(VipLevelView& view, int32_t level);
    void Upgrade() override;

    // Refreshes on coin and gem changes while shown; the subscriptions end when it is hidden,
    // since the counters outlive the page.
    void OnEnable() override;
    void OnDisable() override;

private:
    GameItem* VipItem(int32_t level) const;
    int moneySubscription_ = -1;
    int gemsSubscription_ = -1;
};

// The level page: the next player level for its experience, priced per experience point.
class LevelViewController : public ProgressPage {
public:
    bool m_InGemCost = false;
    int32_t m_ExpCost = 1;
    engine::Ref<LevelManager> m_LevelManager;

    void Init() override;
    void SetupViews() override;
    void FillVipView(VipLevelView& view, int32_t level, bool next);
    void Upgrade() override;
    int32_t GetUpgradeCost(int32_t exp) const { return m_ExpCost * exp; }
    bool CanBuyUpgarde(int32_t cost) const;
};

// The catalogue items for sale that need exactly this VIP level, and this player level.
std::vector<GameItem*> GetShopItemsByVip(int32_t vipLevel);
std::vector<GameItem*> GetShopItemsByLevel(int32_t level);
