#include "content/SeatProbes.h"

#include "character/Human.h"
#include "controls/ControlsPanelManager.h"
#include "engine/core/GameObject.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {
namespace {

using engine::play::Value;

// Within this of the vehicle's seat pose the figure sits on it.
constexpr float kSeatTolerance = 0.3f;

bool Below(const engine::Transform& t, const engine::Transform& ancestor) {
    for (const engine::Transform* p = &t; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

// The figure a player sees sits in the driven vehicle: the body is carried by it, and the figure
// is hidden inside it or has its hips (1 over its feet) on the seat's.
bool Seated() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (!pim || !pim->IsDrivingAVehicle() || !pim->LastDrivableVehicle || !pim->Player) return false;
    const engine::Transform& vehicle = pim->LastDrivableVehicle->transform();
    auto* human = dynamic_cast<Human*>(pim->Player.Get());
    engine::GameObject* figure = human && human->rootModel ? human->rootModel.Get() : &pim->Player->gameObject();
    if (!Below(pim->Player->transform(), vehicle)) return false;
    if (!figure->ActiveInHierarchy()) return true;
    const engine::Transform* seat = pim->driverHips.Get();
    const engine::Transform& f = figure->transform();
    const engine::Vector3 hips = f.Position() + f.Rotation() * engine::Vector3(0, 1, 0);
    return seat && (hips - seat->Position()).Magnitude() <= kSeatTolerance;
}

// The on-foot control panel (stick, Fire, Jump) is on the screen.
bool OnFootPanelShown() {
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    engine::Transform* panel = manager ? manager->GetControlPanel(ControlsType::Character) : nullptr;
    return panel && panel->gameObject().ActiveInHierarchy();
}

}  // namespace

void AddSeatProbes(engine::play::ProbeRegistry& r) {
    r.Add("player.seated", "the player drives and his figure sits on the vehicle's seat, carried by it", [] { return Value(Seated()); });
    r.Add("hud.onFootPanel", "the on-foot control panel (move stick, Fire, Jump) is on the screen", [] { return Value(OnFootPanelShown()); });
}

}  // namespace content
