/*
 * Offers the player help in return for a rewarded video. OfferAssistance checks the waiting time
 * and the video, then asks in the yes/no dialog; SelectionChoosed takes the answer and starts the
 * video; CallbackResolver applies the help once the reward arrives. phase_ goes from Idle to
 * Asking to Watching and lets one offer run at a time, and Answer ends an offer by returning to
 * Idle and calling the caller back.
 */
#include "missions/HelpfullAdsManager.h"

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/PlayerInfoManager.h"
#include "missions/QwestTimerManager.h"
#include "ui/AdsUtility.h"
#include "ui/Dialogs.h"
#include "ui/InGameLogManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"

namespace {

Player* CurrentPlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

void HudMessage(MessageType type, const std::string& text) {
    if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(type, text);
}

}  // namespace

void HealingAds::HelpAccepted() {
    Player* player = CurrentPlayer();
    if (!player) return;
    // Negative health would use up part of the healing: with 50 to add, -20 would end at 30, while
    // starting from 1 gives 51.
    if (player->Health.Current < 0) player->Health.Current = 1;
    player->AddHealth(player->Health.Max * HealProcent);
    // HealProcent is a fraction, so 0.5 is shown as 50%.
    HudMessage(MessageType::HealthPack, std::to_string(static_cast<int>(HealProcent * 100)) + "% ");
}

void TimeAds::HelpAccepted() {
    if (QwestTimerManager* timer = QwestTimerManager::Instance()) timer->AddAdditionalTimeOfProcentMaxTime(ProcentTime);
}

void SecondBreathAds::HelpAccepted() {
    if (StatsManager* stats = StatsManager::Instance()) stats->stamina.Change(stats->stamina.Max * RecoveryProcent);
}

void RepairAds::HelpAccepted() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // The last vehicle is repaired whether or not the player is still in it.
    DrivableVehicle* vehicle = interactions ? interactions->LastDrivableVehicle.Get() : nullptr;
    if (VehicleStatus* status = vehicle ? vehicle->GetVehicleStatus() : nullptr) status->Repair(status->Health.Max * RepairProcent);
}

void MoneyAds::HelpAccepted() {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (!info) return;
    // Here AddedMoney is an amount of gems, and no HUD message follows.
    if (ByGems) {
        info->ChangeInfoValue(PlayerInfoType::Gems, AddedMoney, false);
        return;
    }
    info->ChangeInfoValue(PlayerInfoType::Money, AddedMoney, false);
    HudMessage(MessageType::Money, std::to_string(AddedMoney));
}

void AmmoAds::HelpAccepted() {
    if (Player* player = CurrentPlayer()) player->AddAmmoForCurrentWeapon();
}

HelpfullAdsManager* HelpfullAdsManager::Get() {
    HelpfullAdsManager* manager = Instance();
    if (!manager) engine::Log::Error("HelpfullAdsManager is not initialized");
    return manager;
}

void HelpfullAdsManager::Awake() {
    RegisterInstance();
    helps.clear();
    for (HelpfulAds* help : gameObject().GetComponentsInChildren<HelpfulAds>(true)) helps.emplace_back(help);
    // Set back by a full waiting time so the first offer need not wait: created at 10 with a
    // length of 60, this is -50, and IsReady passes the time check just after 10.
    lastHelpTime = engine::Time::GameTime() - HelpTimerLength;
}

bool HelpfullAdsManager::IsReady() const {
    if (engine::Time::GameTime() <= lastHelpTime + HelpTimerLength) return false;
    return AdsUtility::isRewardedVideoAvailable(Placeholders::Reward, true) || AdsUtility::isRVInterAvailable();
}

HelpfulAds* HelpfullAdsManager::GetAdsByType(HelpfullAdsType type) const {
    // The first help of the kind wins if the scene holds several.
    for (const engine::Ref<HelpfulAds>& help : helps)
        if (help && help->HelpType() == type) return help.Get();
    return nullptr;
}

// When no offer can be made, the callback gets false before this returns. Otherwise it is kept
// until the dialog or the video ends.
void HelpfullAdsManager::OfferAssistance(HelpfullAdsType type, Callback callback) {
    // An offer whose question was taken off the dialog by another question is over.
    if (phase_ == Phase::Asking && !DialogShown()) Answer(false);
    // One offer at a time: a second one would take the first caller's answer away.
    if (phase_ != Phase::Idle || !IsReady()) {
        if (callback) callback(false);
        return;
    }
    HelpfulAds* help = GetAdsByType(type);
    if (!help) {
        // A scene set up without this kind: the caller is answered rather than left waiting.
        engine::Log::Error("HelpfullAds for " + std::string(HelpfullAdsTypeName(type)) + " type not found!");
        if (callback) callback(false);
        return;
    }
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) {
        engine::Log::Error("HelpfullAdsManager: no yes/no dialog to offer the help in");
        if (callback) callback(false);
        return;
    }
    // The offer is recorded before the dialog opens, so a button callback finds its help, callback
    // and phase in place.
    lastHelpfulAds_ = engine::Ref<HelpfulAds>(help);
    lastCallback_ = std::move(callback);
    phase_ = Phase::Asking;
    engine::Ref<HelpfullAdsManager> self(this);
    dialog->DisplayOffer(
        nullptr, help->Message, [self] { if (self) self->SelectionChoosed(true); }, true,
        [self] { if (self) self->SelectionChoosed(false); }, false);
}

bool HelpfullAdsManager::DialogShown() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    engine::GameObject* content = dialog ? dialog->Content.Get() : nullptr;
    return content && content->ActiveSelf();
}

void HelpfullAdsManager::SelectionChoosed(bool accepted) {
    // The waiting time starts again on a refusal too, not only after a video.
    lastHelpTime = engine::Time::GameTime();
    if (!accepted) {
        Answer(false);
        return;
    }
    // Leaving Asking matters: the check for a lost question in OfferAssistance would otherwise end
    // this offer once the dialog has closed.
    phase_ = Phase::Watching;
    engine::Ref<HelpfullAdsManager> self(this);
    // A video that cannot be shown answers false: a caller such as the death screen waits for it.
    AdsUtility::showRewardedVideoAds(
        Placeholders::Reward, "Rewarded Ads", [self] { if (self) self->CallbackResolver(); },
        [self] { if (self) self->Answer(false); });
}

void HelpfullAdsManager::CallbackResolver() {
    // The help is applied first, so the caller finds its effect in place when it is told true.
    if (HelpfulAds* help = lastHelpfulAds_.Get()) help->HelpAccepted();
    Answer(true);
}

void HelpfullAdsManager::Answer(bool helped) {
    phase_ = Phase::Idle;
    // The callback is moved out before it is called, so a second Answer does not call it again,
    // and a new offer made from inside it is not overwritten.
    if (auto callback = std::exchange(lastCallback_, Callback{})) callback(helped);
}
