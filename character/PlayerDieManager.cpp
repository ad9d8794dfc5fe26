/*
 * Runs the sequence that follows a death, as one coroutine paced by frames and timed waits.
 * OnPlayerDie records the cause and starts it; it then darkens the screen, respawns the player
 * behind it, types and erases a message, settles the price, lightens the screen and reports the
 * death. The respawn place and price are chosen first and kept in currentRessurectInfo, which the
 * respawn and the payment then read and clear. Two flags carry the state: deadEventTriggered
 * blocks a second death until the price step is over, and running_ stays set until the report.
 */
#include "character/PlayerDieManager.h"

#include <algorithm>

#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "common/IEvent.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/PlayerInfoManager.h"
#include "framework/SectorManager.h"
#include "ui/InGameLogManager.h"
#include "ui/MenuPanelManager.h"


Player* PlayerDieManager::player() const {
    PlayerManager* pm = PlayerManager::Instance();
    return pm ? pm->Player.Get() : nullptr;
}

void PlayerDieManager::Awake() { RegisterInstance(); }
void PlayerDieManager::OnDestroy() { UnregisterInstance(); }

void PlayerDieManager::OnDisable() {
    // The routine stops with the component: never leave the screen dark or a sequence marked as
    // running that nothing will finish.
    if (!running_ && !deadEventTriggered) return;
    // Stopped before the respawn: the player must not stay dead with nothing to bring him back.
    if (!respawned_ && !IsDestroying()) {
        // The place has to be chosen before the respawn, which reads it. The price is set here
        // too, but this path does not charge it.
        ChangeRessurectInfo();
        RessurectPlayer();
    }
    running_ = false;
    deadEventTriggered = false;
    ResetPanel();
    if (Links.MenuManager && rememberedPanel_) Links.MenuManager->OpenPanel(rememberedPanel_.Get());
    rememberedPanel_ = {};
}

engine::GameObject* PlayerDieManager::GetSpecificRagdoll(DamageType lastDamageType) const {
    // The first entry with a matching type wins, so a later duplicate has no effect. Null means
    // that no entry matches or that the matching one holds no ragdoll.
    for (const auto& changer : RagdolChangers)
        if (changer.LastHitDamageType == lastDamageType) return changer.ChangedRagdoll.Get();
    return nullptr;
}

float PlayerDieManager::ScreenAlpha() const { return Links.BlackScreen ? Links.BlackScreen->GetColor().a : 0.0f; }

void PlayerDieManager::SetScreenAlpha(float alpha) {
    if (Links.BlackScreen) Links.BlackScreen->SetColor(engine::Color(0, 0, 0, alpha));
}

void PlayerDieManager::ResetPanel() {
    SetScreenAlpha(0);
    if (Links.DeadMessageText) Links.DeadMessageText->SetText("");
}

void PlayerDieManager::OnPlayerDie() {
    if (deadEventTriggered) return;
    deadEventTriggered = true;
    if (Player* p = player()) {
        // The cause is copied now because the respawn point is chosen many frames later and the
        // report is made later still.
        causeType_ = p->LastDamageType;
        HitEntity* owner = p->LastHitOwner.Get();
        causePolice_ = owner && owner->Faction == Faction::Police;
    }
    ResetPanel();
    PlayerDiedEvent.Raise(engine::Time::GameTime());
    if (IPlayerInteractions* pim = Services::Current().interactions.Get()) pim->SwitchInOutVehicleButtons(false, false, false);
    if (IFactionRelations* factions = Services::Current().factions.Get()) factions->ChangePlayerRelations(Faction::Police, Relations::Neutral);
    if (IFriendlyFactions* friends = Services::Current().friendlyFactions.Get())
        friends->ChangeFriendlyFactionsRelation(Faction::Police, Relations::Neutral);
    // A death while the last sequence still lightens the screen: that one stops here and this one
    // takes the same screen over (keeping the panel the first one remembered).
    if (running_) {
        // The old coroutine must stop before a new one starts, or both would write the screen
        // alpha and the message text. The current panel is not read again here, since it may be
        // the dead panel.
        StopCoroutine(routine_);
        running_ = false;
    } else {
        rememberedPanel_ = Links.MenuManager ? engine::Ref<engine::Animator>(Links.MenuManager->GetCurrentPanel()) : engine::Ref<engine::Animator>();
    }
    running_ = true;
    respawned_ = false;
    routine_ = StartCoroutine(OnPlayerDieCoroutine());
}

engine::Routine PlayerDieManager::OnPlayerDieCoroutine() {
    if (Links.MenuManager && Links.DeadPanel) Links.MenuManager->OpenPanel(Links.DeadPanel.Get());
    // The alpha rises once per frame: with a step of 0.1 and a level of 1 that takes about ten
    // frames. The image is tested as well because ScreenAlpha returns 0 without one, and the loop
    // would never end.
    while (ScreenAlpha() < BlackScreenLevel && Links.BlackScreen) {
        SetScreenAlpha(std::min(ScreenAlpha() + FadeSpeed, BlackScreenLevel));
        co_await engine::NextFrame{};
    }
    // Behind the dark screen the sectors around the player are streamed again, so the props he
    // moved stand where they belong when it lightens.
    if (SectorManager::IsInitialized()) SectorManager::Instance().PlayerDieEvent();
    ChangeRessurectInfo();
    RessurectPlayer();
    // From here on OnDisable no longer respawns the player and just cleans up the screen and the
    // panel.
    respawned_ = true;
    for (char c : DeadMessage) {
        if (Links.DeadMessageText) Links.DeadMessageText->SetText(Links.DeadMessageText->GetText() + c);
        // Real time keeps the typing going whatever the time scale. Six letters at 0.2 seconds
        // take about 1.2 seconds, and erasing them at half the delay about 0.6.
        co_await engine::WaitForSecondsRealtime{TextTypingDelay};
    }
    co_await engine::WaitForSecondsRealtime{WaitingTime};
    size_t n = Links.DeadMessageText ? Links.DeadMessageText->GetText().size() : 0;
    while (n > 0) {
        if (Links.DeadMessageText) Links.DeadMessageText->SetText(Links.DeadMessageText->GetText().substr(0, n - 1));
        co_await engine::WaitForSecondsRealtime{TextTypingDelay * 0.5f};
        --n;
    }
    const int32_t cost = currentRessurectInfo.RessurectCost;
    const bool canPay = PlayerInfoManager::Instance() != nullptr;
    // The free respawn is offered from half the price upwards: at a cost of 500, a balance of 250
    // gets the offer, while 249 is charged straight away. The instance test comes before the
    // balance is read.
    if (cost < 1 || !canPay || PlayerInfoManager::Money() < cost / 2) {
        PayRessurectCost(false);
    } else {
        // The answer may arrive after this component is gone, so the callback holds a reference
        // and tests it instead of capturing the bare pointer.
        engine::Ref<PlayerDieManager> self(this);
        auto pay = [self](bool answer) {
            if (self) self->PayRessurectCost(answer);
        };
        if (IAssistanceOffer* offer = Services::Current().assistance.Get()) {
            offer->OfferAssistance(HelpfullAdsType::Ressurect, pay);
        } else {
            pay(false);
        }
    }
    // Cleared before the screen lightens, so that a new death during the fade or the final delay
    // is accepted and takes over the sequence.
    deadEventTriggered = false;
    while (ScreenAlpha() > 0 && Links.BlackScreen) {
        SetScreenAlpha(std::max(ScreenAlpha() - 2 * FadeSpeed, 0.0f));
        co_await engine::NextFrame{};
    }
    if (Links.MenuManager && rememberedPanel_) Links.MenuManager->OpenPanel(rememberedPanel_.Get());
    rememberedPanel_ = {};
    Player::ShowCharacterSubPanel(0);
    co_await engine::WaitForSeconds{DeadEventDelay};
    OnPlayerDieEvent.Raise();
    // The type is read before dieInCar is cleared, because that flag overrides the recorded cause.
    // The state is reset before the sink is called, so the sink sees a finished sequence.
    const DethType type = ReportedDeathType();
    dieInCar = false;
    running_ = false;
    if (IEvent* sink = Services::GameEvents()) sink->PlayerDeadEvent(type);
}

DethType PlayerDieManager::ReportedDeathType() const {
    if (dieInCar) return DethType::CarAccident;
    switch (causeType_) {
        case DamageType::Water: return DethType::Drowing;
        case DamageType::Explosion: return DethType::Explosion;
        case DamageType::Collision: return DethType::Falling;
        case DamageType::Bullet: return DethType::Shooting;
        default: return DethType::None;
    }
}

// Picks the respawn point and the price from the recorded cause. Drowning goes to the nearest port
// even when the police were involved, a death by the police goes to their point at their price,
// and the rest go to the hospital. The weapon is marked as lost in the first two cases, if
// LostWeaponAfterDead is set.
void PlayerDieManager::ChangeRessurectInfo() {
    RessurectInfo& info = currentRessurectInfo;
    info.RessurectCost = HospitalRessurectCost;
    Player* p = player();
    const engine::Vector3 at = p ? p->transform().Position() : engine::Vector3::Zero();
    engine::Transform* nearestPort = nullptr;
    // The comparison is strict, so of two equally distant ports the earlier one in the list is
    // kept. Empty entries are skipped.
    for (const auto& port : Ports)
        if (port && (!nearestPort || engine::Vector3::Distance(at, port->Position()) < engine::Vector3::Distance(at, nearestPort->Position())))
            nearestPort = port.Get();
    if (causeType_ == DamageType::Water && nearestPort) {
        if (LostWeaponAfterDead) info.WeaponLost = true;
        info.RessurectTransform = engine::Ref<engine::Transform>(nearestPort);
    } else if (causeType_ != DamageType::Water && causePolice_) {
        if (LostWeaponAfterDead) info.WeaponLost = true;
        info.RessurectTransform = PoliceRessurectPoint;
        info.RessurectCost = PoliceRessurectCost;
    } else {
        // Drowned with no port: the hospital.
        info.RessurectTransform = HospitalRessurectPoint;
    }
}

void PlayerDieManager::RessurectPlayer() {
    Player* p = player();
    if (!p) return;
    p->Resurrect(true);
    RessurectInfo& info = currentRessurectInfo;
    // The mark is cleared once used, so it cannot cost the player a weapon at a later hospital
    // respawn.
    if (info.WeaponLost) {
        p->LostCurrentWeapon();
        info.WeaponLost = false;
    }
    if (!info.RessurectTransform) {
        engine::Log::Error("Variable RessurectTransform is not assigned.");
        info.RessurectTransform = HospitalRessurectPoint;
    }
    if (engine::Transform* where = info.RessurectTransform.Get()) {
        // The previous position is set to the destination along with the move, so the jump across
        // the map does not remain as a distance travelled. The velocity is zeroed so that the
        // motion from before the death does not carry on.
        if (p->dontGoThroughThings) p->dontGoThroughThings->SetPrevPostion(where->Position());
        p->transform().SetPosition(where->Position());
        p->transform().SetRotation(where->Rotation());
        if (p->rigidbody) p->rigidbody->SetVelocity(engine::Vector3::Zero());
    }
    // Without any respawn point the player stays where he is (logged above).
    info.RessurectTransform = {};
    PlayerResurrectEvent.Raise(engine::Time::GameTime());
}

// A true answer means the respawn is free; false charges the price. The balance stops at zero: 300
// against a cost of 500 gives -200, stored as 0. The cost is a reference into
// currentRessurectInfo, so zeroing it at the end makes a repeated call charge nothing.
void PlayerDieManager::PayRessurectCost(bool answer) {
    int32_t& cost = currentRessurectInfo.RessurectCost;
    if (!answer && cost != 0 && PlayerInfoManager::Instance()) {
        // In 64 bits: a cost near the limits must not wrap the balance.
        const int64_t left = static_cast<int64_t>(PlayerInfoManager::Money()) - cost;
        PlayerInfoManager::SetMoney(static_cast<int32_t>(std::max<int64_t>(0, left)));
        if (InGameLogManager::IsInitialized())
            InGameLogManager::Instance().RegisterNewMessage(MessageType::NegativeMoney, "-" + std::to_string(cost));
    }
    cost = 0;
}
