#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "missions/Qwest.h"
#include "missions/SpontaneousQuests.h"

class QwestCompleteViewController;
class AchievmentCompleteViewController;

// What the two completion pop-ups share: the reward rows and the pause they hold while open.
// The rows are copies of inactive templates (each with a BonusInfoPrimitive) under m_RewardContent.
class RewardPanel : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_ViewPanel;
    engine::Ref<engine::Transform> m_RewardContent;
    engine::Ref<engine::GameObject> m_InfoPrimitiveMoneyObject, m_InfoPrimitiveGemObject, m_InfoPrimitiveItemObject,
        m_InfoPrimitiveEXPObject;
    bool timeWasFreezed = false;

    // The rows of the reward: money or gems and experience (each with its VIP bonus), the item.
    void FillReward(const UniversalReward& reward);
    // Holds the game while open; only a pause this panel took is its to give back.
    void Pause(bool pause);
    // The close button.
    void Confirm();
    void ActivatePanel(bool v);
    bool Shown() const { return m_ViewPanel && m_ViewPanel->ActiveSelf(); }
    // The texts of the rows shown, top to bottom, joined by " | " (what the player reads).
    std::string RowsText() const;

    // Something else resumed the game while the panel is open: it is held again.
    void Update() override;

protected:
    void ClearRows();
    // A copy of the row template under the rows, with its label.
    engine::GameObject* AddRow(engine::GameObject* rowTemplate, const std::string& label, const engine::Sprite* icon = nullptr);
    void Opened();
};

// The quest-complete pop-up, also the buy offer at the end of a sales quest.
class QwestCompleteViewController : public RewardPanel {
public:
    static constexpr const char* kBoughtAlready = "Looks like you have bought it already";
    static constexpr const char* kNotEnoughMoney = "You have not enough money, man!";
    engine::Ref<engine::GameObject> m_InfoPrimitiveMessage;
    engine::Ref<engine::GameObject> buyButton;

    // Shown only for a reward that has anything.
    void Show(const UniversalReward& reward);
    // The offer of the reward's item: bought already, the price with the buy button, or too
    // little money. The buy button pays a copy of the reward once.
    void ShowBuyItemPanel(const std::string& message, BuyItemReward& reward);
    static void ChangeBuyItemRewardPrice(BuyItemReward& reward) { reward.price = reward.OfferPrice(); }
    void ClearBuyButton();
    // The buy button shown.
    bool BuyOffered() const { return buyButton && buyButton->ActiveSelf(); }

    // The scene's panel (on the UI root's questCompleteUI), none without one.
    static QwestCompleteViewController* Current();
};

// The achievement-complete pop-up: the achievement's icon and name over its reward rows.
class AchievmentCompleteViewController : public RewardPanel {
public:
    engine::Ref<engine::Image> m_AchieveIcon;
    engine::Ref<engine::Text> m_AchieveName;

    // Shown only for a reward that has anything; the icon only when one is given.
    void Show(const engine::Sprite& icon, const std::string& name, const UniversalReward& reward);
    void ActivateIcon(bool v);
    std::string Name() const { return m_AchieveName ? m_AchieveName->GetText() : std::string(); }

    // The scene's panel (on the UI root's achievmentUI), none without one.
    static AchievmentCompleteViewController* Current();
};
