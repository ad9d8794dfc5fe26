/*
 * Connects the game's managers to the interfaces in the table of services, so that code which
 * knows only an interface can reach the manager behind it. The adapters below have no fields: they
 * look their owner up again at the time of a call, so a manager may appear or go after the table
 * is filled. When the owner is absent, a call usually does nothing or gives a neutral answer such
 * as false or null. JoinServices puts an adapter into each slot that is still empty and hands
 * further slots to the join functions for items, player models, quests, achievements and the
 * framework.
 */
#include "content/ServicesJoin.h"

#include <memory>
#include <string>

#include "camera/CameraCollision.h"
#include "camera/CameraManager.h"
#include "character/PlayerManager.h"
#include "city/FactionsManager.h"
#include "city/Metro.h"
#include "common/Debug.h"
#include "common/IEvent.h"
#include "common/Services.h"
#include "content/Achievements.h"
#include "content/CombatPickups.h"
#include "content/FrameworkHooks.h"
#include "content/ItemsSetup.h"
#include "content/PlayerModelsJoin.h"
#include "content/ProgressPanels.h"
#include "engine/core/Resources.h"
#include "framework/GameItems.h"
#include "engine/core/Log.h"
#include "framework/ItemsManager.h"
#include "missions/QuestServices.h"
#include "missions/GameEventManager.h"
#include "missions/InteractivePanelContainer.h"
#include "missions/MobileMissions.h"
#include "services/AdTypes.h"
#include "services/Quillora.h"
#include "missions/HelpfullAdsManager.h"
#include "ui/InGameLogManager.h"
#include "ui/MiniMap.h"
#include "ui/ShopManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "weapons/RangedWeapon.h"
#include "weapons/TargetManager.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponDialogPanel.h"

namespace content {

// Left open on purpose: each waits for the class named beside it.
const OpenService kOpenServices[] = {
    {"screenCapture", "the game window's screen capture (the window has no PNG writer yet)"},
};
// The count has to be taken here, where the array's bound is known: the header declares the array
// without a size, so std::size would not compile for code that sees only the header. With the
// single entry above it is 1, and a new entry changes it without another edit.
const int kOpenServiceCount = static_cast<int>(std::size(kOpenServices));

namespace {

// Passes a kill on to the mobile missions. With no handler present the kill is dropped, not kept
// for a handler that appears later.
class KillMissions final : public IKillMissions {
public:
    void EnemyKilled(engine::GameObject& enemy) override {
        if (MobileMissionHandler* missions = MobileMissionHandler::Instance()) missions->EnemyKilled(enemy);
    }
};

class MetroState final : public IMetroState {
public:
    // InstanceExists is asked first, so Instance is not reached while there is no metro manager;
    // the player then counts as outside the metro.
    bool PlayerInMetro() const override { return MetroManager::InstanceExists() && MetroManager::Instance().InMetro; }
};

// The property panel's teleport flag, which the black screen covers and then clears.
class PropertyTeleport final : public IPropertyTeleport {
public:
    bool TeleportState() const override { return InteractivePanelContainer::TeleportState; }
    void ClearTeleportState() override { InteractivePanelContainer::TeleportState = false; }
};

class MetroMap final : public IMetroMap {
public:
    void ChangeMapSize(bool fullScreen) override {
        // A request made while there is no minimap is dropped, so a map created afterwards does
        // not learn the size from here.
        if (MiniMap* map = MiniMap::Instance()) map->ChangeMapSize(fullScreen);
    }
};

class GameEventHub final : public IGameEventHub {
public:
    // The pointer is borrowed from the manager's Event holder, so ask again at each use and do not
    // delete it. Null means either that the manager is not initialised or that it holds no event.
    IEvent* Events() const override {
        return GameEventManager::IsInitialized() ? GameEventManager::Instance().Event.get() : nullptr;
    }
    bool MassacreTaskActive() const override {
        return GameEventManager::IsInitialized() && GameEventManager::Instance().MassacreTaskActive;
    }
};

// Without the factions manager every faction is neutral to others and friendly to itself.
class FactionRelations final : public IFactionRelations {
public:
    Relations GetRelations(Faction entity, Faction target) const override {
        if (FactionsManager::IsInitialized()) return FactionsManager::Instance().GetRelations(entity, target);
        // The test for NoneFaction must come before the equality test: NoneFaction against itself
        // is Neutral here, while another faction against itself is Friendly. Swapping the two
        // lines would make entities without a faction friends of each other.
        if (entity == Faction::NoneFaction || target == Faction::NoneFaction) return Relations::Neutral;
        return entity == target ? Relations::Friendly : Relations::Neutral;
    }
    // Without the manager the change is lost, and GetRelations goes on answering by its fallback
    // rule.
    void ChangePlayerRelations(Faction faction, Relations relation) override {
        if (FactionsManager::IsInitialized()) FactionsManager::Instance().ChangePlayerRelations(faction, relation);
    }
};

class FriendlyFactions final : public IFriendlyFactions {
public:
    void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relation) override {
        if (FactionsManager::IsInitialized()) FactionsManager::Instance().ChangeFriendlyFactionsRelation(rootFaction, relation);
    }
};

// Forwards to the vehicle interaction manager, checking for it in each method. PlayerPosition is
// the exception: the quest services answer it, so getting a position does not tell whether the
// manager exists. Callers that need to know ask Present.
class Interactions final : public IPlayerInteractions {
public:
    bool Present() const override { return PlayerInteractionsManager::Instance() != nullptr; }
    engine::Vector3 PlayerPosition() const override { return QuestServices::PlayerPosition(); }
    HitEntity* Player() const override {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return pim ? pim->Player.Get() : nullptr;
    }
    // The player and the transformer flag are written together so that they describe the same
    // body: passing false clears a flag left by an earlier transformer. Without the manager
    // neither is stored, and Player keeps returning null.
    void SetPlayer(HitEntity* player, bool transformer) override {
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) {
            pim->Player = engine::Ref<HitEntity>(player);
            pim->PlayerIsTransformer = transformer;
        }
    }
    // False covers two cases, a player on foot and no manager at all.
    bool InVehicle() const override {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return pim && pim->inVehicle;
    }
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait) override {
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->SwitchInOutVehicleButtons(vehicleIn, vehicleOut, wait);
    }
    void InstantExitVehicle(bool asTransformer) override {
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->InstantExitVehicle(asTransformer);
    }
    void DieInCar() override {
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->DieInCar();
    }
    void InstantEnterVehicle(IDrivable& vehicle, bool asTransformer) override {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        // The manager takes a DrivableVehicle while callers hold only the interface, so the cast
        // decides. Another implementation of IDrivable casts to null, and the request is then
        // dropped without a message. LastVehicle goes the other way, from class to interface, and
        // needs no cast.
        if (auto* drivable = dynamic_cast<DrivableVehicle*>(&vehicle); pim && drivable) pim->InstantEnterVehicle(drivable, asTransformer);
    }
    IDrivable* LastVehicle() const override {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return pim ? pim->LastDrivableVehicle.Get() : nullptr;
    }
    // A missing manager reads as not able, so a caller that asks this before
    // InteractionWithVehicle needs no check of its own.
    bool IsAbleToInteractWithVehicle() override {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return pim && pim->IsAbleToInteractWithVehicle();
    }
    void InteractionWithVehicle() override {
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->InteractionWithVehicle();
    }
};

class PickupDrops final : public IPickupDrops {
public:
    void DropPickupAt(PickupKind kind, const engine::Vector3& position, HitEntity& from) override {
        // The content:: qualifier is needed: inside the class the plain name finds this method
        // first, and the call would recurse into itself instead of reaching the free function. The
        // same holds for DropBulletsAt below.
        content::DropPickupAt(kind, position, from);
    }
    void DropBulletsAt(AmmoTypes type, const engine::Vector3& position) override { content::DropBulletsAt(type, position); }
};

class AimTarget final : public IAimTarget {
public:
    engine::Vector3 RopeAimPosition() const override {
        TargetManager* tm = TargetManager::Instance();
        return tm ? tm->RopeAimPosition() : engine::Vector3::Zero();
    }
    void FollowAutoAim(bool firing) override {
        TargetManager* tm = TargetManager::Instance();
        // With auto-aim off the two crosshair flags keep the values they had; they are neither set
        // nor cleared here.
        if (!tm || !tm->UseAutoAim()) return;
        // The crosshair moves only while a target is held and the player is not firing, and its
        // colour follows the same condition. With a target and firing false both flags become
        // true; once firing is true both become false, even if the target remains.
        tm->MoveCrosshair = !firing && tm->AutoAimTarget();
        tm->ColorCrosshair = tm->MoveCrosshair;
    }
    void SetCrosshairHidden(bool hidden) override {
        if (TargetManager* tm = TargetManager::Instance()) tm->HideCrosshair = hidden;
    }
    uint32_t ShootingLayerMask() const override {
        const TargetManager* tm = TargetManager::Instance();
        // Without a manager the mask has its 32 bits set, so a ray filtered by it skips no layer.
        // A mask of zero would make it skip them all.
        return tm ? tm->ShootingLayerMask : 0xFFFFFFFFu;
    }
};

class CameraView final : public ICameraView {
public:
    engine::Camera* ViewCamera() const override {
        CameraManager* rig = CameraManager::Instance();
        // Null is a normal answer while there is no camera rig, so callers have to test the result
        // before using it.
        return rig ? rig->UnityCamera.Get() : nullptr;
    }
    // Without the rig's collision the default classes apply.
    bool StopsView(const engine::Collider& collider) const override {
        const CameraCollision* collision = CameraCollision::Instance();
        const auto kind = collision ? collision->GetCollisionClass(collider) : ViewCollision::GetCollisionClass(collider, "", "");
        // Only the class Collision blocks the view; a collider of any other class lets it pass.
        // The comparison is the same whether the class came from the rig or from the defaults.
        return kind == ViewCollision::CollisionClass::Collision;
    }
};

class VehicleButtons final : public IVehicleButtons {
public:
    // The three groups are set in one call, each by its own flag, so a group that should stay
    // visible must be passed as true again. For example (true, false, false) shows carButtons and
    // hides carMobile and bikeButtons.
    void ShowVehicleButtons(bool carButtons, bool carMobile, bool bikeButtons) override {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        if (!interactions) return;
        camera::Debug::SetActive(interactions->carButtons.Get(), carButtons);
        camera::Debug::SetActive(interactions->carMobile.Get(), carMobile);
        camera::Debug::SetActive(interactions->bikeButtons.Get(), bikeButtons);
    }
};

// The player manager's sight lines; without a manager the target counts as seen, as the game
// does without the test.
class PlayerSight final : public IPlayerSight {
public:
    bool OnPlayerSignline(const engine::Transform& target) const override {
        const PlayerManager* manager = PlayerManager::Instance();
        return !manager || manager->OnPlayerSignline(target);
    }
    bool OnPlayerSignline(const HitEntity& target, float maxDistance) const override {
        const PlayerManager* manager = PlayerManager::Instance();
        // The or stops at a null manager, which is what makes the call on its right side valid.
        // The distance limit therefore plays no part when there is no manager.
        return !manager || manager->OnPlayerSignline(target, maxDistance);
    }
};

class PlayerWeapon final : public IPlayerWeaponState {
public:
    bool PlayerWeaponReloading() const override {
        const WeaponController* controller = WeaponController::PlayerController();
        // The cast gives null for a weapon that is not a RangedWeapon and also for no current
        // weapon, so both read as not reloading, just like a missing controller.
        const auto* ranged = controller ? dynamic_cast<const RangedWeapon*>(controller->CurrentWeapon()) : nullptr;
        return ranged && ranged->IsRecharging;
    }
};

class Assistance final : public IAssistanceOffer {
public:
    // The answer is moved into the manager, which then has charge of calling it. Without a manager
    // it is called here with false before the method returns, so the asker is not left waiting; it
    // must be ready for a reply inside its own call.
    void OfferAssistance(HelpfullAdsType type, std::function<void(bool)> answer) override {
        if (HelpfullAdsManager* manager = HelpfullAdsManager::Get()) {
            manager->OfferAssistance(type, std::move(answer));
        } else if (answer) {
            // The test on the branch above matters because calling an empty std::function throws.
            answer(false);
        }
    }
};

class Interstitials final : public IInterstitialAds {
public:
    // Without the facade the result is false and closed is not called. A caller that continues its
    // flow in closed therefore has to continue by itself when it gets false.
    bool ShowInterstitial(Placeholders placement, const std::string& subPlacement, std::function<void()> closed) override {
        Quillora* facade = Quillora::Instance();
        return facade && facade->ShowInterestitial(placement, subPlacement, std::move(closed));
    }
    // Without the facade this is false at once, and loadIfMissing has no effect because the call
    // that would use it is skipped.
    bool InterstitialAvailable(Placeholders placement, bool loadIfMissing) override {
        Quillora* facade = Quillora::Instance();
        return facade && facade->isInterestitialAvailable(placement, loadIfMissing);
    }
};

// The facade has no rewarded interstitial yet: none is ever ready, and asking for one fails at once.
class RewardedAds final : public IRewardedAds {
public:
    // Unlike ShowInterstitial this returns nothing, so failure is told through the callback:
    // without the facade, failed runs before the method returns and completed does not run. With
    // the facade both callbacks are moved into it, and must not be used here afterwards.
    void ShowRewarded(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                      std::function<void()> failed) override {
        Quillora* facade = Quillora::Instance();
        if (!facade) {
            if (failed) failed();
            return;
        }
        facade->showRewardedVideoAds(placement, subPlacement, std::move(completed), std::move(failed));
    }
    bool RewardedAvailable(Placeholders placement, bool loadIfMissing) override {
        Quillora* facade = Quillora::Instance();
        return facade && facade->isRewardedVideoAvailable(placement, loadIfMissing);
    }
    void ShowRewardedInterstitial(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                                  std::function<void()> failed) override {
        Quillora* facade = Quillora::Instance();
        if (!facade) {
            // An empty failed callback is allowed, hence the test before the call; the return
            // keeps the null facade from being used below.
            if (failed) failed();
            return;
        }
        facade->showRVInter(placement, subPlacement, std::move(completed), std::move(failed));
    }
    bool RewardedInterstitialAvailable() override {
        Quillora* facade = Quillora::Instance();
        return facade && facade->isRewardedInterestitialAvailble();
    }
};

// The screens' banner requests reach the facade's banner managers; each network's anchor names
// the same places, one enumeration apart.
BannerAnchor AnchorOf(SecondNetworkAnchor a) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new one. The return after the switch serves a value outside the listed cases and puts
    // the banner at the bottom.
    switch (a) {
        case SecondNetworkAnchor::Top: return BannerAnchor::Top;
        case SecondNetworkAnchor::Bottom: return BannerAnchor::Bottom;
        case SecondNetworkAnchor::TopLeft: return BannerAnchor::TopLeft;
        case SecondNetworkAnchor::TopRight: return BannerAnchor::TopRight;
        case SecondNetworkAnchor::BottomLeft: return BannerAnchor::BottomLeft;
        case SecondNetworkAnchor::BottomRight: return BannerAnchor::BottomRight;
        case SecondNetworkAnchor::Center: return BannerAnchor::Center;
    }
    return BannerAnchor::Bottom;
}
// The overload is picked by the type of the argument, so ShowBanner can translate both anchors by
// the same name. This enumeration also has CenterLeft and CenterRight, and its Centered becomes
// Center; its fallback is BottomCenter, where the other overload uses Bottom.
BannerAnchor AnchorOf(FirstNetworkAnchor a) {
    switch (a) {
        case FirstNetworkAnchor::TopLeft: return BannerAnchor::TopLeft;
        case FirstNetworkAnchor::TopCenter: return BannerAnchor::TopCenter;
        case FirstNetworkAnchor::TopRight: return BannerAnchor::TopRight;
        case FirstNetworkAnchor::Centered: return BannerAnchor::Center;
        case FirstNetworkAnchor::CenterLeft: return BannerAnchor::CenterLeft;
        case FirstNetworkAnchor::CenterRight: return BannerAnchor::CenterRight;
        case FirstNetworkAnchor::BottomLeft: return BannerAnchor::BottomLeft;
        case FirstNetworkAnchor::BottomCenter: return BannerAnchor::BottomCenter;
        case FirstNetworkAnchor::BottomRight: return BannerAnchor::BottomRight;
    }
    return BannerAnchor::BottomCenter;
}

class BannerAds final : public IBannerAds {
public:
    // Both anchors are passed on together, each translated by its own overload, since which
    // network fills the banner is not decided here. The size is fixed to Standard; ShowBigBanner
    // is the separate way to a larger one.
    void ShowBanner(Placeholders placement, const std::string& subPlacement, SecondNetworkAnchor second, FirstNetworkAnchor first,
                    bool collapsible) override {
        if (Quillora* facade = Quillora::Instance())
            facade->ShowBanner(placement, subPlacement, BannerSize::Standard, AnchorOf(second), AnchorOf(first), collapsible);
    }
    void HideBanner() override {
        if (Quillora* facade = Quillora::Instance()) facade->hideBanner();
    }
    void ShowBigBanner(Placeholders placement, const std::string& subPlacement, SecondNetworkAnchor second,
                       FirstNetworkAnchor first) override {
        if (Quillora* facade = Quillora::Instance()) facade->showBigBanner(placement, subPlacement, AnchorOf(second), AnchorOf(first));
    }
    void HideBigBanner() override {
        if (Quillora* facade = Quillora::Instance()) facade->hideBigBanner();
    }
};

// Buys an item by its id and reports back only on success: done runs once BoughtAlredy confirms
// the item. When the purchase does not go through, done is not called, so callers must not wait
// for it.
class Purchases final : public IItemPurchase {
public:
    void BuySlot(int itemId, std::function<void()> done) override {
        ShopManager* shop = ShopManager::Instance();
        GameItem* item = ItemsManager::Instance().GetItem(itemId);
        // The shop is required even when the weapon dialog below makes the purchase, since this
        // test comes before the dialog is looked up. An unknown id ends here too, which keeps a
        // null item out of both paths.
        if (!shop || !item) {
            engine::Log::Error("shop: the slot's item " + std::to_string(itemId) + " cannot be bought here");
            return;
        }
        // With a weapon dialog in the scene the purchase goes through it, so it redraws its slots.
        if (WeaponDialogPanel* dialog = WeaponDialogPanel::Instance()) {
            // The id and done are captured by value because the dialog may call back after BuySlot
            // has returned, when references to its parameters would no longer be valid.
            dialog->BuyWeaponSlot(item, [itemId, done] {
                if (ShopManager::BoughtAlredy(itemId) && done) done();
            });
            return;
        }
        shop->Buy(item);
        // Buy's outcome is read back from the shop's own record rather than assumed, so done does
        // not run for a purchase that was refused.
        if (ShopManager::BoughtAlredy(itemId) && done) done();
    }
};

// The HUD's slot dialogs, outside the shop's own screen.
class ItemDialog final : public IItemDialog {
public:
    void OpenDialogPanel(GameItem& item) override {
        // The open shop shows its own dialogs; the HUD's stand in elsewhere.
        ShopManager* shop = ShopManager::shopOpen ? ShopManager::Instance() : nullptr;
        // The shop gets the first try only while it is open. If it is closed, or has no dialog for
        // this item, control falls through to the HUD's slot dialog, and the warning appears only
        // when that fails as well.
        if (shop && shop->OpenDialogPanel(item)) {
            if (ShopDialogPanel* dialog = shop->currDialogPanel.Get()) NameWeaponSlots(*dialog);
            return;
        }
        if (!OpenSlotDialog(item)) engine::Log::Warning("no slot dialog serves " + item.ShopVariables.Name);
    }
};

// Tells the factions manager about attacks and crimes; without the manager they are forgotten, not
// held until one exists.
class CrimeReports final : public ICrimeReports {
public:
    void PlayerAttackHuman(HitEntity* victim) override {
        if (FactionsManager::IsInitialized()) FactionsManager::Instance().PlayerAttackHuman(victim);
    }
    void CommitedACrime() override {
        if (FactionsManager::IsInitialized()) FactionsManager::Instance().CommitedACrime();
    }
};

// Spreads the news of a seat to two separate owners: the model name goes to the in-game log, the
// seat change to the quest arrow. Each is checked alone, so one works without the other.
class VehicleSeatNews final : public IVehicleSeatNews {
public:
    void SatInVehicle(const std::string& modelName) override {
        if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::SitInCar, modelName);
    }
    void SeatChanged() override {
        if (GameEventManager::IsInitialized()) GameEventManager::Instance().RefreshQwestArrow();
    }
};

// Lends the player a weapon for a quest and takes it back. LendWeapon's result must be kept by the
// caller and given to ReturnWeapon as displacedId, since nothing is remembered here between the
// two calls.
class QuestWeapons final : public IQuestWeapons {
public:
    int LendWeapon(int itemId) override {
        WeaponController* controller = WeaponController::PlayerController();
        const WeaponItem item = Lookup(itemId);
        const Weapon* weapon = item.WeaponPrefab ? item.WeaponPrefab->GetComponent<Weapon>() : nullptr;
        // -1 reports that nothing was lent. The checks up to EquipWeapon come before any change,
        // so after a failure there the weapon set is as it was and still unlocked.
        if (!controller || !weapon) return -1;
        const int slot = controller->WeaponSet.FirstSlotOfType(controller->GetTargetSlot(*weapon));
        if (slot < 0) return -1;
        const int displaced = controller->EquipWeapon(item, slot, true);
        if (displaced < 0) return -1;
        // Choosing the slot and locking the set come last, after the weapon is known to be
        // equipped; locking earlier could leave the set locked after a failed loan.
        controller->ChooseSlot(slot);
        controller->LockWeponSet();
        return displaced;
    }
    void ReturnWeapon(int itemId, int displacedId) override {
        WeaponController* controller = WeaponController::PlayerController();
        const WeaponItem item = Lookup(itemId);
        const Weapon* weapon = item.WeaponPrefab ? item.WeaponPrefab->GetComponent<Weapon>() : nullptr;
        if (!controller) return;
        // The unlock comes before the weapon is tested, so a loan whose item can no longer be
        // found still frees the weapon set. It also has to come before the slot is changed below.
        controller->UnlockWeponSet();
        if (!weapon) return;
        // The slot is found again from the weapon's type by the same steps as in LendWeapon, which
        // is why it need not be passed in.
        const int slot = controller->WeaponSet.FirstSlotOfType(controller->GetTargetSlot(*weapon));
        if (slot < 0) return;
        controller->UnEquipWeapon(slot);
        const WeaponItem own = Lookup(displacedId);
        // If the displaced id does not lead to a weapon, the slot simply stays empty after the
        // loan is removed.
        if (own.WeaponPrefab) controller->EquipWeapon(own, slot, false);
    }

private:
    // Turns an item id into something that can be equipped. An unknown id and an item that is not
    // a weapon both make the cast null and give an empty WeaponItem, so callers test WeaponPrefab.
    // The prefab is looked up by WeaponName, and a name without a template leaves the item
    // unusable in the same way.
    static WeaponItem Lookup(int itemId) {
        auto* item = dynamic_cast<GameItemWeapon*>(ItemsManager::Instance().GetItem(itemId));
        if (!item) return {};
        return WeaponItem{itemId, engine::Ref<engine::GameObject>(engine::Templates::Get(item->WeaponName))};
    }
};


}  // namespace

// JoinOnce skips slots that are already joined, so a test can put in its fakes first and call this
// afterwards. Adding an interface means an adapter above and a line here, or an entry in
// kOpenServices.
void JoinServices(Services& table) {
    JoinOnce<ICameraView, CameraView>(table.cameraView);
    JoinOnce<IVehicleButtons, VehicleButtons>(table.vehicleButtons);
    JoinOnce<IGameEventHub, GameEventHub>(table.gameEvents);
    JoinOnce<IFactionRelations, FactionRelations>(table.factions);
    JoinOnce<IFriendlyFactions, FriendlyFactions>(table.friendlyFactions);
    JoinOnce<IPlayerInteractions, Interactions>(table.interactions);
    JoinOnce<IAimTarget, AimTarget>(table.aim);
    JoinOnce<IPickupDrops, PickupDrops>(table.pickupDrops);
    JoinItemServices(table);
    JoinOnce<IPlayerSight, PlayerSight>(table.playerSight);
    JoinOnce<IPlayerWeaponState, PlayerWeapon>(table.playerWeapon);
    JoinOnce<IAssistanceOffer, Assistance>(table.assistance);
    JoinOnce<IInterstitialAds, Interstitials>(table.interstitials);
    JoinOnce<IRewardedAds, RewardedAds>(table.rewarded);
    JoinOnce<IBannerAds, BannerAds>(table.banners);
    JoinOnce<IItemPurchase, Purchases>(table.purchases);
    JoinOnce<IItemDialog, ItemDialog>(table.itemDialog);
    JoinOnce<ICrimeReports, CrimeReports>(table.crimes);
    JoinOnce<IVehicleSeatNews, VehicleSeatNews>(table.seatNews);
    JoinOnce<IQuestWeapons, QuestWeapons>(table.questWeapons);
    JoinOnce<IMetroState, MetroState>(table.metro);
    JoinOnce<IMetroMap, MetroMap>(table.metroMap);
    JoinOnce<IPropertyTeleport, PropertyTeleport>(table.propertyTeleport);
    JoinOnce<IKillMissions, KillMissions>(table.killMissions);
    JoinPlayerModelsAndCombos(table);
    JoinQuestServices(table);
    JoinAchievementServices(table);
    JoinFrameworkServices(table);
}

void JoinServices() { JoinServices(Services::Current()); }

}  // namespace content
