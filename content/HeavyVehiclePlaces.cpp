#include "content/HeavyVehicleTemplates.h"
#include "content/VehicleParts.h"
#include "engine/core/GameObject.h"

namespace content {
using engine::Vector3;

// The start point stands on the corner north-east of a crossing: the mech, the helicopter on its
// pad and the tank stand in a row on the sidewalk across the street north of it. Off the lanes
// they leave the traffic as it is, and a player reaches each in a short walk.
std::vector<PlacedVehicle> HeavyVehiclePlaces(const Vector3& start) {
    return {
        {kHelicopterTemplate, Vector3(start.x - 17.1f, 0.15f, start.z + 26.5f), 180},
        {kMechTemplate, Vector3(start.x - 17.1f, 0.15f, start.z + 11.5f), 0},
        {kTankTemplate, Vector3(start.x - 17.2f, 0.15f, start.z + 47), 0},
    };
}

void BuildHelipad(const Vector3& at) {
    engine::GameObject* pad = engine::GameObject::Create("Helipad");
    pad->transform().SetPosition({at.x, at.y + 0.005f, at.z});
    // Drawn only: the sidewalk below carries it, and a thin collider would catch the skids.
    vehicle_parts::Visual(*pad, "Square", Vector3::Zero(), {3, 0.01f, 12}, {0.35f, 0.36f, 0.38f, 1});
    const engine::Color white{0.95f, 0.95f, 0.9f, 1};
    vehicle_parts::Visual(*pad, "H_Left", {-0.8f, 0.006f, 0}, {0.35f, 0.01f, 3}, white);
    vehicle_parts::Visual(*pad, "H_Right", {0.8f, 0.006f, 0}, {0.35f, 0.01f, 3}, white);
    vehicle_parts::Visual(*pad, "H_Bar", {0, 0.006f, 0}, {1.6f, 0.01f, 0.35f}, white);
}

}  // namespace content
