#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "missions/Achievement.h"
#include "vehicles/VehicleSpecific.h"

// The kinds of achievement. Their targets are fixed here; names, texts, pictures, rewards and the
// lists are set where the scene places them below the hub.

// Dies ten times.
class DieAchievment : public Achievement {
public:
    void Init() override { achiveParams = SaveLoadAchievmentStruct(false, 0, 10); }
    void PlayerDeadEvent(DethType) override;
};

// Reaches level 20; the counter shows the level reached.
class GetLevellAchievement : public Achievement {
public:
    void Init() override { achiveParams = SaveLoadAchievmentStruct(false, 0, 20); }
    void GetLevelEvent(int level) override;
};

// Kills 100 people (not vehicles) with his own hands.
class KillAchievement : public Achievement {
public:
    void Init() override { achiveParams = SaveLoadAchievmentStruct(false, 0, 100); }
    void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) override;
};

// Buys or is granted something in the shop ten times.
class GetStoreAchievement : public Achievement {
public:
    void Init() override { achiveParams = SaveLoadAchievmentStruct(false, 0, 10); }
    void GetShopEvent() override;
};

// Drowns a tank.
class DrownTankAchievement : public Achievement {
public:
    void Init() override { achiveParams = SaveLoadAchievmentStruct(false, 0, 0); }
    void VehicleDrawingEvent(DrivableVehicle* vehicle) override;
};

// Dies once in each listed way; what is left of the list is stored under name + "deathYouNeed".
class SuicideAchievment : public Achievement {
public:
    static constexpr const char* kListSuffix = "deathYouNeed";
    std::vector<DethType> deathYouNeed;
    std::vector<DethType>& DeathList() { return deathYouNeed; }

    void Init() override;
    void SaveAchiev() override;
    void LoadAchiev() override;
    void PlayerDeadEvent(DethType cause) override;
};

// Drives off in each listed model once; what is left is stored under name + "CarsList".
class CarThiefAchievement : public Achievement {
public:
    static constexpr const char* kListSuffix = "CarsList";
    std::vector<VehicleList> carsYouNeed;
    std::vector<VehicleList>& vehicleList() { return carsYouNeed; }

    void Init() override;
    void SaveAchiev() override;
    void LoadAchiev() override;
    void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
};

// Drives a taxi for ten minutes in all, across runs of the game in whole seconds.
class TaxiDriverAchievement : public Achievement {
public:
    static constexpr float StartTime = 600;
    float timeLeft = StartTime;
    bool isTimerOn = false;

    void Init() override;
    void SaveAchiev() override;
    void LoadAchiev() override;
    void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
    void GetOutVehicleEvent(DrivableVehicle*) override { isTimerOn = false; }
    void PlayerDeadEvent(DethType) override { isTimerOn = false; }
    void LateUpdate() override;
    void OnDestroy() override { isTimerOn = false; }
};

// Completes a set of the collectibles; its progress follows the collectibles (the collections
// service) and its completion is the set's own event.
class CollectionAchievement : public Achievement {
public:
    enum class CollectionType : int32_t { Velmora = 0, Orvanta = 1, Ormelo = 2 };
    static const char* TypeName(CollectionType type);
    CollectionType collectionType = CollectionType::Velmora;

    void Init() override;
    void PickUpCollectionEvent(const std::string& collection) override;

private:
    bool watching = false;  // the hub may initialise its achievements more than once
};
class GetVelmoraCollectionAchievement : public CollectionAchievement {
public:
    GetVelmoraCollectionAchievement() { collectionType = CollectionType::Velmora; }
};
class GetOrvantaCollectionAchievement : public CollectionAchievement {
public:
    GetOrvantaCollectionAchievement() { collectionType = CollectionType::Orvanta; }
};
class GetOrmeloCollectionAchievement : public CollectionAchievement {
public:
    GetOrmeloCollectionAchievement() { collectionType = CollectionType::Ormelo; }
};
