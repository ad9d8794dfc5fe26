#include "content/WorldHealthBars.h"

#include "character/CharacterStat.h"
#include "character/WorldStatBar.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
using engine::GameObject;

namespace {
GameObject& Slab(GameObject& parent, const char* name, const engine::Color& colour, const engine::Vector3& scale, float z) {
    GameObject* slab = GameObject::Create(name, &parent.transform());
    slab->transform().SetLocalPosition({0, 0, z});
    slab->transform().SetLocalScale(scale);
    slab->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto paint = engine::Material::Create("Unlit/Color", name);
    paint->SetColor(colour);
    slab->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    slab->SetActive(false);  // a full bar is hidden
    return *slab;
}
}  // namespace

void AddWorldHealthBar(GameObject& character, CharacterStat& health) {
    GameObject* root = GameObject::Create(kWorldHealthBar, &character.transform());
    root->transform().SetLocalPosition({0, 2.25f, 0});
    // The fill is thicker than the back and encloses it, so it shows from either side; it shrinks
    // toward the end the viewer sees on the left (the bar faces along the camera's view).
    constexpr float kLength = 1.2f, kHeight = 0.18f;
    GameObject& back = Slab(*root, "Back", {0.08f, 0.08f, 0.08f, 1}, {kLength + 0.06f, kHeight + 0.06f, 0.01f}, 0);
    GameObject* fillPivot = GameObject::Create("Fill", &root->transform());
    fillPivot->transform().SetLocalPosition({kLength / 2, 0, 0});
    GameObject& front = Slab(*fillPivot, "Front", {0.9f, 0.15f, 0.12f, 1}, {kLength, kHeight, 0.05f}, 0);
    front.transform().SetLocalPosition({-kLength / 2, 0, 0});
    auto* bar = root->AddComponent<WorldStatBar>();
    bar->SpriteFrontTrf.Reset(&fillPivot->transform());
    bar->Children = {engine::Ref<GameObject>(&back), engine::Ref<GameObject>(&front)};
    bar->isSetActive = false;
    health.StatDisplay.Reset(bar);
    bar->Setup(health.Max, health.Current);
}

}  // namespace content
