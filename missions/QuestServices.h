#pragma once
#include <string>
#include <utility>
#include <vector>

#include "common/Faction.h"
#include "common/IEvent.h"
#include "common/Services.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"
#include "common/VehicleType.h"

class DrivableVehicle;

// What the quests post and show, kept per World so a headless run can read what the player saw;
// each call also goes to the World's services (common/Services.h: the quest slots), and an
// unjoined one does nothing.
class QuestServices {
public:
    struct Posted {
        QuestMessage type;
        std::string text;
    };
    // Messages and dialogs of this World's quests, oldest first.
    static std::vector<Posted>& Messages();
    static std::vector<std::string>& Dialogs();

    static void Post(QuestMessage type, const std::string& text);
    static void Dialog(const std::string& text);
    static std::string NameOfItem(int itemId);
    // The facts of a vehicle; without the vehicles' answer it stands where the player is.
    static QuestVehicleFacts FactsOf(const DrivableVehicle* vehicle);
    // Where the player is: the vehicle while driving, the ragdoll's hips while ragdolled, else the body.
    static engine::Vector3 PlayerPosition();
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
