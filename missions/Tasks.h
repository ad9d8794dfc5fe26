#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "missions/QuestServices.h"
#include "missions/Qwest.h"

class QwestPoint;
class QwestVehiclePoint;

// A task that places a trigger at its point: on foot (QwestPoint) or in a vehicle
// (QwestVehiclePoint). The point goes back to the pool when reached or when the task ends.
class PointTask : public BaseTask {
public:
    QuestPosition PointPosition;
    void Finished() override;

protected:
    void PlaceFootPoint(float additionalRadius);
    void PlaceVehiclePoint(float radius);
    void ReturnPoint();
    engine::Ref<engine::GameObject> point;
};

// Walk to a point.
class ReachPointTask : public PointTask {
public:
    float AdditionalPointRadius = 0;
    void TaskStart() override;
    void PointReachedEvent(engine::Vector3, BaseTask* task) override;
    static void Describe(engine::RecordBuilder<ReachPointTask>& r);
};

// Whether a vehicle is the model and kind a task asks for ("None" and Any take every vehicle).
bool VehicleMatches(const QuestVehicleFacts& facts, const std::string& name, VehicleType type, bool checkType = true);

// The walk to a point of a sales quest; its quest's completing step shows the buy offer.
class ReachPointTaskBuyTask : public ReachPointTask {
public:
    static void Describe(engine::RecordBuilder<ReachPointTaskBuyTask>& r);
};

// The last walk of a sales quest: when it ends the quest, the summoned reward car is taken away.
class FinishDrivingBuyTask : public ReachPointTaskBuyTask {
public:
    void PointReachedEvent(engine::Vector3 position, BaseTask* task) override;
    static void Describe(engine::RecordBuilder<FinishDrivingBuyTask>& r);
};

// Drive a vehicle to a point; dying or leaving the vehicle steps back.
class DriveToPointTask : public PointTask {
public:
    std::string SpecificVehicleName = "None";
    float PointRadius = 2;
    ::VehicleType VehicleType = ::VehicleType::Any;
    void TaskStart() override;
    void PointReachedByVehicleEvent(engine::Vector3, BaseTask* task, DrivableVehicle* vehicle) override;
    void PlayerDeadEvent(DethType) override { StepBack(); }
    void GetOutVehicleEvent(DrivableVehicle*) override { StepBack(); }
    static void Describe(engine::RecordBuilder<DriveToPointTask>& r);
};

// The test drive of a sales quest.
class DriveToPointBuyCarTask : public DriveToPointTask {
public:
    static void Describe(engine::RecordBuilder<DriveToPointBuyCarTask>& r);
};

// Leave a vehicle closer than Range to the point; leaving it elsewhere or dying steps back.
class LeaveACarAtPointTask : public PointTask {
public:
    std::string SpecificVehicleName = "None";
    ::VehicleType VehicleType = ::VehicleType::Any;
    float Range = 10;
    float PointRadius = 2;
    std::string AtPointDialog;
    void TaskStart() override;
    void PointReachedByVehicleEvent(engine::Vector3, BaseTask* task, DrivableVehicle* vehicle) override;
    void GetOutVehicleEvent(DrivableVehicle* vehicle) override;
    void PlayerDeadEvent(DethType) override { StepBack(); }
    static void Describe(engine::RecordBuilder<LeaveACarAtPointTask>& r);
};

// Collect items of one kind that enemies of a faction drop; dying resets the count.
class CollectItemsTask : public BaseTask {
public:
    int32_t InitialCountToCollect = 1;
    QwestPickupType PickupType = QwestPickupType::Phone;
    ::Faction TargetFaction = ::Faction::Gang;
    int32_t MarksCount = 2;
    std::string MarksTypeNPC = "Kill";
    std::string MarksTypePickUp = "Pickup";
    void TaskStart() override;
    void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity*, HitEntity*) override;
    void PickedQwestItemEvent(engine::Vector3, QwestPickupType type, BaseTask* task) override;
    void PlayerDeadEvent(DethType) override;
    std::string TaskStatus() const override;
    int Collected() const { return count; }
    // The searches: [0] the task's pickups in the world, [1] the living enemies of the faction.
    SearchProcess* PickupSearch() const { return pickupSearch; }
    SearchProcess* NpcSearch() const { return npcSearch; }
    static void Describe(engine::RecordBuilder<CollectItemsTask>& r);

private:
    int count = 0;
    SearchProcess* pickupSearch = nullptr;
    SearchProcess* npcSearch = nullptr;
};

// Repeats a stretch of the quest: TaskChecksCount starts in all, the earlier ones go to ReturnTask.
class CounterTask : public BaseTask {
public:
    int32_t TaskChecksCount = 1;
    std::weak_ptr<BaseTask> ReturnTask;
    void Init(Qwest* qwest) override;
    void TaskStart() override;
    static void Describe(engine::RecordBuilder<CounterTask>& r);

private:
    int checks = 0;
};

// Kill RequiredVictimsCount entities (vehicles do not count); the police then forget the player.
class MassacreTask : public BaseTask {
public:
    int32_t WeaponItemID = 0;
    int32_t RequiredVictimsCount = 50;
    std::string MarksTypeNPC = "Kill";
    int32_t MarksCount = 5;
    void TaskStart() override;
    void Finished() override;
    std::string TaskStatus() const override;
    int Kills() const { return kills; }
    ~MassacreTask() override;
    static void Describe(engine::RecordBuilder<MassacreTask>& r);

private:
    void OnPlayerKill(HitEntity* victim);
    int kills = 0;
    bool subscribed = false;
    int subscription = 0;
    bool swapped = false;  // a temporary weapon was put in; only then is it given back
    int displacedWeapon = 0;  // the item the lent weapon displaced, equipped again at the end
};

// The massacre of a sales quest: the weapon is the spontaneous quests' reward weapon.
class MassacreTaskBuyItem : public MassacreTask {
public:
    void TaskStart() override;
    static void Describe(engine::RecordBuilder<MassacreTaskBuyItem>& r);
};

// Reach a kill combo of RequiredComboCount (with one weapon, or any).
class ComboTask : public BaseTask {
public:
    bool WeaponDependent = true;
    std::string RequiredWeapon = "Any";
    int32_t RequiredComboCount = 10;
    // Listens to the combo counter (the weapon's streak when WeaponDependent, else the overall one).
    void TaskStart() override;
    void Finished() override;
    // A combo report of the combo counter: the weapon's name and the multiplier reached.
    void OnCombo(const std::string& weapon, int multiplier);
    std::string TaskStatus() const override;
    static void Describe(engine::RecordBuilder<ComboTask>& r);

private:
    int best = 0;
    int subscription = 0;
};

// Get into a vehicle of a model and kind.
class StealAVehicleTask : public BaseTask {
public:
    std::string SpecificVehicleName = "None";
    ::VehicleType VehicleType = ::VehicleType::Any;
    int32_t countVisualMarks = 1;
    std::string markVisualType = "Kill";
    void TaskStart() override;
    void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
    static void Describe(engine::RecordBuilder<StealAVehicleTask>& r);
};

// Try the summoned reward car of the spontaneous quests: getting into a car of its model succeeds.
class CheckAVehicleTast : public BaseTask {
public:
    int32_t countVisualMarks = 1;
    std::string markVisualType = "Kill";
    QuestPosition carSpawnPoint;
    void TaskStart() override;
    void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
    const std::string& CarModel() const { return carModel; }
    static void Describe(engine::RecordBuilder<CheckAVehicleTast>& r);

private:
    std::string carModel;
};

// Buy an item in the shop, optionally with money given first.
class BuyGameItemTask : public BaseTask {
public:
    int32_t ItemID = 0;
    int32_t AddMoneyBeforeStartTask = 0;
    bool InGems = false;
    void TaskStart() override;
    void BuyItemEvent(GameItem* item) override;
    // The shop highlights go off (the exit button's on) however the task ends.
    void Finished() override;
    static void Describe(engine::RecordBuilder<BuyGameItemTask>& r);
};

// Move the player to a place, turned as given; succeeds at once when the move worked.
class TeleportPlayerToPositionTask : public BaseTask {
public:
    QuestPosition targetPosition;
    QuestRotation targetRotarion;
    void TaskStart() override;
    static void Describe(engine::RecordBuilder<TeleportPlayerToPositionTask>& r);
};

// Registers every quest record, so the document reader knows their names (and only them).
void RegisterQuestTypes();
