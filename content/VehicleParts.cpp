/*
 * Builds the pieces that vehicle templates are put together from: cached paint, drawn shapes,
 * empty points, the damageable box and the trigger around it. Visual colours its shape through
 * Paint, and StatusBox combines Visual and Child, so layer and material handling stay in one
 * place.
 */
#include "content/VehicleParts.h"

#include <map>
#include <tuple>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleStatus.h"

namespace content::vehicle_parts {
using engine::Color;
using engine::GameObject;
using engine::Vector3;

std::shared_ptr<engine::Material> Paint(const Color& c) {
    static std::map<std::tuple<float, float, float, float>, std::weak_ptr<engine::Material>> cache;
    // A new colour gets an empty slot here, and a slot whose material has died locks to null; both
    // go on to create one. Recolouring a returned material would change all its users and leave it
    // filed under the old colour.
    auto& slot = cache[std::make_tuple(c.r, c.g, c.b, c.a)];
    if (auto m = slot.lock()) return m;
    auto m = engine::Material::Create("Standard", "Vehicle");
    m->SetColor(c);
    slot = m;
    return m;
}

engine::Renderer* Visual(GameObject& parent, const std::string& name, const Vector3& at, const Vector3& size, const Color& c,
                         engine::PrimitiveType shape) {
    GameObject* v = GameObject::Create(name, &parent.transform());
    v->SetLayer(parent.Layer());
    v->transform().SetLocalPosition(at);
    // The size is the object's scale, so anything hung under a visual would be stretched with it.
    v->transform().SetLocalScale(size);
    v->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(shape));
    auto* r = v->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(Paint(c));
    return r;
}

GameObject* Child(GameObject& parent, const std::string& name, const Vector3& at) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->SetLayer(parent.Layer());
    go->transform().SetLocalPosition(at);
    return go;
}

VehicleStatus* StatusBox(GameObject& root, const Vector3& centre, const Vector3& size, float health, const Color& c) {
    // The status object itself stays unscaled, which lets the smoke point be placed in real units.
    GameObject* status = Child(root, "Status", centre);
    status->AddComponent<engine::BoxCollider>(size);
    Visual(*status, "Body", Vector3::Zero(), size, c);
    auto* vs = status->AddComponent<VehicleStatus>();
    vs->Health.Setup(health, health);
    // On the top face, towards +z: a size of (2, 1, 4) gives (0, 0.5, 1.2).
    vs->SmokePoint = Child(*status, "SmokePoint", {0, size.y / 2, size.z * 0.3f});
    vs->ExperienceForAKill = 100;
    return vs;
}

void SourceTrigger(GameObject& root, const Vector3& centre, const Vector3& size) {
    GameObject* source = Child(root, "Source", centre);
    // 0.2 more in total is 0.1 on each side, so with the status box's centre and size the trigger
    // sticks out all round.
    source->AddComponent<engine::BoxCollider>(size + Vector3(0.2f, 0.2f, 0.2f))->SetIsTrigger(true);
    source->AddComponent<VehicleSource>();
}

}  // namespace content::vehicle_parts
