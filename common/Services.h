#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/AdPlacement.h"
#include "common/Faction.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Collider;
class Transform;
}
class GameItem;
class GameItemVehicle;
class GameItemWeapon;
class HitEntity;
class IDrivable;
class IEvent;

// The small interfaces through which one subsystem folder asks another for something without
// including it. Each is offered by the folder that owns the work and joined in content/.

// What a death drops.
enum class PickupKind { Money, HealthPack, Ammo };

// Where a death drops its pickups (the pickup manager).
class IPickupDrops {
public:
    virtual ~IPickupDrops() = default;
    // `from` is the body that died (its current weapon decides the ammunition).
    virtual void DropPickupAt(PickupKind kind, const engine::Vector3& position, HitEntity& from) = 0;
};

// The quest and achievement hub that hears what happens in the game (the game event manager).
class IGameEventHub {
public:
    virtual ~IGameEventHub() = default;
    // Where gameplay reports its events (common/IEvent.h); null while no hub listens.
    virtual IEvent* Events() const = 0;
    // A massacre task is running: the player may not get into vehicles meanwhile.
    virtual bool MassacreTaskActive() const = 0;
};

// What the camera rig sees (the camera manager and its collision classes).
class ICameraView {
public:
    virtual ~ICameraView() = default;
    // The rig's camera, or null without a rig.
    virtual engine::Camera* ViewCamera() const = 0;
    // Whether the collider stops the view (its collision class is Collision).
    virtual bool StopsView(const engine::Collider& collider) const = 0;
};

// The on-screen button groups of driving (the player interactions manager holds them).
class IVehicleButtons {
public:
    virtual ~IVehicleButtons() = default;
    virtual void ShowVehicleButtons(bool carButtons, bool carMobile, bool bikeButtons) = 0;
};

// The player's relations to the factions (the factions manager).
class IFactionRelations {
public:
    virtual ~IFactionRelations() = default;
    virtual Relations GetRelations(Faction entity, Faction target) const = 0;
    virtual void ChangePlayerRelations(Faction faction, Relations relation) = 0;
};

// Where the player is with respect to vehicles (the player interactions manager).
class IPlayerInteractions {
public:
    virtual ~IPlayerInteractions() = default;
    // A player interactions manager is in the scene (the game scene has one).
    virtual bool Present() const = 0;
    // The player's body as the vehicles know it, or null.
    virtual HitEntity* Player() const = 0;
    virtual void SetPlayer(HitEntity* player, bool transformer) = 0;
    virtual bool InVehicle() const = 0;
    virtual void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait) = 0;
    virtual void InstantExitVehicle(bool asTransformer) = 0;
    // The vehicle the player last came near or drove, or null.
    virtual IDrivable* LastVehicle() const = 0;
    virtual bool IsAbleToInteractWithVehicle() = 0;
    // Seats the player in the last vehicle (the walk to the door has arrived, or at once).
    virtual void InteractionWithVehicle() = 0;
    // Where the player is: his body, or the vehicle he drives.
    virtual engine::Vector3 PlayerPosition() const = 0;
};

// Where the player's aim points (the target manager).
class IAimTarget {
public:
    virtual ~IAimTarget() = default;
    virtual engine::Vector3 RopeAimPosition() const = 0;
    // With auto-aim on, the crosshair follows the aim target while the player is not firing.
    virtual void FollowAutoAim(bool firing) = 0;
};

// The player's line of sight (the player manager).
class IPlayerSight {
public:
    virtual ~IPlayerSight() = default;
    // Whether nothing of the sight-line layers stands between the player and the target.
    virtual bool OnPlayerSignline(const engine::Transform& target) const = 0;
    // The same from eye to eye, no farther than maxDistance.
    virtual bool OnPlayerSignline(const HitEntity& target, float maxDistance) const = 0;
};

// What the player's weapons are doing (the weapon controller).
class IPlayerWeaponState {
public:
    virtual ~IPlayerWeaponState() = default;
    virtual bool PlayerWeaponReloading() const = 0;
};

// An offer of help to a player who ran short (the ad facade's rewarded assistance).
class IAssistanceOffer {
public:
    virtual ~IAssistanceOffer() = default;
    // Out of ammunition (stamina: of the stamina an energy weapon fires on).
    virtual void OfferAssistance(bool stamina) = 0;
};

// The full-screen ads the screens ask for (the ad facade; ui/AdsUtility is the way to them).
class IInterstitialAds {
public:
    virtual ~IInterstitialAds() = default;
    // True when one is shown; `closed` (may be empty) runs once it closed, never when none shows.
    virtual bool ShowInterstitial(Placeholders placement, const std::string& subPlacement, std::function<void()> closed) = 0;
    // Whether one is ready; with `loadIfMissing` a missing one starts loading.
    virtual bool InterstitialAvailable(Placeholders placement, bool loadIfMissing) = 0;
};

// The rewarded videos and rewarded interstitials the screens ask for (the ad facade): exactly one
// of completed (watched, after the close, on the main thread) or failed (none to show, or closed
// early) runs.
class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    virtual void ShowRewarded(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                              std::function<void()> failed) = 0;
    virtual bool RewardedAvailable(Placeholders placement, bool loadIfMissing) = 0;
    virtual void ShowRewardedInterstitial(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                                          std::function<void()> failed) = 0;
    virtual bool RewardedInterstitialAvailable() = 0;
};

// The banners the screens ask for: the standard one and the big one (MREC), each at an anchor of
// either network.
class IBannerAds {
public:
    virtual ~IBannerAds() = default;
    virtual void ShowBanner(Placeholders placement, const std::string& subPlacement, SecondNetworkAnchor second,
                            FirstNetworkAnchor first, bool collapsible) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowBigBanner(Placeholders placement, const std::string& subPlacement, SecondNetworkAnchor second,
                               FirstNetworkAnchor first) = 0;
    virtual void HideBigBanner() = 0;
};

// What equipping an item needs of the player's weapons (the weapon controller and the ammunition
// manager). Before the player is armed there is no controller: the loadout alone changes.
class ILoadoutWeapons {
public:
    virtual ~ILoadoutWeapons() = default;
    virtual void EquipWeapon(GameItemWeapon& item, int slot) = 0;
    virtual void UnequipWeapon(int slot) = 0;
    // The empty slot the weapon would take, or -1 (none, or no controller).
    virtual int EmptySlotForWeapon(const GameItemWeapon& item) const = 0;
    // The ammunition of this type was bought or given: the counts on the HUD follow.
    virtual void UpdateAmmo(int32_t ammoType) = 0;
};

// The garage's main vehicle, the one the player's call brings.
class IMainVehicle {
public:
    virtual ~IMainVehicle() = default;
    virtual void SetMainVehicle(GameItemVehicle& vehicle) = 0;
    virtual bool IsMainVehicle(const GameItemVehicle& vehicle) const = 0;
};

// The worn items' stat bonuses, on top of the upgrades (the stats and the player's body).
class IStatBonuses {
public:
    virtual ~IStatBonuses() = default;
    virtual void ApplyStatBonuses(const std::map<int32_t, float>& bonuses) = 0;
};

// The shop's purchases other folders start.
class IItemPurchase {
public:
    virtual ~IItemPurchase() = default;
    // Buys the item of this ID (the lock of a weapon slot), then calls done when it was bought.
    virtual void BuySlot(int itemId, std::function<void()> done) = 0;
};

// The shop's dialog about an item that cannot be equipped at once.
class IItemDialog {
public:
    virtual ~IItemDialog() = default;
    virtual void OpenDialogPanel(GameItem& item) = 0;
};

// ---- vehicles: crimes against drivers and the seat's news ----

// What the police hear of the player's deeds (the factions manager).
class ICrimeReports {
public:
    virtual ~ICrimeReports() = default;
    // The player hurt this body (a driver, through his vehicle).
    virtual void PlayerAttackHuman(HitEntity* victim) = 0;
    // The player did something the police punish (destroyed a driven car).
    virtual void CommitedACrime() = 0;
};

// What the HUD and the quests hear when the player takes or leaves a seat (the HUD feed and the
// quest arrow).
class IVehicleSeatNews {
public:
    virtual ~IVehicleSeatNews() = default;
    // The player sits in a vehicle of this model (its name as the feed shows it).
    virtual void SatInVehicle(const std::string& modelName) = 0;
    // The player got into or out of a vehicle: the quest arrow points anew.
    virtual void SeatChanged() = 0;
};

// ---- quests: the weapon a task lends ----

// Lends the player a weapon for a task and gives his own back (the player's weapon controller).
class IQuestWeapons {
public:
    virtual ~IQuestWeapons() = default;
    // Puts the item's weapon into the first slot of its kind for a while, selects that slot and
    // locks the set. Returns the item ID it displaced (0 for an empty slot), or -1 when refused.
    virtual int LendWeapon(int itemId) = 0;
    // Unlocks the set, empties the lent weapon's slot and equips the displaced item there for good.
    virtual void ReturnWeapon(int itemId, int displacedId) = 0;
};

// The player's death: the factions friendly with one follow its new relation to the player.
class IFriendlyFactions {
public:
    virtual ~IFriendlyFactions() = default;
    virtual void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relation) = 0;
};

class Services;

// One entry of the table: empty until content/ joins it; owns what was joined (small adapters that
// find their owner when called, so nothing here outlives a scene).
class ServiceSlotBase {
public:
    ServiceSlotBase(Services& table, std::string_view name);
    ServiceSlotBase(const ServiceSlotBase&) = delete;
    ServiceSlotBase& operator=(const ServiceSlotBase&) = delete;
    virtual ~ServiceSlotBase() = default;
    std::string_view Name() const { return name_; }
    virtual bool Joined() const = 0;

private:
    std::string_view name_;
};

template <class I>
class ServiceSlot : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;
    void Join(std::unique_ptr<I> service) { service_ = std::move(service); }
    // Null while nobody joined it: the caller then does what the game does without that part.
    I* Get() const { return service_.get(); }
    bool Joined() const override { return service_ != nullptr; }

private:
    std::unique_ptr<I> service_;
};

// The table of services of one World, one slot per interface. content::JoinServices() fills it;
// the game scene's test names every slot left empty (docs/architecture.md).
class Services : public engine::WorldModule {
    // First: the slots below add themselves to it as they are made.
    friend class ServiceSlotBase;
    std::vector<const ServiceSlotBase*> slots_;

public:
    // The current World's table (made empty on first use).
    static Services& Current() { return engine::World::Current().Module<Services>(); }
    // The game event hub's sink, or null (unjoined or no hub in the scene).
    static IEvent* GameEvents() {
        const IGameEventHub* hub = Current().gameEvents.Get();
        return hub ? hub->Events() : nullptr;
    }

    ServiceSlot<ICameraView> cameraView{*this, "cameraView"};
    ServiceSlot<IVehicleButtons> vehicleButtons{*this, "vehicleButtons"};
    ServiceSlot<IGameEventHub> gameEvents{*this, "gameEvents"};
    ServiceSlot<IFactionRelations> factions{*this, "factions"};
    ServiceSlot<IPlayerInteractions> interactions{*this, "interactions"};
    ServiceSlot<IAimTarget> aim{*this, "aim"};
    ServiceSlot<IPlayerSight> playerSight{*this, "playerSight"};
    ServiceSlot<IPickupDrops> pickupDrops{*this, "pickupDrops"};
    ServiceSlot<IPlayerWeaponState> playerWeapon{*this, "playerWeapon"};
    ServiceSlot<IAssistanceOffer> assistance{*this, "assistance"};
    ServiceSlot<IInterstitialAds> interstitials{*this, "interstitials"};
    ServiceSlot<IRewardedAds> rewarded{*this, "rewarded"};
    ServiceSlot<IBannerAds> banners{*this, "banners"};
    ServiceSlot<ILoadoutWeapons> loadoutWeapons{*this, "loadoutWeapons"};
    ServiceSlot<IMainVehicle> mainVehicle{*this, "mainVehicle"};
    ServiceSlot<IStatBonuses> statBonuses{*this, "statBonuses"};
    ServiceSlot<IItemPurchase> purchases{*this, "purchases"};
    ServiceSlot<IItemDialog> itemDialog{*this, "itemDialog"};
    // vehicles: crimes against drivers, the seat's news to the HUD feed and the quest arrow
    ServiceSlot<ICrimeReports> crimes{*this, "crimes"};
    ServiceSlot<IVehicleSeatNews> seatNews{*this, "seatNews"};
    // quests: the weapon a massacre task lends
    ServiceSlot<IQuestWeapons> questWeapons{*this, "questWeapons"};
    // The player's body: death and respawn.
    ServiceSlot<IFriendlyFactions> friendlyFactions{*this, "friendlyFactions"};

    const std::vector<const ServiceSlotBase*>& Slots() const { return slots_; }
    // The names of the slots nobody joined.
    std::vector<std::string_view> Empty() const;
};
