/*
 * Draws the player's two selectable looks from tables of simple shapes and lists them for the
 * player manager. AddCharacterModels builds each table under a named child of the body, and
 * GiveCharacterModels later finds those children by the same names. The order of the names is the
 * model index in both, so the drawing has to come first and the order must not change.
 */
#include "content/CharacterModels.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "character/PlayerManager.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

// One shape of a figure. Centres are measured from the body's origin at the feet: a leg 0.9 high
// centred at 0.45 stands on the ground, and the jacket begins at 1.2 - 0.31 = 0.89, just
// overlapping it.
struct ModelPart {
    const char* name;
    PrimitiveType shape;
    Vector3 centre, size;
    Color color;
};

// Model 0: the plain grey figure, a capsule of the body's own size.
const ModelPart kDefaultModel[] = {
    {"Body", PrimitiveType::Capsule, {0, 0.9f, 0}, {0.6f, 0.9f, 0.6f}, {0.72f, 0.72f, 0.70f, 1}},
};

// Model 1: a street figure in a red jacket and blue jeans with a dark cap, square-shouldered.
const Color kJacket{0.78f, 0.16f, 0.12f, 1};
const Color kJeans{0.16f, 0.24f, 0.52f, 1};
const Color kSkin{0.86f, 0.66f, 0.50f, 1};
const ModelPart kSecondModel[] = {
    {"LegL", PrimitiveType::Cube, {-0.13f, 0.45f, 0}, {0.22f, 0.9f, 0.24f}, kJeans},
    {"LegR", PrimitiveType::Cube, {0.13f, 0.45f, 0}, {0.22f, 0.9f, 0.24f}, kJeans},
    {"Jacket", PrimitiveType::Cube, {0, 1.2f, 0}, {0.56f, 0.62f, 0.32f}, kJacket},
    {"ArmL", PrimitiveType::Cube, {-0.36f, 1.16f, 0}, {0.15f, 0.6f, 0.18f}, kJacket},
    {"ArmR", PrimitiveType::Cube, {0.36f, 1.16f, 0}, {0.15f, 0.6f, 0.18f}, kJacket},
    {"Head", PrimitiveType::Sphere, {0, 1.66f, 0}, {0.3f, 0.32f, 0.3f}, kSkin},
    {"Cap", PrimitiveType::Cube, {0, 1.8f, 0.04f}, {0.32f, 0.08f, 0.36f}, {0.1f, 0.1f, 0.12f, 1}},
};

template <size_t N>
GameObject* BuildModel(GameObject& root, const char* name, const ModelPart (&parts)[N]) {
    // A child that already has this name is reused as the parent, so references to it stay valid.
    engine::Transform* existing = root.transform().Find(name);
    GameObject* model = existing ? &existing->gameObject() : GameObject::Create(name, &root.transform());
    // The layer is copied from the root now, so the root needs its layer before the models are
    // added.
    model->SetLayer(root.Layer());
    std::map<std::tuple<float, float, float>, std::shared_ptr<engine::Material>> paints;
    for (const ModelPart& p : parts) {
        GameObject* part = GameObject::Create(p.name, &model->transform());
        part->SetLayer(root.Layer());
        part->transform().SetLocalPosition(p.centre);
        part->transform().SetLocalScale(p.size);
        part->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(p.shape));
        // Parts of equal red, green and blue share one material: the second model's seven parts
        // need only four. Alpha is not in the key, so the first part's alpha counts for all that
        // share it.
        auto& paint = paints[std::make_tuple(p.color.r, p.color.g, p.color.b)];
        if (!paint) {
            paint = engine::Material::Create("Standard", std::string(name) + "Paint");
            paint->SetColor(p.color);
        }
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    }
    return model;
}

}  // namespace

void AddCharacterModels(GameObject& root) {
    BuildModel(root, kCharacterModelNames[0], kDefaultModel);
    BuildModel(root, kCharacterModelNames[1], kSecondModel)->SetActive(false);
}

void GiveCharacterModels(PlayerManager& players, GameObject& body) {
    // Clearing first keeps a second call from listing the models twice. If only Model_0 is found,
    // the list ends with that one entry.
    players.characterModels.clear();
    for (const char* name : kCharacterModelNames) {
        engine::Transform* model = body.transform().Find(name);
        if (!model) return;  // a body without them keeps whatever it shows
        PlayerManager::CharacterModelDataContainer entry;
        entry.parentOfCharacterModel = engine::Ref<GameObject>(&model->gameObject());
        players.characterModels.push_back(entry);
    }
}

}  // namespace content
