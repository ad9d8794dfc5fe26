#include "content/HostileModes.h"

#include <string>
#include <vector>

#include "city/EnemyAI.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

struct Part {
    PrimitiveType shape;
    Vector3 centre, size;
    Color color;
};

void AddParts(GameObject& root, const std::vector<Part>& parts) {
    GameObject* model = GameObject::Create("Model", &root.transform());
    for (const Part& p : parts) {
        GameObject* part = GameObject::Create("Part", &model->transform());
        part->SetLayer(root.Layer());
        part->transform().SetLocalPosition(p.centre);
        part->transform().SetLocalScale(p.size);
        part->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(p.shape));
        auto paint = engine::Material::Create("Standard", "Enemy");
        paint->SetColor(p.color);
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    }
}

// The shared body of a chaser: its hit box, its planner and its kind.
Zombie* Chaser(GameObject& root, Faction faction, const Vector3& box, float speedStep, float health) {
    root.SetLayer(engine::LayerMask::NameToLayer("Character"));
    auto* collider = root.AddComponent<engine::BoxCollider>(box);
    collider->SetCenter({0, box.y * 0.5f, 0});
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->stoppingDistance = 0.5f;
    auto* enemy = root.AddComponent<Zombie>();
    enemy->Faction = faction;
    enemy->MainCollider = engine::Ref<engine::Collider>(collider);
    enemy->incrementsOfSpeed = speedStep;
    enemy->Health = CharacterStat("Health", health, 0);
    enemy->ExperienceForAKill = 20;
    enemy->NpcShootVectorOffset = {0, box.y * 0.6f, 0};
    return enemy;
}

const Color kSkin{0.42f, 0.66f, 0.30f, 1};
const Color kRot{0.30f, 0.48f, 0.22f, 1};

// A shambling man with green skin, arms held out in front, in torn clothes of the given colours.
void BuildZombie(GameObject& root, const Color& shirt, const Color& trousers) {
    Chaser(root, Faction::Zombie, {0.6f, 1.8f, 0.5f}, 0.5f, 60);
    AddParts(root, {
                       {PrimitiveType::Cube, {-0.13f, 0.45f, 0}, {0.22f, 0.9f, 0.24f}, trousers},
                       {PrimitiveType::Cube, {0.13f, 0.45f, 0}, {0.22f, 0.9f, 0.24f}, trousers},
                       {PrimitiveType::Cube, {0, 1.2f, 0}, {0.54f, 0.62f, 0.3f}, shirt},
                       {PrimitiveType::Cube, {-0.34f, 1.38f, 0.3f}, {0.14f, 0.14f, 0.62f}, kSkin},
                       {PrimitiveType::Cube, {0.34f, 1.38f, 0.3f}, {0.14f, 0.14f, 0.62f}, kSkin},
                       {PrimitiveType::Sphere, {0, 1.68f, 0.04f}, {0.32f, 0.34f, 0.32f}, kSkin},
                       {PrimitiveType::Cube, {0, 1.62f, 0.2f}, {0.2f, 0.05f, 0.02f}, kRot},
                   });
}

// A two-legged dinosaur: a long body held level, a raised neck and head, a tail behind.
void BuildDinosaur(GameObject& root, const Color& hide, const Color& belly, float scale, float health) {
    Chaser(root, Faction::Dinosaur, Vector3(1.2f, 2.2f, 3.6f) * scale, 0.6f, health);
    const auto s = [scale](float x, float y, float z) { return Vector3(x, y, z) * scale; };
    AddParts(root, {
                       {PrimitiveType::Cube, s(-0.3f, 0.55f, 0), s(0.3f, 1.1f, 0.4f), hide},
                       {PrimitiveType::Cube, s(0.3f, 0.55f, 0), s(0.3f, 1.1f, 0.4f), hide},
                       {PrimitiveType::Cube, s(0, 1.35f, 0), s(1.0f, 0.8f, 1.8f), hide},
                       {PrimitiveType::Cube, s(0, 1.2f, 0.1f), s(0.8f, 0.5f, 1.4f), belly},
                       {PrimitiveType::Cube, s(0, 1.85f, 1.05f), s(0.45f, 0.9f, 0.45f), hide},
                       {PrimitiveType::Cube, s(0, 2.25f, 1.45f), s(0.5f, 0.45f, 0.9f), hide},
                       {PrimitiveType::Cube, s(0, 2.05f, 1.6f), s(0.4f, 0.12f, 0.6f), belly},
                       {PrimitiveType::Cube, s(0, 1.3f, -1.5f), s(0.5f, 0.45f, 1.4f), hide},
                       {PrimitiveType::Cube, s(0, 1.15f, -2.4f), s(0.25f, 0.25f, 0.8f), hide},
                   });
}

// Paths of nodes given in world coordinates, each a child of the set.
void BuildPaths(GameObject& root, const Vector3& origin, const std::vector<std::vector<Vector3>>& paths) {
    root.transform().SetPosition(origin);
    for (size_t i = 0; i < paths.size(); ++i) {
        GameObject* path = GameObject::Create("Path" + std::to_string(i), &root.transform());
        for (size_t n = 0; n < paths[i].size(); ++n) {
            GameObject* node = GameObject::Create("Node" + std::to_string(n), &path->transform());
            node->transform().SetPosition(paths[i][n]);
        }
    }
}

// Ten paths on the four streets of the start's crossing, a lane each way, 20 to 60 m out: the
// zombies come from every side.
std::vector<std::vector<Vector3>> ZombiePaths() {
    std::vector<std::vector<Vector3>> paths;
    for (float lane : {-3.5f, 3.5f}) {
        paths.push_back({{22, 0, lane}, {40, 0, lane}, {60, 0, lane}});
        paths.push_back({{-22, 0, lane}, {-40, 0, lane}, {-60, 0, lane}});
        paths.push_back({{lane, 0, 24}, {lane, 0, 42}, {lane, 0, 62}});
        paths.push_back({{lane, 0, -24}, {lane, 0, -42}, {lane, 0, -62}});
    }
    paths.push_back({{30, 0, 0}, {30, 0, -5}});
    paths.push_back({{0, 0, 34}, {5, 0, 34}});
    return paths;
}

// Eight paths on the streets round the crossing at (100, 100), 25 to 70 m from the player's corner.
std::vector<std::vector<Vector3>> DinosaurPaths() {
    std::vector<std::vector<Vector3>> paths;
    for (float lane : {96.5f, 103.5f}) {
        paths.push_back({{135, 0, lane}, {170, 0, lane}});
        paths.push_back({{65, 0, lane}, {30, 0, lane}});
        paths.push_back({{lane, 0, 135}, {lane, 0, 170}});
        paths.push_back({{lane, 0, 65}, {lane, 0, 30}});
    }
    return paths;
}

}  // namespace

void RegisterHostileModeTemplates() {
    if (engine::Templates::IsRegistered("Custom/MaleZombie1")) return;
    RegisterGuardedTemplate("Custom/MaleZombie1", [](GameObject& root) {
        BuildZombie(root, {0.36f, 0.33f, 0.30f, 1}, {0.22f, 0.20f, 0.28f, 1});
    });
    RegisterGuardedTemplate("Custom/MaleZombie2", [](GameObject& root) {
        BuildZombie(root, {0.55f, 0.22f, 0.20f, 1}, {0.18f, 0.24f, 0.40f, 1});
    });
    RegisterGuardedTemplate("Custom/MaleZombie3", [](GameObject& root) {
        BuildZombie(root, {0.62f, 0.60f, 0.52f, 1}, {0.30f, 0.26f, 0.18f, 1});
    });
    RegisterGuardedTemplate("Custom/Zombie Paths", [](GameObject& root) { BuildPaths(root, Vector3::Zero(), ZombiePaths()); });
    RegisterGuardedTemplate("Custom/Dinosaur1", [](GameObject& root) {
        BuildDinosaur(root, {0.36f, 0.50f, 0.24f, 1}, {0.70f, 0.66f, 0.46f, 1}, 1.0f, 120);
    });
    RegisterGuardedTemplate("Custom/Dinosaur2", [](GameObject& root) {
        BuildDinosaur(root, {0.46f, 0.30f, 0.52f, 1}, {0.80f, 0.70f, 0.74f, 1}, 1.6f, 300);
    });
    RegisterGuardedTemplate("Custom/Dinosaur3", [](GameObject& root) {
        BuildDinosaur(root, {0.72f, 0.42f, 0.16f, 1}, {0.90f, 0.80f, 0.50f, 1}, 0.8f, 80);
    });
    RegisterGuardedTemplate("Custom/Dinosaurs Patrol Paths",
                            [](GameObject& root) { BuildPaths(root, kDinosaurOrigin, DinosaurPaths()); });
}

}  // namespace content
