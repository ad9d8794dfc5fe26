#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/AdPlacement.h"
#include "common/Faction.h"
#include "common/HelpfullAdsType.h"
#include "common/IEvent.h"
#include "common/VehicleType.h"
#include "common/WeaponEnumerations.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class Transform;
}
class GameItem;
class GameItemVehicle;
class GameItemWeapon;
class HitEntity;
class BaseTask;
class DrivableVehicle;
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
    // Bullets of one ammunition type (a fallen NPC's gun).
    virtual void DropBulletsAt(AmmoTypes type, const engine::Vector3& position) = 0;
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
    // Seats the player in the vehicle at once (a robot's car form: asTransformer).
    virtual void InstantEnterVehicle(IDrivable& vehicle, bool asTransformer) = 0;
    // The player died at the wheel: the vehicle lets him go before his death runs.
    virtual void DieInCar() = 0;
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
    // The player's melee swing hides the crosshair, and its end shows it again.
    virtual void SetCrosshairHidden(bool hidden) = 0;
    // The layers a shot hits (all without a target manager).
    virtual uint32_t ShootingLayerMask() const = 0;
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

// A help for a rewarded video offered to a player who ran short (the help-offer manager). The
// answer (may be empty) gets true once the help was applied, false when there was none.
class IAssistanceOffer {
public:
    virtual ~IAssistanceOffer() = default;
    virtual void OfferAssistance(HelpfullAdsType type, std::function<void(bool)> answer) = 0;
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
    // Takes the slot's weapon in hand (nothing without a controller).
    virtual void ChooseSlot(int /*slot*/) {}
};

// The garage's main vehicle, the one the player's call brings.
class IMainVehicle {
public:
    virtual ~IMainVehicle() = default;
    virtual void SetMainVehicle(GameItemVehicle& vehicle) = 0;
    virtual bool IsMainVehicle(const GameItemVehicle& vehicle) const = 0;
    // Whether the main vehicle's respawn point has one alive (without a garage: as if it had).
    virtual bool HoldsMainVehicle() const { return true; }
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

// ---- the player's character models and the combo counter ----

// The player's selectable character models (the player manager).
class ICharacterModels {
public:
    virtual ~ICharacterModels() = default;
    // Shows model `index` on the player's body; with `permanent` the choice (and the model's
    // unlock) is stored. An index the manager has no model for changes nothing.
    virtual void SetCharacterModel(int index, bool permanent) = 0;
    // The model the body shows now, or -1 without a player manager.
    virtual int ShownCharacterModel() const = 0;
};

// The kill combos of the player (the combo manager) and its on-screen combo meter.
class IComboReports {
public:
    virtual ~IComboReports() = default;
    // Calls `report` with (weapon name, multiplier) at each combo step: of the current weapon when
    // `weaponCombo`, else of the overall combo. Returns the id to unsubscribe with (0: no counter).
    virtual int SubscribeCombo(bool weaponCombo, std::function<void(const std::string& weapon, int multiplier)> report) = 0;
    virtual void UnsubscribeCombo(int id) = 0;
    // Shows the multiplier and weapon on the combo meter, or turns the meter off.
    virtual void ShowComboMeter(int multiplier, const std::string& weapon, bool off) = 0;
};

// ---- quests: the HUD feed, the shop, the vehicles, the searches' marks, the pickups, the offers ----

// The kinds of HUD message the quests post to the in-game feed.
enum class QuestMessage { QuestStart, QuestFinished, QuestFailed, AddQuestTime, Money, Gems, Experience, Item };

// What a quest task reads of a vehicle it is told about.
struct QuestVehicleFacts {
    std::string modelName;  // the model of the vehicle's specifics
    VehicleType type = VehicleType::Car;
    engine::Vector3 position;  // of its main rigid body
};

// The in-game feed the quests post to (the UI's message feed).
class IQuestFeed {
public:
    virtual ~IQuestFeed() = default;
    virtual void PostMessage(QuestMessage type, const std::string& text) = 0;
};

// The dialog window a quest opens.
class IQuestDialogs {
public:
    virtual ~IQuestDialogs() = default;
    virtual void StartDialog(const std::string& text) = 0;
};

// The shop as the quests see it: an item's name and id (empty and 0 when the item is unknown),
// whether it is bought, granting it (as a purchase or a reward).
class IQuestShop {
public:
    virtual ~IQuestShop() = default;
    virtual std::string ItemName(int itemId) const = 0;
    virtual int ItemId(const GameItem* item) const = 0;
    virtual bool IsBought(int itemId) const = 0;
    virtual void Give(int itemId, bool purchase) = 0;
};

// The vehicles as the quests see them.
class IQuestVehicles {
public:
    virtual ~IQuestVehicles() = default;
    virtual QuestVehicleFacts VehicleFacts(const DrivableVehicle& vehicle) const = 0;
    // Takes the vehicle out of the world once the player is out of it.
    virtual void RemoveVehicle(DrivableVehicle& vehicle) = 0;
    // The vehicle the player drives (or drove last), or null.
    virtual DrivableVehicle* DrivenVehicle() const = 0;
};

// The screen marks of the searches: a new mark of a kind (its id), its target (null hides it),
// removing it.
class IQuestMarks {
public:
    virtual ~IQuestMarks() = default;
    virtual int AddMark(const std::string& kind) = 0;
    virtual void SetMarkTarget(int mark, engine::Transform* target) = 0;
    virtual void RemoveMark(int mark) = 0;
};

// The quest pickups: drops one of a kind at a place for a task (false when no template has that
// kind), and lists the pickups of a kind lying in the world (for the collect search).
class IQuestPickups {
public:
    virtual ~IQuestPickups() = default;
    virtual bool DropQuestPickup(QwestPickupType type, const engine::Vector3& position, BaseTask* task) = 0;
    virtual int QuestPickupsInWorld(std::span<engine::Transform*> out, QwestPickupType type) = 0;
};

class BuyItemReward;
// The completion panel's offer to buy the item of a sales quest's reward; the panel prices it
// and keeps a copy of the reward for its buy button.
class IQuestOffers {
public:
    virtual ~IQuestOffers() = default;
    virtual void OfferToBuy(const std::string& message, BuyItemReward& reward) = 0;
};

// ---- framework: the game modes, the benchmark, the player, the radio, the levels, the stash ----

// What the game-mode switch changes in the folders above framework.
class IGameModeSwitch {
public:
    virtual ~IGameModeSwitch() = default;
    // An analytics event without parameters.
    virtual void LogEvent(std::string_view eventName) = 0;
    // Puts the in-game phone away.
    virtual void CloseMobile() = 0;
    // Shows (true) or hides the quest objects.
    virtual void ShowQuests(bool shown) = 0;
    // Both traffic limits to the density, truncated; and the two limits set directly.
    virtual void SetTrafficDensity(float density) = 0;
    virtual void SetTrafficLimits(int32_t pedestrians, int32_t vehicles) = 0;
    // Adds the zombie (1) or dinosaur (2) spawner of the city population to the mode's holder.
    virtual void AddModeSpawner(engine::GameObject& holder, int32_t mode) = 0;
    // The player's body and the player manager's start point (null when absent).
    virtual engine::GameObject* PlayerBody() const = 0;
    virtual engine::Transform* PlayerStartPoint() const = 0;
};

// The benchmark's reach into analytics and the menu.
class IBenchmarkFlow {
public:
    virtual ~IBenchmarkFlow() = default;
    // The result for analytics (action type P): a value name and its value.
    virtual void ReportResult(const std::string& name, int value) = 0;
    // The menu opens no first panel while it sends a first start to the benchmark.
    virtual void HideMenuFirstPanel() = 0;
};

// Where the player is, as framework's effects and sounds ask.
class IPlayerPresence {
public:
    virtual ~IPlayerPresence() = default;
    // Whether the player sits in a vehicle (the level-up effect stays off there).
    virtual bool InVehicle() const = 0;
    // The player's transform (ambient sound zones measure to it), or null before the player exists.
    virtual engine::Transform* PlayerTransform() const = 0;
};

// The developer aids: kill the current player; post a message of a feed type to the on-screen feed.
class IDeveloperAids {
public:
    virtual ~IDeveloperAids() = default;
    virtual void KillPlayer() = 0;
    virtual void PostMessage(int32_t messageType, std::string_view text) = 0;
};

// What the radio needs of the HUD feed and the vehicles.
class IRadioHud {
public:
    virtual ~IRadioHud() = default;
    // Announces a station in the on-screen message feed.
    virtual void StationNameMessage(const std::string& stationName) = 0;
    // Whether the player drives a vehicle that has a radio (the radio comes back after a timer track).
    virtual bool PlayerInRadioVehicle() const = 0;
};

// The level just reached, for the quest hub and the achievements.
class ILevelReports {
public:
    virtual ~ILevelReports() = default;
    virtual void LevelReached(int32_t level) = 0;
};

// The pause-panel notification of the loaded game scene's UI root.
class IPausePanel {
public:
    virtual ~IPausePanel() = default;
    // Null when the scene's UI has none.
    virtual engine::Event<>* PausePanelOpen() const = 0;
};

// The stash's offline listing: the scene objects of other subsystems switched by sector
// (respawners, traffic lights, effect areas).
class IStashableObjects {
public:
    virtual ~IStashableObjects() = default;
    virtual std::vector<engine::GameObject*> StashableSceneObjects() const = 0;
};

// The traffic's view of the population limits (the settings' traffic slider shows the new ones).
class ITrafficLimitsView {
public:
    virtual ~ITrafficLimitsView() = default;
    virtual void TrafficLimitsChanged() = 0;
};

// ---- the item kinds: the templates' figures, the owned items, the body's abilities, the body swap ----

// What the item kinds read and switch of the folders above framework.
struct ItemServices {
    struct WeaponFigures {
        float damage = 0;
        float attackDelay = 0;
    };
    struct VehicleFigures {
        float maxSpeed = 0;
        float acceleration = 0;
    };
    // The player's body as the body swap's clearance check reads it.
    struct PlayerPose {
        engine::Vector3 position, right, up, forward;
        bool dead = false;
        uint32_t obstacleLayers = 0;
    };
    // Body features the abilities switch.
    enum class Feature {
        SuperFly,
        ExplosionImmunityInFly,
        CollisionImmunityInFly,
        Rope,
        RopeInFly,
        SuperKick,
        LandingExplosion,
        SuperheroLanding,
        WallClimb,
    };
    // What an ability's switch-off resets afterwards.
    enum class Reset { AnimationController, MoveState, FallImpact };
};

// The templates behind the items (the weapons, the vehicles, the ammunition manager). No figures
// when the template is missing.
class IItemTemplates {
public:
    virtual ~IItemTemplates() = default;
    virtual std::optional<ItemServices::WeaponFigures> Weapon(const std::string& weapon) const = 0;
    virtual std::optional<ItemServices::VehicleFigures> Vehicle(const std::string& vehicleTemplate) const = 0;
    virtual void CreateAmmoContainer(GameItem& ammoItem) = 0;
};

// The shop's owned-item tables: the count held, and ownership.
class IOwnedItems {
public:
    virtual ~IOwnedItems() = default;
    virtual int32_t BoughtValue(int32_t id, bool inGems) const = 0;
    virtual bool BoughtAlready(const GameItem& item) const = 0;
};

// The body's abilities and the HUD controls they show (the player's body, the ability buttons).
class IAbilitySwitches {
public:
    virtual ~IAbilitySwitches() = default;
    virtual void SetFeature(ItemServices::Feature feature, bool on) = 0;
    virtual void ResetPlayer(ItemServices::Reset what) = 0;
    // Shows or hides a control of the HUD by its object name.
    virtual void ShowControl(const std::string& control, bool shown) = 0;
};

// The body swap (the player manager): the current body's pose (none without a player), another
// body, the own one back.
class IBodySwap {
public:
    virtual ~IBodySwap() = default;
    virtual std::optional<ItemServices::PlayerPose> Player() const = 0;
    virtual void SwitchPlayerBody(const std::string& bodyTemplate) = 0;
    virtual void RestorePlayerBody() = 0;
};

// ---- ui: the game-sound mute of the pause, the screenshot ----

// The audio side of the global pause (the listener and the sound manager); it hears every change.
class IGameSoundMute {
public:
    virtual ~IGameSoundMute() = default;
    virtual void SetGameSoundMuted(bool muted) = 0;
};

// The window's capture of the screen into a PNG file; false when it could not be written.
class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    virtual bool Capture(const std::string& path, int width, int height) = 0;
};

// The metro, for the player's side below it: whether the player rides it now (false without a
// metro).
class IMetroState {
public:
    virtual ~IMetroState() = default;
    virtual bool PlayerInMetro() const = 0;
};

// The map screen as the metro uses it: full screen while the player picks a station, the
// mini-map again afterwards. Nothing happens without a map.
class IMetroMap {
public:
    virtual ~IMetroMap() = default;
    virtual void ChangeMapSize(bool fullScreen) = 0;
};

// The property panel's teleport as the black screen over it sees it: a flag the panel raises
// when it moves the player to a property, cleared by whoever covers the move.
class IPropertyTeleport {
public:
    virtual ~IPropertyTeleport() = default;
    virtual bool TeleportState() const = 0;
    virtual void ClearTeleportState() = 0;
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

// The phone's kill missions, as the hostile modes' enemies report to them: an enemy killed counts
// toward the running mission when that mission placed it.
class IKillMissions {
public:
    virtual ~IKillMissions() = default;
    virtual void EnemyKilled(engine::GameObject& enemy) = 0;
};

namespace engine {
class Object;
}
// The collectibles' sets as the collection achievements follow them: the set's total and taken
// counts once the collectibles are set up (at once when they are already), and each element of
// the set taken later. Both calls end with `owner`; without collectibles none comes.
class ICollectionProgress {
public:
    virtual ~ICollectionProgress() = default;
    virtual void WatchCollection(const engine::Object& owner, int32_t collectionType,
                                 std::function<void(int32_t total, int32_t taken)> initialised, std::function<void()> taken) = 0;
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
    // The player's character models; the combo counter the combo task listens to.
    ServiceSlot<ICharacterModels> characterModels{*this, "characterModels"};
    ServiceSlot<IComboReports> comboReports{*this, "comboReports"};
    // quests: the feed, the dialogs, the shop, the vehicles, the searches' marks, the pickups, the offers
    ServiceSlot<IQuestFeed> questFeed{*this, "questFeed"};
    ServiceSlot<IQuestDialogs> questDialogs{*this, "questDialogs"};
    ServiceSlot<IQuestShop> questShop{*this, "questShop"};
    ServiceSlot<IQuestVehicles> questVehicles{*this, "questVehicles"};
    ServiceSlot<IQuestMarks> questMarks{*this, "questMarks"};
    ServiceSlot<IQuestPickups> questPickups{*this, "questPickups"};
    ServiceSlot<IQuestOffers> questOffers{*this, "questOffers"};
    // framework: the game modes, the benchmark, the player, the aids, the radio, the levels, the stash
    ServiceSlot<IGameModeSwitch> gameMode{*this, "gameMode"};
    ServiceSlot<IBenchmarkFlow> benchmark{*this, "benchmark"};
    ServiceSlot<IPlayerPresence> playerPresence{*this, "playerPresence"};
    ServiceSlot<IDeveloperAids> developerAids{*this, "developerAids"};
    ServiceSlot<IRadioHud> radio{*this, "radio"};
    ServiceSlot<ILevelReports> levelReports{*this, "levelReports"};
    ServiceSlot<IPausePanel> pausePanel{*this, "pausePanel"};
    ServiceSlot<IStashableObjects> stashables{*this, "stashables"};
    ServiceSlot<ITrafficLimitsView> trafficLimitsView{*this, "trafficLimitsView"};
    // the item kinds: the templates, the owned items, the abilities, the body swap
    ServiceSlot<IItemTemplates> itemTemplates{*this, "itemTemplates"};
    ServiceSlot<IOwnedItems> ownedItems{*this, "ownedItems"};
    ServiceSlot<IAbilitySwitches> abilities{*this, "abilities"};
    ServiceSlot<IBodySwap> bodySwap{*this, "bodySwap"};
    // ui: the pause's game-sound mute, the screenshot
    ServiceSlot<IGameSoundMute> soundMute{*this, "soundMute"};
    ServiceSlot<IScreenCapture> screenCapture{*this, "screenCapture"};
    // city: the hostile modes' enemies report their kills
    ServiceSlot<IKillMissions> killMissions{*this, "killMissions"};
    // city: the metro for the player's side, the map screen for the metro
    ServiceSlot<IMetroState> metro{*this, "metro"};
    ServiceSlot<IMetroMap> metroMap{*this, "metroMap"};
    // weapons: the collectibles' sets for the collection achievements
    ServiceSlot<ICollectionProgress> collections{*this, "collections"};
    // ui: the property panel's teleport under the black screen
    ServiceSlot<IPropertyTeleport> propertyTeleport{*this, "propertyTeleport"};

    const std::vector<const ServiceSlotBase*>& Slots() const { return slots_; }
    // The names of the slots nobody joined.
    std::vector<std::string_view> Empty() const;
};
