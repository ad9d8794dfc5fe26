#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class VehicleStatus;

// The building blocks of the vehicle templates: shared paint, drawn primitives and empty points.
namespace content::vehicle_parts {

// One material per colour, shared while something uses it.
std::shared_ptr<engine::Material> Paint(const engine::Color& c);
// A drawn primitive under `parent` at a local position and size, on the parent's layer.
engine::Renderer* Visual(engine::GameObject& parent, const std::string& name, const engine::Vector3& at, const engine::Vector3& size,
                         const engine::Color& c, engine::PrimitiveType shape = engine::PrimitiveType::Cube);
// An empty child at a local position, on the parent's layer.
engine::GameObject* Child(engine::GameObject& parent, const std::string& name, const engine::Vector3& at = engine::Vector3::Zero());

// The body every vehicle kind shares: its damageable box (drawn by a child, `Body`) with the
// vehicle's status and smoke point, and the trigger the player's sensor finds it by.
VehicleStatus* StatusBox(engine::GameObject& root, const engine::Vector3& centre, const engine::Vector3& size, float health,
                         const engine::Color& c);
void SourceTrigger(engine::GameObject& root, const engine::Vector3& centre, const engine::Vector3& size);
// A police car's light bar on its roof with the siren that runs it, the sound and the map marks.
void PoliceLights(engine::GameObject& root, const engine::Vector3& roof);

}  // namespace content::vehicle_parts
