/*
 * Places the city's collectibles as respawners that each produce one kind of item. One template
 * per kind is registered first from the table of looks, then every listed place gets a respawner
 * pointing at the template for its kind. Both steps build the template name through TemplateName,
 * which is what ties the two tables together. The container holding the respawners is finally
 * given to the collectibles manager, if the scene has one.
 */
#include "content/Collectibles.h"

#include <string>

#include "content/Templates.h"
#include "engine/core/Resources.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "weapons/CollectionPickUpsManager.h"
#include "weapons/ObjectRespawner.h"
#include "weapons/Pickups.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;
using Types = CollectionPickUpsManager::CollectionTypes;

struct Look {
    Types type;
    engine::PrimitiveType shape;
    engine::Color color;
};
// One row per kind. A kind used in kPlaces needs a row here, or no template is registered for it
// and its respawner has nothing to spawn.
constexpr Look kLooks[] = {
    {Types::Velmora, engine::PrimitiveType::Cube, {1.0f, 0.78f, 0.15f, 1}},
    {Types::Orvanta, engine::PrimitiveType::Sphere, {0.2f, 0.55f, 1.0f, 1}},
    {Types::Ormelo, engine::PrimitiveType::Cylinder, {0.68f, 0.3f, 0.95f, 1}},
};

struct Place {
    Types type;
    Vector3 at;
};
// On sidewalks, off the ways the other walks and drives of the city take.
constexpr Place kPlaces[] = {
    {Types::Velmora, {-8.5f, 0.2f, -14}},   {Types::Velmora, {-108.5f, 0.2f, -40}},
    {Types::Orvanta, {140, 0.2f, -108.5f}}, {Types::Orvanta, {-60, 0.2f, 191.5f}},
    {Types::Ormelo, {191.5f, 0.2f, 160}},   {Types::Ormelo, {-191.5f, 0.2f, -160}},
};

// Used for both registering and looking up, so the name can change here without the two drifting
// apart.
std::string TemplateName(Types type) { return std::string("Collectible_") + CollectionPickUpsManager::TypeName(type); }

void RegisterCollectibleTemplates() {
    for (const Look& look : kLooks) {
        // Templates outlive one build of the city, so a second call must leave the existing ones
        // alone.
        if (engine::Templates::IsRegistered(TemplateName(look.type))) continue;
        // The row is captured by value, which keeps the builder independent of the loop variable.
        RegisterGuardedTemplate(TemplateName(look.type), [look](GameObject& root) {
            // The trigger sits on the root, not on the scaled child, so its radius stays 0.7 while
            // the visible shape is halved.
            root.AddComponent<engine::SphereCollider>(0.7f)->SetIsTrigger(true);
            GameObject* centre = GameObject::Create("RotateCenter", &root.transform());
            centre->transform().SetLocalPosition({0, 0.9f, 0});
            centre->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
            centre->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(look.shape));
            auto paint = engine::Material::Create("Standard", "Collectible");
            paint->SetColor(look.color);
            centre->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
            // The pickup goes on the root beside the trigger, and turns only the child, so
            // spinning the shape leaves the collider still.
            auto* item = root.AddComponent<CollectionPickup>();
            item->RotateCenter = engine::Ref<engine::Transform>(&centre->transform());
            item->CollectionType = look.type;
        });
    }
}

}  // namespace

// The CollectionPickUpsManager must already be in the scene, though it may be inactive. Without
// one the respawners are still built, but nobody receives the container.
void BuildCollectibles(GameObject& parent) {
    RegisterCollectibleTemplates();
    GameObject* container = GameObject::Create(kCollectionsContainer, &parent.transform());
    int i = 0;
    for (const Place& place : kPlaces) {
        // The number runs across all kinds: with the present table Velmora gets 0 and 1, Orvanta 2
        // and 3, Ormelo 4 and 5.
        GameObject* point = GameObject::Create("CollectibleRespawner_" + std::to_string(i++), &container->transform());
        point->transform().SetPosition(place.at);
        point->SetActive(false);  // wakes with its template set
        auto* respawner = point->AddComponent<ObjectRespawner>();
        respawner->ObjectPrefab = engine::Ref<GameObject>(engine::Templates::Get(TemplateName(place.type)));
        // Switched to collection mode while the object is still inactive, so the respawner wakes
        // with both its prefab and its mode in place.
        respawner->SetCollectionRespawner();
        point->SetActive(true);
    }
    // The scene's objects wake after the whole scene is built: the manager is found, not asked for,
    // and reads its container at Start, after every respawner has spawned.
    if (auto* collections = engine::FindObjectOfType<CollectionPickUpsManager>(true))
        collections->collectionsContainer = engine::Ref<engine::Transform>(&container->transform());
}

}  // namespace content
