#pragma once
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/Faction.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "common/IEvent.h"
#include "engine/persist/Serial.h"
#include "common/VehicleType.h"

class DrivableVehicle;
class GameItem;
class BaseTask;

// The kinds of HUD message the quests post to the in-game feed.
enum class QuestMessage { QuestStart, QuestFinished, QuestFailed, AddQuestTime, Money, Gems, Experience, Item };

// What a quest task reads of a vehicle it is told about.
struct QuestVehicleFacts {
    std::string modelName;  // the model of the vehicle's specifics
    VehicleType type = VehicleType::Car;
    engine::Vector3 position;  // of its main rigid body
};

// The services of the HUD feed, the shop, the dialogs and the vehicles that quests call. Each is a
// replaceable function the owning folder (or content/) joins; an unjoined one does nothing, and
// every call is also kept in the record below, so a headless run can read what the player saw.
class QuestServices {
public:
    // The in-game feed (InGameLogManager of the UI).
    static inline std::function<void(QuestMessage, const std::string&)> PostMessage;
    // The dialog window.
    static inline std::function<void(const std::string&)> StartDialog;
    // The shop: an item's name and id (empty and 0 when the item is unknown), whether it is bought,
    // granting it (as a purchase or a reward).
    static inline std::function<std::string(int itemId)> ItemName;
    static inline std::function<int(const GameItem*)> ItemId;
    static inline std::function<bool(int itemId)> IsBought;
    static inline std::function<void(int itemId, bool purchase)> Give;
    // The vehicles: the facts of one, and taking it out of the world once the player is out.
    static inline std::function<QuestVehicleFacts(const DrivableVehicle*)> VehicleFacts;
    static inline std::function<void(DrivableVehicle*)> RemoveVehicle;
    // The vehicle the player drives (or drove last).
    static inline std::function<DrivableVehicle*()> DrivenVehicle;
    // The screen marks of the searches: a new mark of a kind (its id), its target (none hides it),
    // removing it.
    static inline std::function<int(const std::string& kind)> AddMark;
    static inline std::function<void(int mark, engine::Transform* target)> SetMarkTarget;
    static inline std::function<void(int mark)> RemoveMark;
    // The quest pickups: drops one of a kind at a place for a task (false when no template has that
    // kind), and lists the pickups of a kind lying in the world (for the collect search).
    static inline std::function<bool(QwestPickupType, const engine::Vector3&, BaseTask*)> DropQuestPickup;
    static inline std::function<int(std::span<engine::Transform*>, QwestPickupType)> QuestPickupsInWorld;
    // The rewarded help offer of the countdown (more time), and the completion panel's buy offer.
    static inline std::function<void()> OfferTimeHelp;
    static inline std::function<void(const std::string& message, int itemId, int price)> OfferToBuy;

    struct Posted {
        QuestMessage type;
        std::string text;
    };
    // Messages and dialogs of this World's quests, oldest first.
    static std::vector<Posted>& Messages();
    static std::vector<std::string>& Dialogs();

    static void Post(QuestMessage type, const std::string& text);
    static void Dialog(const std::string& text);
    static std::string NameOfItem(int itemId) { return ItemName ? ItemName(itemId) : std::string(); }
    // The facts of a vehicle; without the vehicles' answer it stands where the player is.
    static QuestVehicleFacts FactsOf(const DrivableVehicle* vehicle);
    // Where the player is: the vehicle while driving, the ragdoll's hips while ragdolled, else the body.
    static engine::Vector3 PlayerPosition();
    // Unjoins everything (between tests and Worlds).
    static void Reset();
};

template <>
struct engine::SerialEnum<VehicleType> {
    static constexpr const char* Name = "VehicleType";
    static constexpr std::pair<const char*, VehicleType> Members[] = {
        {"None", VehicleType::None}, {"Car", VehicleType::Car}, {"Any", VehicleType::Any},
        {"Motorbike", VehicleType::Motorbike}, {"Bicycle", VehicleType::Bicycle}, {"Tank", VehicleType::Tank},
        {"Copter", VehicleType::Copter}, {"Boat", VehicleType::Boat}, {"Plane", VehicleType::Plane}, {"Mech", VehicleType::Mech},
    };
};
