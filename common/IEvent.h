#pragma once
#include <utility>

#include "common/Faction.h"
#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"

class HitEntity;
class BaseTask;
class DrivableVehicle;
class GameItem;

// How the player died; achievements count causes, quest tasks hear None.
enum class DethType { None = 0, Drowing = 1, Falling = 2, Explosion = 3, CarAccident = 4, Shooting = 5 };

// The kinds of quest item a killed enemy drops.
enum class QwestPickupType {
    Phone = 0, Drug = 1, Alcohol = 2, Ball = 3, Book = 4, CameraItem = 5, Case = 6, Cigars = 7, CrossItem = 8,
    DocumentsFolder = 9, Dynamics = 10, FlashCard = 11, Hamster = 12, KeyCard = 13, Nipple = 14, Note_book = 15, Paper = 16,
};

template <>
struct engine::SerialEnum<QwestPickupType> {
    static constexpr const char* Name = "QwestPickupType";
    static constexpr std::pair<const char*, QwestPickupType> Members[] = {
        {"Phone", QwestPickupType::Phone}, {"Drug", QwestPickupType::Drug}, {"Alcohol", QwestPickupType::Alcohol},
        {"Ball", QwestPickupType::Ball}, {"Book", QwestPickupType::Book}, {"CameraItem", QwestPickupType::CameraItem},
        {"Case", QwestPickupType::Case}, {"Cigars", QwestPickupType::Cigars}, {"CrossItem", QwestPickupType::CrossItem},
        {"DocumentsFolder", QwestPickupType::DocumentsFolder}, {"Dynamics", QwestPickupType::Dynamics},
        {"FlashCard", QwestPickupType::FlashCard}, {"Hamster", QwestPickupType::Hamster}, {"KeyCard", QwestPickupType::KeyCard},
        {"Nipple", QwestPickupType::Nipple}, {"Note_book", QwestPickupType::Note_book}, {"Paper", QwestPickupType::Paper},
    };
};

// The game events that gameplay reports to the quest and achievement hub, in slot order. The
// entities, vehicles and tasks passed are valid during the call only.
class IEvent {
public:
    virtual ~IEvent() = default;
    virtual void PlayerDeadEvent(DethType) {}
    // An entity died: where, its faction, the victim and who dealt the last hit (null when nobody or gone).
    virtual void NpcKilledEvent(engine::Vector3, Faction, HitEntity* /*victim*/, HitEntity* /*killer*/) {}
    virtual void PickedQwestItemEvent(engine::Vector3, QwestPickupType, BaseTask*) {}
    virtual void PointReachedEvent(engine::Vector3, BaseTask*) {}
    virtual void PointReachedByVehicleEvent(engine::Vector3, BaseTask*, DrivableVehicle*) {}
    virtual void GetIntoVehicleEvent(DrivableVehicle*) {}
    virtual void GetOutVehicleEvent(DrivableVehicle*) {}
    virtual void PickUpCollectionEvent(const std::string& /*collection*/) {}
    // The player reached a new level.
    virtual void GetLevelEvent(int) {}
    virtual void GetShopEvent() {}
    virtual void VehicleDrawingEvent(DrivableVehicle*) {}
    virtual void BuyItemEvent(GameItem*) {}
};
