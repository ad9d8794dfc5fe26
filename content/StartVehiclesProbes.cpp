#include "content/StartVehiclesProbes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/SpawnInitialVehicles.h"

namespace content {
namespace {

using engine::play::Value;

SpawnInitialVehicles* Start() { return SpawnInitialVehicles::Instance(); }

}  // namespace

void AddStartVehiclesProbes(engine::play::ProbeRegistry& r) {
    r.Add("start.dropped", "how many start vehicles have been placed so far", [] {
        SpawnInitialVehicles* s = Start();
        return s ? Value(static_cast<double>(s->Spawned().size())) : Value{};
    });
    r.Add("start.last", "the name of the start vehicle placed last (\"none\" before the first)", [] {
        SpawnInitialVehicles* s = Start();
        if (!s || s->Spawned().empty() || !s->Spawned().back()) return Value(std::string("none"));
        return Value(s->Spawned().back()->Name());
    });
    r.Add("start.held", "the start vehicle placed last is still held still (kinematic)", [] {
        SpawnInitialVehicles* s = Start();
        if (!s || s->Spawned().empty() || !s->Spawned().back()) return Value(false);
        auto* body = s->Spawned().back()->GetComponent<engine::Rigidbody>();
        return Value(body && body->IsKinematic());
    });
    r.Add("start.done", "every start vehicle has been placed", [] {
        SpawnInitialVehicles* s = Start();
        return Value(s && s->Done());
    });
}

}  // namespace content
