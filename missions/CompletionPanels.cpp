/*
 * Fills and opens the two completion pop-ups. Each Show leaves at once if there is nothing to
 * give, then rebuilds the rows and ends with Opened, which takes the pause, reveals the view and
 * plays the sound. Update keeps that pause while the panel is open and Confirm gives it back. The
 * quest panel doubles as a shop offer, so both of its entry points first strip the buy button's
 * handlers.
 */
#include "missions/CompletionPanels.h"

#include "common/Services.h"
#include "engine/ui/Button.h"
#include "framework/GameItem.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/SoundManager.h"
#include "missions/PauseHold.h"
#include "missions/QuestServices.h"
#include "ui/GameplayUtils.h"
#include "ui/ItemViews.h"
#include "ui/UIGame.h"

namespace {

// Display only, nothing is paid here: an amount of 100 with a VIP bonus of 20 reads 120. Without
// the info manager the plain amount is shown.
int32_t WithVip(PlayerInfoType type, int32_t amount) {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    return amount + (info ? info->GetVipAmount(type, amount) : 0);
}

void PlayGetAchievment() {
    if (PointSoundManager* sounds = PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(QuestServices::PlayerPosition(), TypeOfSound::GetAchievment);
}

// The slot is a pointer to a UIGame member, so one lookup serves both panels. A missing UI root,
// an empty slot or an object without the component all give null.
template <class Panel>
Panel* PanelOn(engine::Ref<engine::GameObject> UIGame::*slot) {
    UIGame* ui = UIGame::Instance();
    engine::GameObject* object = ui ? (ui->*slot).Get() : nullptr;
    return object ? object->GetComponent<Panel>() : nullptr;
}

}  // namespace

// ---- the shared part

void RewardPanel::ClearRows() {
    if (engine::Transform* content = m_RewardContent.Get()) ExtensionMethods::DestroyChildrens(*content);
}

// Returns null and adds nothing when the template or the content parent is missing. A template
// without a BonusInfoPrimitive still gives a row, but without label or icon.
engine::GameObject* RewardPanel::AddRow(engine::GameObject* rowTemplate, const std::string& label, const engine::Sprite* icon) {
    engine::Transform* content = m_RewardContent.Get();
    if (!rowTemplate || !content) return nullptr;
    engine::GameObject* row = engine::Instantiate(*rowTemplate, content);
    // The copy inherits the template's inactive state and would stay invisible without this.
    row->SetActive(true);
    if (auto* primitive = row->GetComponent<BonusInfoPrimitive>()) {
        primitive->SetLabel(label);
        if (icon) primitive->SetIcon(*icon);
    }
    return row;
}

void RewardPanel::FillReward(const UniversalReward& reward) {
    ClearRows();
    // RewardInGems decides both which counter's VIP bonus is added and which template is copied,
    // so the two must stay in step. Amounts below 1 get no row.
    if (reward.MoneyReward >= 1) {
        const PlayerInfoType currency = reward.RewardInGems ? PlayerInfoType::Gems : PlayerInfoType::Money;
        AddRow((reward.RewardInGems ? m_InfoPrimitiveGemObject : m_InfoPrimitiveMoneyObject).Get(),
               StringsUtility::FormatNumber(WithVip(currency, reward.MoneyReward)));
    }
    if (reward.ExperienceReward >= 1)
        AddRow(m_InfoPrimitiveEXPObject.Get(), StringsUtility::FormatNumber(WithVip(PlayerInfoType::Experience, reward.ExperienceReward)));
    // An id of 0 means no item, and an id the manager cannot find is left out in the same way.
    if (GameItem* item = reward.ItemRewardID ? ItemsManager::Instance().GetItem(reward.ItemRewardID) : nullptr) {
        const engine::Sprite icon{item->ShopVariables.ItemIcon, {}};
        AddRow(m_InfoPrimitiveItemObject.Get(), item->ShopVariables.Name, &icon);
    }
}

std::string RewardPanel::RowsText() const {
    std::string text;
    engine::Transform* content = m_RewardContent.Get();
    if (!content) return text;
    for (int i = 0; i < content->ChildCount(); ++i) {
        auto* row = content->GetChild(i)->gameObject().GetComponent<BonusInfoPrimitive>();
        // Children without a label are skipped before the separator is added, so rows reading 500,
        // 20 and Bat give "500 | 20 | Bat" whatever lies between them.
        if (!row || !row->m_Label) continue;
        if (!text.empty()) text += " | ";
        text += row->m_Label->GetText();
    }
    return text;
}

// timeWasFreezed goes to both Set and Keep and is this panel's own record of the hold, so the two
// pop-ups do not share one.
void RewardPanel::Pause(bool pause) { PauseHold::Set(pause, timeWasFreezed); }

void RewardPanel::Update() { PauseHold::Keep(timeWasFreezed); }

void RewardPanel::Confirm() {
    Pause(false);
    ActivatePanel(false);
}

void RewardPanel::ActivatePanel(bool v) {
    if (m_ViewPanel) m_ViewPanel->SetActive(v);
}

// Called last by the Show methods, so the view appears with its rows already in place.
void RewardPanel::Opened() {
    Pause(true);
    ActivatePanel(true);
    PlayGetAchievment();
}

// ---- the quest panel

QwestCompleteViewController* QwestCompleteViewController::Current() {
    return PanelOn<QwestCompleteViewController>(&UIGame::questCompleteUI);
}

// Removes every click handler, not just those added by ShowBuyItemPanel; a handler set up
// elsewhere would be lost too.
void QwestCompleteViewController::ClearBuyButton() {
    engine::GameObject* button = buyButton.Get();
    if (!button) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->OnClick().RemoveAllListeners();
}

void QwestCompleteViewController::Show(const UniversalReward& reward) {
    if (!reward.IsHaveReward()) return;
    // A buy button left from an earlier offer must not pay for it from this panel.
    ClearBuyButton();
    if (buyButton) buyButton->SetActive(false);
    FillReward(reward);
    Opened();
}

void QwestCompleteViewController::ShowBuyItemPanel(const std::string& message, BuyItemReward& reward) {
    if (!reward.IsHaveBuyReward()) return;
    GameItem* item = ItemsManager::Instance().GetItem(reward.takeRewardId());
    // Priced before anything reads it, so the money check, the text and the copy kept by the
    // button agree on one number. This also changes the caller's reward.
    ChangeBuyItemRewardPrice(reward);
    // Handlers of an earlier offer would buy twice.
    ClearBuyButton();
    if (buyButton) buyButton->SetActive(false);
    ClearRows();
    AddRow(m_InfoPrimitiveMessage.Get(), message);
    const engine::Sprite icon{item->ShopVariables.ItemIcon, {}};
    AddRow(m_InfoPrimitiveItemObject.Get(), item->ShopVariables.Name, &icon);
    // Without a shop service the item counts as not bought, and the price decides.
    const IQuestShop* shop = Services::Current().questShop.Get();
    if (shop && shop->IsBought(item->ID)) {
        // Ownership is tested before money, so an owned item never shows a price. The price may
        // equal the player's money: at 500, a player with 500 gets the button and one with 499
        // gets the refusal.
        AddRow(m_InfoPrimitiveMessage.Get(), kBoughtAlready);
    } else if (reward.price <= PlayerInfoManager::Money()) {
        AddRow(m_InfoPrimitiveMessage.Get(), "The price is " + StringsUtility::FormatNumber(reward.price) + ". Wanna buy it?");
        if (engine::GameObject* button = buyButton.Get()) {
            button->SetActive(true);
            if (auto* b = button->GetComponent<engine::Button>()) {
                // The reward is the quest's; the button keeps what it offered.
                BuyItemReward offered = reward;
                engine::Ref<engine::GameObject> buttonRef(button);
                // The lambda owns its copy, so the purchase does not depend on the quest's reward
                // still existing at the click; mutable lets BuyItem change that copy.
                b->OnClick().AddListener(*this, [offered]() mutable { offered.BuyItem(); });
                // Hiding the button after a click is what limits the offer to one purchase. The
                // reference is tested again because the click comes long after this method has
                // returned.
                b->OnClick().AddListener(*this, [buttonRef] {
                    if (buttonRef) buttonRef->SetActive(false);
                });
            }
        }
    } else {
        AddRow(m_InfoPrimitiveMessage.Get(), kNotEnoughMoney);
    }
    Opened();
}

// ---- the achievement panel

AchievmentCompleteViewController* AchievmentCompleteViewController::Current() {
    return PanelOn<AchievmentCompleteViewController>(&UIGame::achievmentUI);
}

void AchievmentCompleteViewController::ActivateIcon(bool v) {
    if (m_AchieveIcon) m_AchieveIcon->gameObject().SetActive(v);
}

void AchievmentCompleteViewController::Show(const engine::Sprite& icon, const std::string& name, const UniversalReward& reward) {
    if (!reward.IsHaveReward()) return;
    // An unset icon leaves the previous sprite in the image, but the next line hides the image
    // object, so the old achievement's picture is not seen.
    if (engine::Image* image = m_AchieveIcon.Get(); image && icon.IsSet()) image->SetSprite(icon);
    ActivateIcon(icon.IsSet());
    if (m_AchieveName) m_AchieveName->SetText(name);
    FillReward(reward);
    Opened();
}
