/*
 * Implements the concrete quest steps and the functions that describe their fields to the record
 * reader. A step sets itself up in TaskStart, then waits for game events, which report progress
 * through Succeed or send the quest back through StepBack, and tidies up in Finished where it has
 * something to give back. Point steps share one pooled trigger that holds a raw pointer to its
 * task, so the two must be unlinked before the trigger is reused. Steps can be started more than
 * once, so TaskStart resets attempt counters and avoids a second event subscription. The sales
 * quest variants take their weapon or car from StartSpontaiousQuest.
 */
#include "missions/Tasks.h"

#include "common/Services.h"

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "framework/GameItem.h"
#include "framework/ItemsManager.h"
#include "framework/PoolManager.h"
#include "missions/GameEventManager.h"
#include "missions/QuestTriggers.h"
#include "missions/SpontaneousQuests.h"
#include "ui/UIHighlightsManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"

namespace {
// Adds the part of the record that the point tasks share. PointTask has no Describe of its own, so
// its position is described here, with BaseTask named as the base. The caller sets the record's
// name first and adds its own fields afterwards.
template <class T>
void DescribePoint(engine::RecordBuilder<T>& r) {
    // The template keyword is required because r depends on T; without it the < after Base would
    // be parsed as a comparison.
    r.template Base<BaseTask>().Field("PointPosition", &T::PointPosition);
}
// A living entity that is not a vehicle (vehicles carry a status of their own).
bool LivingBeing(HitEntity& entity) { return !entity.IsDead() && !dynamic_cast<VehicleStatus*>(&entity); }

// Checks IsInitialized before touching Instance, so the sales quest tasks can ask without the
// manager being there. Callers must handle null.
StartSpontaiousQuest* Spontaneous() {
    return StartSpontaiousQuest::IsInitialized() ? &StartSpontaiousQuest::Instance() : nullptr;
}
}  // namespace

// ---- points

void PointTask::PlaceFootPoint(float additionalRadius) {
    // When no trigger can be had, the method leaves without setting point or Target, and the task
    // runs on without a marker.
    GameEventManager& hub = GameEventManager::Instance();
    engine::GameObject* object = hub.TakeTrigger(hub.QwestPointPrefab.Get(), PointPosition.V());
    if (!object) return;
    // The radius is added to a scale of one: 0 keeps the size at 1, and 2 scales the trigger to 3
    // on every axis. The scale is set on each placement because the object may have served another
    // task before.
    object->transform().SetLocalScale(engine::Vector3(1, 1, 1) * (additionalRadius + 1));
    // This raw pointer is how the reached event names its task. ReturnPoint has to clear it before
    // the trigger goes to another user.
    object->GetComponent<QwestPoint>()->Task = this;
    point = object;
    Target = &object->transform();
}

// Works like PlaceFootPoint, except that the size goes through the trigger's own SetRadius and the
// transform's scale is left alone.
void PointTask::PlaceVehiclePoint(float radius) {
    GameEventManager& hub = GameEventManager::Instance();
    engine::GameObject* object = hub.TakeTrigger(hub.QwestVehiclePointPrefab.Get(), PointPosition.V());
    if (!object) return;
    auto* trigger = object->GetComponent<QwestVehiclePoint>();
    trigger->Task = this;
    trigger->SetRadius(radius);
    point = object;
    Target = &object->transform();
}

// Hands the point back and forgets it; the trigger forgets this task.
void PointTask::ReturnPoint() {
    // The object is kept in a local so that the fields can be cleared first. A second call then
    // finds null and does nothing, which lets an event handler return the point before Finished
    // does the same.
    engine::GameObject* object = point.Get();
    point = nullptr;
    Target = nullptr;
    if (!object) return;
    // A trigger has one component or the other, depending on which Place method took it, so both
    // are tried.
    if (auto* foot = object->GetComponent<QwestPoint>()) foot->Task = nullptr;
    if (auto* vehicle = object->GetComponent<QwestVehiclePoint>()) vehicle->Task = nullptr;
    // The hub may already be gone when a task ends during shutdown; the links are cleared even
    // then.
    if (GameEventManager::IsInitialized()) GameEventManager::Instance().ReturnTrigger(object);
}

void PointTask::Finished() {
    // The trigger is given back before the base class ends the task, so it no longer points here
    // by then.
    ReturnPoint();
    BaseTask::Finished();
}

void ReachPointTask::TaskStart() {
    BaseTask::TaskStart();
    PlaceFootPoint(AdditionalPointRadius);
}

// The event carries the task it belongs to, so points placed by other tasks are ignored.
void ReachPointTask::PointReachedEvent(engine::Vector3, BaseTask* task) {
    if (task != this) return;
    // Dropping the reference keeps the later ReturnPoint from handing the same trigger back a
    // second time.
    point = nullptr;  // the point went back by itself
    Succeed();
}

void ReachPointTask::Describe(engine::RecordBuilder<ReachPointTask>& r) {
    DescribePoint(r.Name("ReachPointTask"));
    r.Field("AdditionalPointRadius", &ReachPointTask::AdditionalPointRadius);
}

void ReachPointTaskBuyTask::Describe(engine::RecordBuilder<ReachPointTaskBuyTask>& r) {
    // Adds no fields. The separate name is what lets a quest document choose this class over its
    // base.
    r.Name("ReachPointTaskBuyTask").Base<ReachPointTask>();
}

void FinishDrivingBuyTask::PointReachedEvent(engine::Vector3 position, BaseTask* task) {
    if (task != this) return;
    // Whether this is the final step is read before the base handler runs, since its Succeed can
    // move the quest on. An expired or unset NextTask counts as the end.
    bool last = !NextTask.lock();
    ReachPointTask::PointReachedEvent(position, task);
    if (last)
        if (StartSpontaiousQuest* s = Spontaneous()) s->HideTheCar();
}

void FinishDrivingBuyTask::Describe(engine::RecordBuilder<FinishDrivingBuyTask>& r) {
    r.Name("FinishDrivingBuyTask").Base<ReachPointTaskBuyTask>();
}

void DriveToPointBuyCarTask::Describe(engine::RecordBuilder<DriveToPointBuyCarTask>& r) {
    r.Name("DriveToPointBuyCarTask").Base<DriveToPointTask>();
}

// An empty name or "None" accepts every model, and Any accepts every type. Both conditions must
// hold: name "None" with a specific type takes any model of that type, while a given name with Any
// takes that model alone. With checkType false only the name decides.
bool VehicleMatches(const QuestVehicleFacts& facts, const std::string& name, VehicleType type, bool checkType) {
    bool nameOk = name.empty() || name == "None" || name == facts.modelName;
    bool typeOk = !checkType || type == VehicleType::Any || type == facts.type;
    return nameOk && typeOk;
}

void DriveToPointTask::TaskStart() {
    // Checked before the base start, so a player on foot is sent back without this step starting
    // or a trigger being placed.
    if (!PlayerIsDriving()) {
        StepBack();
        return;
    }
    BaseTask::TaskStart();
    PlaceVehiclePoint(PointRadius);
}

void DriveToPointTask::PointReachedByVehicleEvent(engine::Vector3, BaseTask* task, DrivableVehicle* vehicle) {
    // The wrong vehicle leaves the trigger in place, so the player can come back with the right
    // one.
    if (task != this || !VehicleMatches(QuestServices::FactsOf(vehicle), SpecificVehicleName, VehicleType)) return;
    // Returned here, ahead of Succeed; unlike the foot point, this trigger has not gone back by
    // itself. The ReturnPoint in Finished then finds nothing left to do.
    ReturnPoint();
    Succeed();
}

void DriveToPointTask::Describe(engine::RecordBuilder<DriveToPointTask>& r) {
    DescribePoint(r.Name("DriveToPointTask"));
    r.Field("SpecificVehicleName", &DriveToPointTask::SpecificVehicleName)
        .Field("PointRadius", &DriveToPointTask::PointRadius)
        .Field("VehicleType", &DriveToPointTask::VehicleType);
}

void LeaveACarAtPointTask::TaskStart() {
    BaseTask::TaskStart();
    // The vehicle trigger is useful only to a driver, so on foot the step goes back before one is
    // placed.
    if (!PlayerIsDriving()) {
        StepBack();
        return;
    }
    PlaceVehiclePoint(PointRadius);
}

void LeaveACarAtPointTask::PointReachedByVehicleEvent(engine::Vector3, BaseTask* task, DrivableVehicle* vehicle) {
    // Arriving only opens the dialog; success waits for GetOutVehicleEvent. The type is not
    // checked here, but it is checked when the player gets out.
    if (task == this && VehicleMatches(QuestServices::FactsOf(vehicle), SpecificVehicleName, VehicleType, false))
        StartDialog(AtPointDialog);
}

void LeaveACarAtPointTask::GetOutVehicleEvent(DrivableVehicle* vehicle) {
    // The facts are read before RemoveVehicle, so the checks never depend on a car that has been
    // taken away.
    QuestVehicleFacts facts = QuestServices::FactsOf(vehicle);
    // The comparison is strict: with a Range of 10, leaving the car 9.9 units from the point
    // passes and exactly 10 steps back. Range is independent of PointRadius, so the trigger need
    // not have been touched.
    if (engine::Vector3::Distance(facts.position, PointPosition.V()) < Range &&
        VehicleMatches(facts, SpecificVehicleName, VehicleType)) {
        // The vehicles take the car away once the player is out of it.
        if (IQuestVehicles* vehicles = Services::Current().questVehicles.Get(); vehicles && vehicle) vehicles->RemoveVehicle(*vehicle);
        Succeed();
        return;
    }
    StepBack();
}

void LeaveACarAtPointTask::Describe(engine::RecordBuilder<LeaveACarAtPointTask>& r) {
    DescribePoint(r.Name("LeaveACarAtPointTask"));
    r.Field("SpecificVehicleName", &LeaveACarAtPointTask::SpecificVehicleName)
        .Field("VehicleType", &LeaveACarAtPointTask::VehicleType)
        .Field("Range", &LeaveACarAtPointTask::Range)
        .Field("PointRadius", &LeaveACarAtPointTask::PointRadius)
        .Field("AtPointDialog", &LeaveACarAtPointTask::AtPointDialog);
}

// ---- collect

void CollectItemsTask::TaskStart() {
    searches.Create("CollectItemsTask");
    // Copied into a local so the search's lambda holds the value and not this task. The faction
    // below is handled the same way.
    QwestPickupType type = PickupType;
    pickupSearch = searches.Add(
        [type](SearchProcess::Found out) {
            IQuestPickups* pickups = Services::Current().questPickups.Get();
            // Without the pickups service the search reports zero finds and so marks nothing.
            return pickups ? pickups->QuestPickupsInWorld(out, type) : 0;
        },
        MarksCount, MarksTypePickUp);
    Faction faction = TargetFaction;
    npcSearch = searches.Add(
        SearchProcess::PoolSource<HitEntity>([faction](HitEntity& e) { return e.Faction == faction && LivingBeing(e); }),
        MarksCount, MarksTypeNPC);
    BaseTask::TaskStart();
    // Every start begins from zero, including one that follows a step back.
    count = 0;
}

// A killed enemy of the faction drops one item of the kind near where it fell; the pickups
// report PickedQwestItemEvent with this task when taken.
void CollectItemsTask::NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity*, HitEntity*) {
    IQuestPickups* pickups = Services::Current().questPickups.Get();
    if (faction != TargetFaction || !pickups) return;
    // The random point lies in a circle of radius 1 and its y becomes the world's z, so the item
    // lands at most one unit to the side and starts one unit above the kill position.
    engine::Vector2 c = engine::Random::InsideUnitCircle();
    pickups->DropQuestPickup(PickupType, position + engine::Vector3(c.x, 1, c.y), this);
}

void CollectItemsTask::PickedQwestItemEvent(engine::Vector3, QwestPickupType type, BaseTask* task) {
    // Both the owner and the kind must match, so items dropped for another collecting task do not
    // count here.
    if (task != this || type != PickupType) return;
    // Counts first and compares afterwards: with 3 to collect, the third pickup makes 3 >= 3 and
    // succeeds.
    if (++count >= InitialCountToCollect) Succeed();
}

void CollectItemsTask::PlayerDeadEvent(DethType) {
    count = 0;
    StepBack();
}

std::string CollectItemsTask::TaskStatus() const {
    // With two of five items taken, the second line reads "Item collected 2/5".
    return TaskText + "\nItem collected " + std::to_string(count) + "/" + std::to_string(InitialCountToCollect);
}

void CollectItemsTask::Describe(engine::RecordBuilder<CollectItemsTask>& r) {
    r.Name("CollectItemsTask")
        .Base<BaseTask>()
        .Field("InitialCountToCollect", &CollectItemsTask::InitialCountToCollect)
        .Field("PickupType", &CollectItemsTask::PickupType)
        .Field("TargetFaction", &CollectItemsTask::TargetFaction)
        .Field("MarksCount", &CollectItemsTask::MarksCount)
        .Field("MarksTypeNPC", &CollectItemsTask::MarksTypeNPC)
        .Field("MarksTypePickUp", &CollectItemsTask::MarksTypePickUp);
}

// ---- counter

void CounterTask::Init(Qwest* qwest) {
    BaseTask::Init(qwest);
    // The count is cleared here and not in TaskStart, because it must survive the returns to this
    // step. Clearing it at each start would keep the loop from ending whenever TaskChecksCount is
    // above 1.
    checks = 0;
}

void CounterTask::TaskStart() {
    // With TaskChecksCount at 3, the first and second starts give 1 < 3 and 2 < 3 and jump to
    // ReturnTask, and the third gives 3 < 3, which is false, and succeeds. A count of 1 or less
    // succeeds on the first start.
    if (++checks < TaskChecksCount) {
        BaseTask::TaskStart();
        // The temporary shared_ptr from lock lives until the end of this statement, so the raw
        // pointer is valid throughout the call. It is null when ReturnTask is unset or expired.
        if (CurrentQwest) CurrentQwest->MoveToTask(ReturnTask.lock().get());
        return;
    }
    Succeed();
}

void CounterTask::Describe(engine::RecordBuilder<CounterTask>& r) {
    r.Name("CounterTask").Base<BaseTask>().Field("TaskChecksCount", &CounterTask::TaskChecksCount).Field("ReturnTask", &CounterTask::ReturnTask);
}

// ---- massacre

void MassacreTask::TaskStart() {
    BaseTask::TaskStart();
    // A flag on the shared hub, not on the task, so Finished has to lower it again.
    GameEventManager::Instance().MassacreTaskActive = true;
    kills = 0;
    swapped = false;
    // An ID of zero or below means the player keeps the current weapon.
    if (WeaponItemID > 0)
        if (IQuestWeapons* weapons = Services::Current().questWeapons.Get()) {
            displacedWeapon = weapons->LendWeapon(WeaponItemID);
            // A negative result means nothing was lent, so Finished has nothing to give back. Zero
            // still counts as a swap.
            swapped = displacedWeapon >= 0;
        }
    // A repeated start keeps the existing handler; adding another would count every kill twice.
    if (!subscribed) {
        subscription = EntityManager::Instance().PlayerKillEvent.Add([this](HitEntity* victim) { OnPlayerKill(victim); });
        subscribed = true;
    }
    searches.Create("MassacreTask");
    searches.Add(SearchProcess::PoolSource<HitEntity>(), MarksCount, MarksTypeNPC);
}

void MassacreTaskBuyItem::TaskStart() {
    if (StartSpontaiousQuest* s = Spontaneous())
        if (s->rewardItemWeapon) WeaponItemID = s->rewardItemWeapon->ID;
    MassacreTask::TaskStart();
}

void MassacreTaskBuyItem::Describe(engine::RecordBuilder<MassacreTaskBuyItem>& r) {
    r.Name("MassacreTaskBuyItem").Base<MassacreTask>();
}

void MassacreTask::OnPlayerKill(HitEntity* victim) {
    if (dynamic_cast<VehicleStatus*>(victim)) return;
    // With 50 victims required, the 49th kill returns here and the 50th goes on to Succeed.
    if (++kills < RequiredVictimsCount) return;
    Succeed();
    if (FactionsManager::IsInitialized()) {
        // Changed by minus the current value, so the change raises the relation-changed event.
        FactionsManager& factions = FactionsManager::Instance();
        // The change is the negated value: a standing of -7 asks for +7, and one of 4 asks for -4.
        factions.ChangePlayerRelations(Faction::Police, -factions.GetPlayerRelationsValue(Faction::Police));
    }
}

void MassacreTask::Finished() {
    BaseTask::Finished();
    if (GameEventManager::IsInitialized()) GameEventManager::Instance().MassacreTaskActive = false;
    // WeaponItemID and displacedWeapon must still hold what LendWeapon was called with and
    // returned. The flag is cleared afterwards so that a second Finished does not return the
    // weapon again.
    if (swapped)
        if (IQuestWeapons* weapons = Services::Current().questWeapons.Get()) weapons->ReturnWeapon(WeaponItemID, displacedWeapon);
    swapped = false;
    kills = 0;
    // The handler is removed so that kills after the task's end are not counted; the flag lets the
    // next start subscribe anew.
    if (subscribed) EntityManager::Instance().PlayerKillEvent.Remove(subscription);
    subscribed = false;
}

MassacreTask::~MassacreTask() {
    // The handler captured this task's address, so a task destroyed while still subscribed must
    // take it off the event.
    if (subscribed) EntityManager::Instance().PlayerKillEvent.Remove(subscription);
}

std::string MassacreTask::TaskStatus() const {
    return TaskText + "\nKilled " + std::to_string(kills) + "/" + std::to_string(RequiredVictimsCount);
}

void MassacreTask::Describe(engine::RecordBuilder<MassacreTask>& r) {
    r.Name("MassacreTask")
        .Base<BaseTask>()
        .Field("WeaponItemID", &MassacreTask::WeaponItemID)
        .Field("RequiredVictimsCount", &MassacreTask::RequiredVictimsCount)
        .Field("MarksTypeNPC", &MassacreTask::MarksTypeNPC)
        .Field("MarksCount", &MassacreTask::MarksCount);
}

// ---- combo

void ComboTask::TaskStart() {
    BaseTask::TaskStart();
    best = 0;  // each attempt counts its own combos
    // A subscription of 0 stands for none, so a restarted task keeps the handler it has.
    if (IComboReports* combos = Services::Current().comboReports.Get(); combos && !subscription)
        subscription = combos->SubscribeCombo(WeaponDependent, [this](const std::string& weapon, int multiplier) { OnCombo(weapon, multiplier); });
}

void ComboTask::Finished() {
    BaseTask::Finished();
    if (IComboReports* combos = Services::Current().comboReports.Get()) {
        // The handler captures this, so it is taken off when the task ends. The meter is reset
        // even if no subscription was made.
        if (subscription) combos->UnsubscribeCombo(subscription);
        combos->ShowComboMeter(0, "", true);
    }
    subscription = 0;
}

void ComboTask::OnCombo(const std::string& weapon, int multiplier) {
    IComboReports* combos = Services::Current().comboReports.Get();
    // The weapon filter applies only when the task is weapon dependent and names a weapon; a
    // report for another one resets the meter and leaves best alone.
    if (WeaponDependent && RequiredWeapon != "Any" && weapon != RequiredWeapon) {
        if (combos) combos->ShowComboMeter(0, "", true);
        return;
    }
    if (combos) combos->ShowComboMeter(multiplier, weapon, false);
    // Only a new high counts. With 10 required, reports of 4, 3 and 10 leave best at 4, 4 and 10,
    // and the last one succeeds. A repeated report of the same multiplier stops here.
    if (multiplier <= best) return;
    best = multiplier;
    if (best >= RequiredComboCount) Succeed();
}

std::string ComboTask::TaskStatus() const {
    return TaskText + "\nMax combo achieved with " + RequiredWeapon + ": X" + std::to_string(best) + "/" +
           std::to_string(RequiredComboCount);
}

void ComboTask::Describe(engine::RecordBuilder<ComboTask>& r) {
    r.Name("ComboTask")
        .Base<BaseTask>()
        .Field("WeaponDependent", &ComboTask::WeaponDependent)
        .Field("RequiredWeapon", &ComboTask::RequiredWeapon)
        .Field("RequiredComboCount", &ComboTask::RequiredComboCount);
}

// ---- vehicles, shop, teleport

void StealAVehicleTask::TaskStart() {
    searches.Create("StealAVehicleTask");
    // Name and type are copied for the lambda, so the search does not reach back into the task.
    std::string name = SpecificVehicleName;
    ::VehicleType type = VehicleType;
    searches.Add(SearchProcess::PoolSource<DrivableVehicle>([name, type](DrivableVehicle& v) {
                     return VehicleMatches(QuestServices::FactsOf(&v), name, type);
                 }),
                 countVisualMarks, markVisualType);
    BaseTask::TaskStart();
}

void CheckAVehicleTast::TaskStart() {
    // Cleared first so that a model from an earlier start cannot be matched when no car is
    // summoned this time.
    carModel.clear();
    if (StartSpontaiousQuest* s = Spontaneous()) {
        // The car has to be summoned before questCar is read, since the model comes from that
        // object.
        s->SummonCar(carSpawnPoint.V());
        engine::GameObject* car = s->questCar.Get();
        if (DrivableVehicle* vehicle = car ? car->GetComponent<DrivableVehicle>() : nullptr)
            carModel = QuestServices::FactsOf(vehicle).modelName;
    }
    searches.Create("CheckAVehicleTast");
    std::string model = carModel;
    searches.Add(SearchProcess::PoolSource<DrivableVehicle>([model](DrivableVehicle& v) {
                     // The empty check matters: without it, a vehicle whose facts carry no model
                     // name would equal an empty model and be marked.
                     return !model.empty() && QuestServices::FactsOf(&v).modelName == model;
                 }),
                 countVisualMarks, markVisualType);
    BaseTask::TaskStart();
}

// Without a summoned car there is no model to try, and nothing succeeds.
void CheckAVehicleTast::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    // Compares models, not the object itself, so another car of the same model succeeds too.
    if (!carModel.empty() && QuestServices::FactsOf(vehicle).modelName == carModel) Succeed();
}

void CheckAVehicleTast::Describe(engine::RecordBuilder<CheckAVehicleTast>& r) {
    r.Name("CheckAVehicleTast")
        .Base<BaseTask>()
        .Field("countVisualMarks", &CheckAVehicleTast::countVisualMarks)
        .Field("markVisualType", &CheckAVehicleTast::markVisualType)
        .Field("carSpawnPoint", &CheckAVehicleTast::carSpawnPoint);
}

void StealAVehicleTask::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    // The same test as the search filter, so a marked vehicle is also one that completes the task.
    if (VehicleMatches(QuestServices::FactsOf(vehicle), SpecificVehicleName, VehicleType)) Succeed();
}

void StealAVehicleTask::Describe(engine::RecordBuilder<StealAVehicleTask>& r) {
    r.Name("StealAVehicleTask")
        .Base<BaseTask>()
        .Field("SpecificVehicleName", &StealAVehicleTask::SpecificVehicleName)
        .Field("VehicleType", &StealAVehicleTask::VehicleType)
        .Field("countVisualMarks", &StealAVehicleTask::countVisualMarks)
        .Field("markVisualType", &StealAVehicleTask::markVisualType);
}

void BuyGameItemTask::TaskStart() {
    BaseTask::TaskStart();
    // Only a single-purchase item already owned needs no purchase; others can be bought again.
    GameItem* item = ItemsManager::Instance().GetItem(ItemID);
    // An item bought before would otherwise leave the task waiting for a purchase that a maximum
    // of one rules out. A missing item or shop service skips this shortcut.
    if (item && item->ShopVariables.MaxAmount == 1 && Services::Current().questShop.Get() && Services::Current().questShop.Get()->IsBought(ItemID)) {
        Succeed();
        return;
    }
    // Placed after the ownership check, so an item already owned brings no money. Amounts of zero
    // or less give nothing.
    if (AddMoneyBeforeStartTask >= 1) UniversalReward::GiveMoney(AddMoneyBeforeStartTask, InGems);
    if (UIHighlightsManager* highlights = UIHighlightsManager::Instance()) {
        highlights->SetTargetItem(item);
        highlights->ActivateShopButtonsHighlights(true);
    }
}

namespace {
// Turns the shop button highlights off, drops the target and lights the exit button instead. It is
// shared by the purchase event and Finished, so a task that ends without a purchase also loses its
// shop highlights.
void ResetBuyHighlights() {
    if (UIHighlightsManager* highlights = UIHighlightsManager::Instance()) {
        highlights->ActivateShopButtonsHighlights(false);
        highlights->SetTargetItem(nullptr);
        highlights->ActivateExitShopButtonsHighlights(true);
    }
}
}  // namespace

void BuyGameItemTask::BuyItemEvent(GameItem* item) {
    // The shop service translates the item to its ID; without that service no purchase is
    // recognised.
    if (const IQuestShop* shop = Services::Current().questShop.Get(); shop && shop->ItemId(item) == ItemID) {
        ResetBuyHighlights();
        Succeed();
    }
}

void BuyGameItemTask::Finished() {
    ResetBuyHighlights();
    BaseTask::Finished();
}

void BuyGameItemTask::Describe(engine::RecordBuilder<BuyGameItemTask>& r) {
    r.Name("BuyGameItemTask")
        .Base<BaseTask>()
        .Field("ItemID", &BuyGameItemTask::ItemID)
        .Field("AddMoneyBeforeStartTask", &BuyGameItemTask::AddMoneyBeforeStartTask)
        .Field("InGems", &BuyGameItemTask::InGems);
}

void TeleportPlayerToPositionTask::TaskStart() {
    BaseTask::TaskStart();
    // The manager's teleport waits until the player is out of a vehicle and off the ragdoll.
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // Succeeds only when the manager reports true. Otherwise the task stays started, and nothing
    // here tries the move again.
    if (interactions && interactions->TeleportPlayerToPosition(targetPosition.V(), targetRotarion.Q())) Succeed();
}

void TeleportPlayerToPositionTask::Describe(engine::RecordBuilder<TeleportPlayerToPositionTask>& r) {
    r.Name("TeleportPlayerToPositionTask")
        .Base<BaseTask>()
        .Field("targetPosition", &TeleportPlayerToPositionTask::targetPosition)
        .Field("targetRotarion", &TeleportPlayerToPositionTask::targetRotarion);
}

// The calls are made for their effect and the results discarded. A new task type needs a line here
// as well as its own Describe; the abstract steps BaseTask and PointTask are not listed by
// themselves.
void RegisterQuestTypes() {
    (void)engine::Serial<Qwest>::Desc();
    (void)engine::Serial<ReachPointTask>::Desc();
    (void)engine::Serial<DriveToPointTask>::Desc();
    (void)engine::Serial<LeaveACarAtPointTask>::Desc();
    (void)engine::Serial<CollectItemsTask>::Desc();
    (void)engine::Serial<CounterTask>::Desc();
    (void)engine::Serial<MassacreTask>::Desc();
    (void)engine::Serial<ComboTask>::Desc();
    (void)engine::Serial<StealAVehicleTask>::Desc();
    (void)engine::Serial<BuyGameItemTask>::Desc();
    (void)engine::Serial<TeleportPlayerToPositionTask>::Desc();
    (void)engine::Serial<ReachPointTaskBuyTask>::Desc();
    (void)engine::Serial<FinishDrivingBuyTask>::Desc();
    (void)engine::Serial<DriveToPointBuyCarTask>::Desc();
    (void)engine::Serial<MassacreTaskBuyItem>::Desc();
    (void)engine::Serial<CheckAVehicleTast>::Desc();
    (void)engine::Serial<QuestForBuyItem>::Desc();
}
