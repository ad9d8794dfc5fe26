#include "content/HeavyVehicleTemplates.h"
#include "content/VehicleParts.h"
#include "engine/core/GameObject.h"

namespace content {
using engine::Vector3;

// The start point stands on the corner north-east of a crossing: the helicopter waits on its pad
// and the mech further along the street east of it, the tank on the street north of it, each in
// the kerb lane, so a player reaches every one in a few steps.
std::vector<PlacedVehicle> HeavyVehiclePlaces(const Vector3& start) {
    const Vector3 ground{start.x, 0.1f, start.z};
    return {
        {kHelicopterTemplate, ground + Vector3(21.5f, 0, -4), 90},
        {kTankTemplate, ground + Vector3(-4, 0, 23.5f), 0},
        {kMechTemplate, ground + Vector3(45, 0, -4), 270},
    };
}

void BuildHelipad(const Vector3& at) {
    engine::GameObject* pad = engine::GameObject::Create("Helipad");
    pad->transform().SetPosition({at.x, 0.03f, at.z});
    // Drawn only: the street below carries it, and a thin collider would catch the skids.
    vehicle_parts::Visual(*pad, "Square", Vector3::Zero(), {9, 0.02f, 9}, {0.35f, 0.36f, 0.38f, 1});
    const engine::Color white{0.95f, 0.95f, 0.9f, 1};
    vehicle_parts::Visual(*pad, "H_Left", {-1.2f, 0.012f, 0}, {0.5f, 0.01f, 4}, white);
    vehicle_parts::Visual(*pad, "H_Right", {1.2f, 0.012f, 0}, {0.5f, 0.01f, 4}, white);
    vehicle_parts::Visual(*pad, "H_Bar", {0, 0.012f, 0}, {2.4f, 0.01f, 0.5f}, white);
}

}  // namespace content
