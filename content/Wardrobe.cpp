#include "content/Wardrobe.h"

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "framework/ItemsManager.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {
// The shop's second character model (resources/Shop/Items.json).
constexpr int32_t kSecondModelItem = 31;

::Player* ThePlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}
}  // namespace

void WardrobeSpot::OnTriggerEnter(engine::Collider& other) {
    ::Player* player = ThePlayer();
    // The body itself: its kick volume and vehicle sensor reach in before it.
    if (!armed_ || !player || &other.gameObject() != &player->gameObject()) return;
    armed_ = false;
    Use();
}

void WardrobeSpot::FixedUpdate() {
    ::Player* player = ThePlayer();
    if (!armed_ && player && (player->transform().Position() - transform().Position()).Magnitude() > kRearmDistance) armed_ = true;
}

void WardrobeSpot::Use() {
    GameItem* item = ItemsManager::Instance().GetItem(ItemId);
    ShopManager* shop = ShopManager::Instance();
    if (!item || !shop) return;
    // Owned: a switch on or off; not yet: the shop's grant puts it on.
    if (ShopManager::BoughtAlredy(item)) shop->Equip(item, false);
    else shop->Give(item, false);
    if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::Item, item->ShopVariables.Name);
}

GameObject* PlaceWardrobe(GameObject& body) {
    const engine::Transform& t = body.transform();
    // On the sidewalk by the building line, clear of a walker keeping to the sidewalk's middle.
    const Vector3 at = t.Position() + t.Right() * 1.3f + t.Forward() * 11.0f;
    GameObject* spot = GameObject::Create("Wardrobe");
    spot->transform().SetPosition(at);
    spot->AddComponent<engine::SphereCollider>(0.45f, Vector3(0, 1, 0))->SetIsTrigger(true);
    spot->AddComponent<WardrobeSpot>()->ItemId = kSecondModelItem;
    // A tall brown cabinet against the building behind the trigger; it stops nobody.
    GameObject* cabinet = GameObject::Create("Cabinet", &spot->transform());
    cabinet->transform().SetLocalPosition(t.Right() * 0.8f + Vector3(0, 1.1f, 0));
    cabinet->transform().SetLocalRotation(t.Rotation());
    cabinet->transform().SetLocalScale({0.4f, 2.2f, 1.2f});
    cabinet->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto wood = engine::Material::Create("Standard", "Wardrobe");
    wood->SetColor({0.45f, 0.28f, 0.14f, 1});
    cabinet->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(wood);
    return spot;
}

}  // namespace content
