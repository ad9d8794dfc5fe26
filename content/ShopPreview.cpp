// The shop's preview stage and its item models.
#include <string>

#include "content/ShopScreen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "framework/GameItems.h"
#include "ui/PreviewManager.h"
#include "ui/StuffHelper.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

// Far under the city, out of every other camera's reach; its own camera sees 12 m.
const Vector3 kStageAt{0, -1000, 0};
// Sets the picture's shape, about 1.37 to 1; a window of other proportions would stretch it.
constexpr int kTextureWidth = 492, kTextureHeight = 360;

// Position and size are local to the parent, the size being applied as scale. Each part gets a
// material of its own, so colouring one leaves the others as they are.
GameObject* Part(engine::Transform& parent, const char* name, engine::PrimitiveType shape, Vector3 at, Vector3 size, engine::Color color) {
    GameObject* o = GameObject::Create(name, &parent);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(size);
    o->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(shape));
    auto paint = engine::Material::Create("Standard", std::string("Preview") + name);
    paint->SetColor(color);
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    return o;
}

// A colour of its own per item, so two items never look alike on the stage.
engine::Color ColourOf(const GameItem& item) {
    // 37 shares no factor with 100, so any 100 consecutive non-negative IDs get different hues: ID
    // 1 gives 0.37, 2 gives 0.74, 3 gives 0.11. IDs 100 apart share a hue.
    const float h = static_cast<float>((item.ID * 37) % 100) / 100.0f;
    return engine::Color::HSVToRGB(h, 0.65f, 0.9f);
}

// What the stage shows of an item: a weapon in the dummy's hand, a garment on its body, an
// accessory on its head, anything else on the stand beside it.
GameObject* MakeItemModel(const GameItem& item, engine::Transform& hand) {
    // In each case below the parts hang under a single root that is returned, so the caller can
    // move or remove the whole model through it.
    const engine::Color c = ColourOf(item);
    using engine::PrimitiveType;
    switch (item.Type) {
        case ItemsTypes::Weapon: {
            GameObject* root = GameObject::Create("PreviewItem", &hand);
            // If the item is not a GameItemWeapon the cast gives null and it is drawn as a gun. An
            // AmmoType of -1 marks the melee shape.
            auto* w = dynamic_cast<const GameItemWeapon*>(&item);
            const bool melee = w && w->AmmoType == -1;
            if (melee) {
                Part(root->transform(), "Shaft", PrimitiveType::Cube, {0, 0.35f, 0.05f}, {0.08f, 0.8f, 0.08f}, c);
            } else {
                // Varies the barrel by price in seven steps, from 0.35 to 0.83: a price of 500
                // leaves 3, giving 0.59. Placing the centre at half the length keeps the rear end
                // at the hand while the front moves.
                const float length = 0.35f + static_cast<float>(item.ShopVariables.price % 7) * 0.08f;
                Part(root->transform(), "Barrel", PrimitiveType::Cube, {0, 0.06f, length * 0.5f}, {0.09f, 0.11f, length}, c);
                Part(root->transform(), "Grip", PrimitiveType::Cube, {0, -0.06f, 0.02f}, {0.07f, 0.18f, 0.09f}, {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1});
            }
            return root;
        }
        case ItemsTypes::Clothes: {
            // The hand's parent is the dummy, so heights are measured from its feet. The garment
            // has the torso's centre and is slightly larger on each axis, so it encloses it. A
            // hand without a parent takes the model itself.
            engine::Transform* body = hand.Parent();
            GameObject* root = GameObject::Create("PreviewItem", body ? body : &hand);
            Part(root->transform(), "Garment", PrimitiveType::Cube, {0, 1.25f, 0}, {0.62f, 0.62f, 0.34f}, c);
            return root;
        }
        case ItemsTypes::Accessory: {
            // Placed from the dummy's feet like a garment: the head reaches from 1.57 to 1.93, so
            // 1.86 is near its top, and the disc is a little wider than the head.
            engine::Transform* body = hand.Parent();
            GameObject* root = GameObject::Create("PreviewItem", body ? body : &hand);
            Part(root->transform(), "Accessory", PrimitiveType::Cylinder, {0, 1.86f, 0}, {0.36f, 0.08f, 0.36f}, c);
            return root;
        }
        default: {
            engine::Transform* body = hand.Parent();
            // For the hand built below, this is the turntable, the dummy's parent, so the stand
            // and its item turn along with the dummy.
            engine::Transform* stage = body ? body->Parent() : nullptr;
            GameObject* root = GameObject::Create("PreviewItem", stage ? stage : &hand);
            root->transform().SetLocalPosition({0.9f, 0, 0.2f});
            Part(root->transform(), "Stand", PrimitiveType::Cylinder, {0, 0.35f, 0}, {0.5f, 0.35f, 0.5f}, {0.3f, 0.32f, 0.38f, 1});
            // Vehicles appear as a long flat box, the remaining kinds as a ball.
            Part(root->transform(), "Item", item.Type == ItemsTypes::Vehicle ? PrimitiveType::Cube : PrimitiveType::Sphere, {0, 0.95f, 0},
                 item.Type == ItemsTypes::Vehicle ? Vector3(0.5f, 0.25f, 0.8f) : Vector3(0.4f, 0.4f, 0.4f), c);
            return root;
        }
    }
}

}  // namespace

// Builds the stage, the dummy with its hand, the camera places and the camera, and last the
// manager that gets references to them. The stage is a root object, not a child of the shop panel,
// so hiding the panel does not hide it.
void BuildShopPreview(GameObject& shopPanel, GameObject& previewWindow) {
    GameObject* stage = GameObject::Create("PreviewStage");
    stage->transform().SetPosition(kStageAt);
    engine::Transform& s = stage->transform();
    Part(s, "Floor", engine::PrimitiveType::Cylinder, {0, -0.05f, 0}, {3.2f, 0.05f, 3.2f}, {0.22f, 0.24f, 0.3f, 1});
    Part(s, "Wall", engine::PrimitiveType::Cube, {0, 1.6f, -2.2f}, {7, 3.6f, 0.1f}, {0.3f, 0.36f, 0.46f, 1});

    // The turntable the dummy stands on: the swipe turns it with all it holds.
    GameObject* turntable = GameObject::Create("Turntable", &s);
    // Stands with its feet at about height 0, level with the floor; the other heights on the dummy
    // count from there.
    GameObject* dummy = GameObject::Create("PreviewDummy", &turntable->transform());
    engine::Transform& d = dummy->transform();
    const engine::Color skin{0.78f, 0.74f, 0.68f, 1}, cloth{0.35f, 0.4f, 0.5f, 1};
    Part(d, "Torso", engine::PrimitiveType::Cube, {0, 1.25f, 0}, {0.56f, 0.6f, 0.3f}, cloth);
    Part(d, "Head", engine::PrimitiveType::Sphere, {0, 1.75f, 0}, {0.32f, 0.36f, 0.32f}, skin);
    Part(d, "LeftLeg", engine::PrimitiveType::Cube, {-0.15f, 0.48f, 0}, {0.2f, 0.92f, 0.22f}, {0.25f, 0.27f, 0.34f, 1});
    Part(d, "RightLeg", engine::PrimitiveType::Cube, {0.15f, 0.48f, 0}, {0.2f, 0.92f, 0.22f}, {0.25f, 0.27f, 0.34f, 1});
    Part(d, "LeftArm", engine::PrimitiveType::Cube, {-0.38f, 1.22f, 0}, {0.16f, 0.62f, 0.18f}, skin);
    GameObject* arm = Part(d, "RightArm", engine::PrimitiveType::Cube, {0.38f, 1.22f, 0.12f}, {0.16f, 0.18f, 0.5f}, skin);
    (void)arm;
    // The right hand, held out in front: what the dummy holds hangs here.
    GameObject* hand = GameObject::Create("PreviewHand", &d);
    // Just past the front of the right arm, which ends at z = 0.37, so a held weapon starts clear
    // of it.
    hand->transform().SetLocalPosition({0.38f, 1.2f, 0.42f});
    StuffHelper::BuildRig(*dummy, [](SkinSlot) { return std::string(); });
    auto* rig = dummy->AddComponent<StuffHelper>();

    // The camera's places, nearest the item's kind: the counter in front, closer for the hand.
    GameObject* counter = GameObject::Create("Counter", &s);
    counter->transform().SetLocalPosition({0.35f, 1.35f, 3.1f});
    // The direction is target minus position, here (0, -0.3, -3.1): back towards the dummy and
    // slightly down, with the wall behind it as backdrop.
    counter->transform().SetLocalRotation(engine::Quaternion::LookRotation(Vector3(0.35f, 1.05f, 0) - Vector3(0.35f, 1.35f, 3.1f)));
    GameObject* weaponry = GameObject::Create("Weaponry", &s);
    // About 1.2 m nearer than the counter and off to the side, aimed at the hand, so a weapon
    // fills more of the picture.
    weaponry->transform().SetLocalPosition({0.9f, 1.5f, 1.9f});
    weaponry->transform().SetLocalRotation(engine::Quaternion::LookRotation(Vector3(0.4f, 1.2f, 0.4f) - Vector3(0.9f, 1.5f, 1.9f)));

    GameObject* cameraObject = GameObject::Create("PreviewCamera", &s);
    // Starts at the counter, so the view is framed before any other place is chosen.
    cameraObject->transform().SetLocalPosition(counter->transform().LocalPosition());
    cameraObject->transform().SetLocalRotation(counter->transform().LocalRotation());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(40);
    camera->SetNearClipPlane(0.1f);
    // Ample for the set: the wall is about 5.3 m from the counter.
    camera->SetFarClipPlane(12);
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.34f, 0.4f, 0.5f, 1});
    // A low depth draws this camera ahead of those with higher ones.
    camera->SetDepth(-2);
    auto texture = engine::RenderTexture::Create("ShopPreview", kTextureWidth, kTextureHeight);
    // Sends the picture to the texture instead of the screen; the window then shows that texture.
    camera->SetTargetTexture(texture);
    if (auto* raw = previewWindow.GetComponent<engine::RawImage>()) raw->SetTexture(texture);

    stage->SetActive(false);  // set up before the manager wakes
    (void)shopPanel;
    GameObject* managerObject = GameObject::Create("PreviewManager");
    // Kept inactive while its fields are filled, because adding the component to an active object
    // would wake it with empty references.
    managerObject->SetActive(false);
    auto* preview = managerObject->AddComponent<PreviewManager>();
    auto* rotator = turntable->AddComponent<PreviewRotator>();
    // Turning the turntable rather than the dummy leaves the dummy's own transform untouched.
    rotator->RotatableTransforms = {engine::Ref<engine::Transform>(&turntable->transform())};
    preview->ShopObject.Reset(stage);
    preview->PreviewDummy.Reset(dummy);
    preview->PreviewCamera.Reset(camera);
    preview->rotator.Reset(rotator);
    preview->previewHelper.Reset(rig);
    preview->PreviewHandTarget.Reset(&hand->transform());
    // The manager calls back into this function for its models, so the shapes stay defined here.
    preview->MakeItemModel = MakeItemModel;
    using P = PreviewManager::PositionToTransform;
    // Three of the camera positions share the counter's place; only Weaponry has one of its own.
    for (int32_t p : {static_cast<int32_t>(PreviewCameraPositions::Сounter), static_cast<int32_t>(PreviewCameraPositions::Wardrobe),
                      static_cast<int32_t>(PreviewCameraPositions::CounterHigh)})
        preview->CamPositionsToTransforms.push_back(P{p, engine::Ref<engine::Transform>(&counter->transform())});
    preview->CamPositionsToTransforms.push_back(P{static_cast<int32_t>(PreviewCameraPositions::Weaponry), engine::Ref<engine::Transform>(&weaponry->transform())});
    // The four dummy positions all map to the turntable, so the dummy stands in the same spot for
    // each.
    for (int32_t p : {0, 1, 2, 3}) preview->DummyPositionsToTransforms.push_back(P{p, engine::Ref<engine::Transform>(&turntable->transform())});
    // Must stay last: this wakes the manager, which by now has its references and position lists.
    managerObject->SetActive(true);
}

}  // namespace content
