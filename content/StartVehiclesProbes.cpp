/*
 * Registers probes that report how far the placing of the start vehicles has come and whether the
 * placed ones stay put. Each probe looks the spawner up when it is read, so registration does not
 * need the spawner to exist yet. Without a spawner the two counts give an empty value, the name
 * gives "none" and the yes/no probes give false.
 */
#include "content/StartVehiclesProbes.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/SpawnInitialVehicles.h"

namespace content {
namespace {

using engine::play::Value;

SpawnInitialVehicles* Start() { return SpawnInitialVehicles::Instance(); }

// Metres along the ground from the nearest of the start's places (they lie far apart, so a vehicle
// that rolled off is far from all of them).
float FromNearestPlace(const SpawnInitialVehicles& s, engine::Vector3 p) {
    // With no live place this value is returned as it is, so no vehicle then counts as standing on
    // its place.
    float nearest = std::numeric_limits<float>::max();
    for (const engine::Ref<engine::Transform>& at : s.spawnPositions)
        if (at) {
            // Height is dropped, so a vehicle settling on its wheels does not count as moved: an
            // offset of (3, 10, 4) gives 5.
            const engine::Vector3 d = p - at->Position();
            nearest = std::min(nearest, engine::Vector3(d.x, 0, d.z).Magnitude());
        }
    return nearest;
}

}  // namespace

void AddStartVehiclesProbes(engine::play::ProbeRegistry& r) {
    r.Add("start.dropped", "how many start vehicles have been placed so far", [] {
        SpawnInitialVehicles* s = Start();
        return s ? Value(static_cast<double>(s->Spawned().size())) : Value{};
    });
    r.Add("start.last", "the name of the start vehicle placed last (\"none\" before the first)", [] {
        SpawnInitialVehicles* s = Start();
        // The last reference is tested as well, since the list can hold one that is null.
        if (!s || s->Spawned().empty() || !s->Spawned().back()) return Value(std::string("none"));
        return Value(s->Spawned().back()->Name());
    });
    r.Add("start.held", "the start vehicle placed last is still held still (kinematic)", [] {
        SpawnInitialVehicles* s = Start();
        if (!s || s->Spawned().empty() || !s->Spawned().back()) return Value(false);
        auto* body = s->Spawned().back()->GetComponent<engine::Rigidbody>();
        // A vehicle without a rigidbody on its root object reads as not held.
        return Value(body && body->IsKinematic());
    });
    r.Add("start.inPlace", "how many placed start vehicles still stand on their place (out, nobody driving, within 1 m)", [] {
        SpawnInitialVehicles* s = Start();
        if (!s) return Value{};
        int standing = 0;
        for (const engine::Ref<engine::GameObject>& placed : s->Spawned()) {
            // Missing and inactive vehicles, and objects without a DrivableVehicle, become null
            // here and are left out of the count.
            auto* vehicle = placed && placed->ActiveInHierarchy() ? placed->GetComponent<DrivableVehicle>() : nullptr;
            // The distance is to the nearest of all places, not to the vehicle's own; exactly 1
            // still counts.
            if (vehicle && !vehicle->Driver() && FromNearestPlace(*s, placed->transform().Position()) <= 1) ++standing;
        }
        return Value(static_cast<double>(standing));
    });
    r.Add("start.done", "every start vehicle has been placed", [] {
        SpawnInitialVehicles* s = Start();
        return Value(s && s->Done());
    });
}

}  // namespace content
