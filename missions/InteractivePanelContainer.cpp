/*
 * Drives the panel for one property at a time: it fills the fields, then buys the property,
 * collects its income or moves the player to it. SetValues stores the property's ID in openItem_,
 * and the later steps look the item up through that ID, so they do nothing while no property is
 * open. RefreshTimeStatus runs on opening, after a purchase and from Update, and turns the clock's
 * balance into the countdown and the collect button. Buying and collecting both store a new start
 * time before they count as done, and income is paid once the balance has run down to 0.
 */
#include "missions/InteractivePanelContainer.h"

#include <cmath>

#include "character/PlayerManager.h"
#include "city/FactionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "missions/DataMaster.h"
#include "missions/DateMaster.h"
#include "missions/MarkForProperty.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "character/AnimationController.h"
#include "character/Player.h"

namespace {
// A reference that yields null is skipped, so callers need not check whether a widget is set.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}
// Switches the button's whole object, so it disappears from the panel; SetInteractable would leave
// it visible.
void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* g = b.Get()) g->gameObject().SetActive(on);
}
void Feed(const std::string& text) {
    if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::Item, text);
}
const engine::Color kCoinColour{1, 0.85f, 0.3f, 1}, kGemColour{0.45f, 0.9f, 1, 1};
}  // namespace

// Buy refuses to charge until DateTimeNow has a value, so the clock is asked as soon as the panel
// wakes and not at the first tap.
void InteractivePanelContainer::Awake() {
    RegisterInstance();
    dataMaster_ = DataMaster::Instance();
    dateMaster_ = DateMaster::Instance();
    if (DateMaster* clock = dateMaster_.Get()) clock->GetTimeNow();
}

// Looks the item up by ID on each call instead of holding a pointer. The result is null while
// nothing is open, so callers must check it. ID 0 means closed, hence a real property needs a
// non-zero ID.
GameItemProperty* InteractivePanelContainer::OpenProperty() const {
    return openItem_ ? ItemsManager::Instance().GetItemAs<GameItemProperty>(openItem_) : nullptr;
}

void InteractivePanelContainer::SetValues(GameItemProperty& property, engine::GameObject* markObject) {
    Show(PricePanel, false);
    Show(TeleportButton, false);
    Show(CheckedButton, false);
    Show(DontHaveMoneyPanel, false);
    const bool bought = ShopManager::BoughtAlredy(&property);
    const ShopVariablesRecord& shop = property.ShopVariables;
    if (engine::Text* t = Income.Get()) t->SetText(std::to_string(property.Income));
    if (engine::Text* t = Price.Get()) t->SetText(std::to_string(shop.price));
    if (engine::Text* t = Period.Get()) t->SetText(property.Period);
    if (engine::Text* t = Description.Get()) t->SetText(shop.Description);
    if (engine::Text* t = NameProperty.Get()) t->SetText(shop.Name);
    if (engine::Image* i = ImageOfProperty.Get(); i && !shop.ItemIcon.empty()) i->SetSprite(shop.ItemIcon);
    CurrentProperty = markObject ? markObject->GetComponent<MarkForProperty>() : nullptr;
    if (engine::Image* i = PriceIcon.Get()) i->SetColor(shop.gemPrice ? kGemColour : kCoinColour);
    // Emptied because RefreshTimeStatus can return before it writes a time, which would leave the
    // previous property's countdown on show.
    if (engine::Text* t = Remaining.Get()) t->SetText("");
    _collectStatus = false;
    // Must be set before RefreshTimeStatus below, which finds the property through this ID.
    openItem_ = property.ID;
    Show(Panel, true);
    Show(PricePanel, !bought);
    Show(TeleportButton, bought);
    // Provisional for an owned property: RefreshTimeStatus hides the button again when the balance
    // is above 0 or the server time is not there yet.
    Show(CheckedButton, bought);
    RefreshTimeStatus();
}

void InteractivePanelContainer::Update() {
    if (IsOpen() && Remaining && Remaining->gameObject().ActiveInHierarchy()) RefreshTimeStatus();
}

// Integer division drops the part of a second, and the numbers are not padded. For example, 93784
// seconds are 1 day, 2 hours, 3 minutes and 4 seconds: 26 % 24 = 2, 1563 % 60 = 3 and 93784 % 60 =
// 4 give "2:3:4".
std::string InteractivePanelContainer::RemainingText(int64_t balanceTicks) {
    const int64_t seconds = balanceTicks / engine::DateTime::TicksPerSecond;
    return std::to_string(seconds / 3600 % 24) + ":" + std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60);
}

// Without the managers or a player the answer is no, while a missing animation controller or
// faction manager merely skips its own check. RefreshTimeStatus uses the result to grey out the
// button, and Teleport asks again at the tap.
bool InteractivePanelContainer::TeleportAllowed() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    PlayerManager* players = PlayerManager::Instance();
    if (!interactions || !players || !players->Player) return false;
    const ::Player& body = *players->Player;
    if (!body.gameObject().ActiveInHierarchy() || body.IsFlying()) return false;
    if (const ::AnimationController* anim = players->AnimationController.Get(); anim && !anim->AnimOnGround) return false;
    if (interactions->inVehicle || players->IsGettingInOrOut()) return false;
    if (FactionsManager::IsInitialized()) {
        const float police = FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police);
        // Halving and truncating blocks the teleport from a magnitude of 2 on: 1.9 gives 0.95, cut
        // to 0, while 2 gives 1. The sign plays no part.
        if (std::trunc(std::fabs(police) / 2) > 0) return false;
    }
    return true;
}

// Without a server time it shows the waiting panel and stops; otherwise it stores a missing start,
// then updates the countdown and the buttons. The start has to be stored before GetBalance is
// asked, so that the balance can already count from it.
void InteractivePanelContainer::RefreshTimeStatus() {
    GameItemProperty* property = OpenProperty();
    DateMaster* clock = dateMaster_.Get();
    if (!property || !clock) return;
    const std::string& name = property->ShopVariables.Name;
    if (!clock->DateTimeNow) {
        if (clock->ServerUnreachable) DateMaster::TellNoServer();
        Show(WaitingPanel, true);
        Show(CheckedButton, false);  // nothing to collect that the server time cannot show
        if (engine::Text* t = WaitingText.Get()) t->SetText(clock->ServerUnreachable ? kNoServerText : kWaitingText);
        return;
    }
    Show(WaitingPanel, false);
    // A purchase whose start never got stored gets it now, from the server-derived time.
    if (ShopManager::BoughtAlredy(property) && !DataMaster::StoredStart(name))
        if (DataMaster* data = dataMaster_.Get()) data->SavePurchaseTime(name);
    const std::optional<int64_t> balance = clock->GetBalance(name, property->Period);
    if (!balance) return;
    if (engine::Text* t = Remaining.Get()) t->SetText(RemainingText(*balance));
    if (*balance == 0) {
        // After a collection the balance may still read 0 for a moment; _collectStatus keeps the
        // button hidden until a running period has been seen.
        Show(CheckedButton, !_collectStatus);
    } else {
        Show(CheckedButton, false);
        // A balance other than 0 shows that the new period is running, so the next time it reaches
        // 0 the income may be collected again.
        _collectStatus = false;
    }
    if (engine::Button* b = TeleportButton.Get()) b->SetInteractable(TeleportAllowed());
}

// Buy and SetMoney call this first and stop on true, because SetDefaultValue has then cleared the
// open property they would work on.
bool InteractivePanelContainer::CheckInternet() {
    MarkForProperty* mark = CurrentProperty.Get();
    if (!IsOpen() || !mark || !mark->ShowsNoInternet()) return false;
    SetDefaultValue();
    return true;
}

// Checks everything that can refuse the purchase before the shop is called, then confirms the
// result by asking BoughtAlredy again. Only after that is the start time stored, and a failure
// there rolls the purchase back.
void InteractivePanelContainer::Buy() {
    if (CheckInternet()) return;
    GameItemProperty* property = OpenProperty();
    DateMaster* clock = dateMaster_.Get();
    DataMaster* data = dataMaster_.Get();
    ShopManager* shop = ShopManager::Instance();
    if (!property || !data || !shop || ShopManager::BoughtAlredy(property)) return;
    // The period starts at the server time of the purchase: without one nothing is charged.
    if (!clock || !clock->DateTimeNow) {
        if (clock) clock->GetTimeNow();  // once more; the panel's waiting line says why
        return;
    }
    if (!ShopManager::EnoughMoneyToBuyItem(property)) {
        Show(DontHaveMoneyPanel, true);
        return;
    }
    const bool gems = property->ShopVariables.gemPrice;
    // Remembered so that a refund can be worked out from what was really taken, not from the
    // listed price.
    const int32_t before = gems ? PlayerInfoManager::Gems() : PlayerInfoManager::Money();
    shop->Buy(property);
    if (!ShopManager::BoughtAlredy(property)) return;  // refused by the shop: nothing was charged
    if (!data->SavePurchaseTime(property->ShopVariables.Name)) {
        // No start, no income ever: the purchase is undone and the price handed back.
        ShopManager::DeleteFromBI(property->ID, gems);
        ShopManager::SaveBI();
        // Measured after the deletion, so a change of the balance made on the way is counted too.
        // With 500 before and 200 now, paid is 300 and the balance returns to 500.
        const int32_t paid = before - (gems ? PlayerInfoManager::Gems() : PlayerInfoManager::Money());
        if (gems) PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + paid);
        else PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + paid);
        engine::Log::Error("InteractivePanelContainer: the start of '" + property->ShopVariables.Name + "' could not be stored; refunded");
        return;
    }
    Show(PricePanel, false);
    Show(TeleportButton, true);
    // Starts the countdown display at once from the start time just stored.
    RefreshTimeStatus();
}

void InteractivePanelContainer::SetMoney() {
    if (CheckInternet()) return;
    GameItemProperty* property = OpenProperty();
    DateMaster* clock = dateMaster_.Get();
    DataMaster* data = dataMaster_.Get();
    if (!property || !clock || !data || _collectStatus || !ShopManager::BoughtAlredy(property)) return;
    const std::string& name = property->ShopVariables.Name;
    // Paid only for a period the server-derived time shows as over, and the next one starts
    // before the payment: a second tap, a reopened panel or a lost answer cannot pay it twice.
    const std::optional<int64_t> balance = clock->GetBalance(name, property->Period);
    // An empty balance means the time left is unknown and is treated like an unfinished period:
    // nothing is paid.
    if (!balance || *balance > 0) return;
    if (!data->SavePurchaseTime(name)) return;
    // Set before the payment, so a further call for this open property stops at the check above.
    _collectStatus = true;
    Show(CheckedButton, false);
    if (property->ShopVariables.gemPrice) PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + property->Income);
    else PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + property->Income);
    Feed("+" + std::to_string(property->Income) + (property->ShopVariables.gemPrice ? " gems from " : " money from ") + name);
}

// TeleportState is raised only if the move was accepted; a refused one leaves the flag as it was.
void InteractivePanelContainer::Teleport() {
    MarkForProperty* mark = CurrentProperty.Get();
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (!mark || !interactions || !TeleportAllowed()) return;
    if (interactions->TeleportPlayerToPosition(mark->transform())) TeleportState = true;
}

// Clears the mark and the ID along with hiding the panel; from here IsOpen is false and Update
// stops refreshing.
void InteractivePanelContainer::SetDefaultValue() {
    Show(Panel, false);
    Show(DontHaveMoneyPanel, false);
    CurrentProperty = nullptr;
    openItem_ = 0;
}

// Forgets the open property without hiding the panel, unlike SetDefaultValue. It does nothing when
// this object is inactive or no property is open.
void InteractivePanelContainer::CheckSetTrigger() {
    if (gameObject().ActiveInHierarchy() && IsOpen()) {
        CurrentProperty = nullptr;
        openItem_ = 0;
    }
}
