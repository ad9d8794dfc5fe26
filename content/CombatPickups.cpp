/*
 * Builds the pickup templates, turns requests for drops into calls on the PickUpManager, and sets
 * up the pickup and combo managers with their interface. Every template shares one body made by
 * PickupBody and differs in its component and a few fields. BuildPickupsAndCombos registers the
 * templates and then lists the droppable ones on the manager, which DropPickupAt and DropBulletsAt
 * reach later through its instance. Before that manager exists, both drop functions do nothing.
 */
#include "content/CombatPickups.h"

#include <string>

#include "character/HitEntity.h"
#include "character/Human.h"
#include "content/HudStyle.h"
#include "content/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "weapons/CollectionPickUpsManager.h"
#include "weapons/Combos.h"
#include "weapons/Pickups.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Read twice, for registering the templates and for listing them on the manager, so a calibre
// added here reaches both. A drop for other ammo finds no bullets template from this list.
constexpr AmmoTypes kDroppedAmmo[] = {AmmoTypes::mm9, AmmoTypes::Magnum357, AmmoTypes::NATO556mm};
// The order matters: the index is also cast to HealthPackType, so these names must follow that
// enum's first three values.
constexpr const char* kHealthSizes[] = {"Small", "Medium", "Large"};

std::string BulletsName(AmmoTypes type) { return std::string("BulletsPickup_") + AmmoTypeName(type); }
// Takes 0 to 2 only, as there is no range check; 1 gives "HealthPack_Medium".
std::string HealthName(int size) { return std::string("HealthPack_") + kHealthSizes[size]; }

// A trigger sphere with a small spinning shape above it.
template <class T>
T* PickupBody(GameObject& root) {
    // A trigger lets characters walk through the pickup. It stays on the unscaled root, so the 0.6
    // radius is not shrunk by the child's 0.3 scale.
    root.AddComponent<engine::SphereCollider>(0.6f)->SetIsTrigger(true);
    GameObject* center = GameObject::CreateAsset("RotateCenter");
    // Attached without keeping the world pose, so the position and scale below are relative to the
    // pickup.
    center->transform().SetParent(&root.transform(), false);
    center->transform().SetLocalPosition({0, 0.5f, 0});
    center->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    center->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    center->AddComponent<engine::MeshRenderer>();
    // Added to the root and returned, so that callers can set the fields of their own kind, such
    // as BulletType.
    T* pickup = root.AddComponent<T>();
    pickup->RotateCenter = engine::Ref<engine::Transform>(&center->transform());
    return pickup;
}

}  // namespace

// Joins the plain quest template's name and the enum name with an underscore, which gives every
// type a template of its own.
std::string QuestPickupTemplate(QwestPickupType type) { return std::string(kQuestPickupTemplate) + "_" + engine::EnumName(type); }

// Drops one pickup of the given kind at `position`. `from` matters for ammo alone: the type is
// taken from the weapon it holds at that moment, so call this before that weapon is taken away.
void DropPickupAt(PickupKind kind, const Vector3& position, HitEntity& from) {
    if (!PickUpManager::IsInitialized()) return;
    PickUpManager* manager = PickUpManager::Instance();
    try {
        switch (kind) {
            case PickupKind::Money: manager->GenerateMoneyOnPoint(position); break;
            case PickupKind::HealthPack: manager->GenerateHealthPackOnPoint(position, PickUpManager::HealthPackType::Random); break;
            case PickupKind::Ammo: {
                WeaponController* wc = from.GetComponent<WeaponController>();
                // Something without a weapon controller or a current weapon drops no ammo, and
                // neither does a weapon whose ammo type is None.
                Weapon* weapon = wc ? wc->CurrentWeapon() : nullptr;
                if (weapon && weapon->AmmoType != AmmoTypes::None) manager->GenerateBulletsOnPoint(position, weapon->AmmoType);
                break;
            }
        }
    } catch (const PickupNotAssigned& e) {
        engine::Log::Error(e.what());  // that drop is lost; the death goes on
    }
}

// For callers that already know the ammo type and need no weapon to read it from. None is ignored,
// as is a call made before the manager is up.
void DropBulletsAt(AmmoTypes type, const Vector3& position) {
    if (type == AmmoTypes::None || !PickUpManager::IsInitialized()) return;
    try {
        PickUpManager::Instance()->GenerateBulletsOnPoint(position, type);
    } catch (const PickupNotAssigned& e) {
        engine::Log::Error(e.what());  // that drop is lost; the death goes on
    }
}

namespace {

// Anchors the child to the middle of its parent's top edge, so x counts from the centre and a
// negative y moves down. The combo text at -20 and its slider at -55 thus lie 35 apart.
engine::RectTransform* UiChild(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

}  // namespace

// Registers templates only; whether a kind can be dropped is decided by the list in
// BuildPickupsAndCombos.
void RegisterPickupTemplates() {
    RegisterGuardedTemplate(kMoneyPickupTemplate, [](GameObject& root) { PickupBody<MoneyPickup>(root); });
    for (AmmoTypes type : kDroppedAmmo)
        RegisterGuardedTemplate(BulletsName(type), [type](GameObject& root) { PickupBody<BulletsPickup>(root)->BulletType = type; });
    for (int size = 0; size < 3; ++size)
        RegisterGuardedTemplate(HealthName(size), [size](GameObject& root) {
            // The loop's 0, 1 and 2 become the enum value, so the pack registered as
            // "HealthPack_Small" carries the value 0.
            PickupBody<HealthPickup>(root)->HealthPackType = static_cast<PickUpManager::HealthPackType>(size);
        });
    RegisterGuardedTemplate(kEnergyPickupTemplate, [](GameObject& root) { PickupBody<EnergyPickup>(root); });
    RegisterGuardedTemplate(kWeaponPickupTemplate, [](GameObject& root) { PickupBody<WeaponPickup>(root)->GameItemWeaponId = 1; });
    // The plain quest item keeps its default type; the loop below adds one template for each named
    // type.
    RegisterGuardedTemplate(kQuestPickupTemplate, [](GameObject& root) { PickupBody<QuestPickUp>(root); });
    for (const auto& [name, type] : engine::SerialEnum<QwestPickupType>::Members)
        RegisterGuardedTemplate(QuestPickupTemplate(type), [type](GameObject& root) {
            QuestPickUp* item = PickupBody<QuestPickUp>(root);
            item->type = type;
            // Quest items glow yellow, apart from the white drops.
            auto paint = engine::Material::Create("Standard", "QuestItem");
            paint->SetColor({1.0f, 0.85f, 0.1f, 1});
            // Replaces the material on this item's own renderer, reached through RotateCenter, and
            // so leaves the other pickups white.
            item->RotateCenter->gameObject().GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
        });
    RegisterGuardedTemplate(kCollectionPickupTemplate, [](GameObject& root) {
        PickupBody<CollectionPickup>(root)->CollectionType = CollectionPickUpsManager::CollectionTypes::Velmora;
    });
}

// Templates come first, because the list of droppable pickups is filled by looking them up.
// CollectionPickUpsManager gets no container here; BuildCollectibles finds it later and sets one.
void BuildPickupsAndCombos(GameObject& uiRoot, engine::Transform* parent) {
    RegisterPickupTemplates();
    auto* pickups = GameObject::Create("PickUpManager", parent)->AddComponent<PickUpManager>();
    const auto pickupSound = engine::AudioClip::Load(kPickupSound);
    // The clip is loaded once and shared by all six sound fields.
    for (auto* sound : {&pickups->MoneyPickupSound, &pickups->BulletsPickupSound, &pickups->HealthPackPickupSound,
                        &pickups->QuestItemPickupSound, &pickups->WeaponItemPickupSound, &pickups->CollectionItemPickupSound})
        *sound = pickupSound;
    // Eight names in all: money, energy, three kinds of bullets and three health packs. Weapon,
    // quest and collection pickups are left out, so the manager does not get them through this
    // list.
    std::vector<std::string> dropped = {kMoneyPickupTemplate, kEnergyPickupTemplate};
    for (AmmoTypes type : kDroppedAmmo) dropped.push_back(BulletsName(type));
    for (int size = 0; size < 3; ++size) dropped.push_back(HealthName(size));
    // A template that cannot be found is passed over, so the manager's list holds no empty entry.
    for (const std::string& name : dropped)
        if (GameObject* t = engine::Templates::Get(name)) pickups->Pickups.emplace_back(t);
    GameObject::Create("CollectionPickUpsManager", parent)->AddComponent<CollectionPickUpsManager>();

    auto* combos = GameObject::Create("ComboManager", parent)->AddComponent<ComboManager>();
    // The text and slider hang under this panel, so moving or hiding it takes both along.
    GameObject* panel = &UiChild(uiRoot, "ComboPanel", {0, -120}, {320, 70})->gameObject();
    auto* text = UiChild(*panel, "ComboMeterText", {0, -20}, {320, 36})->gameObject().AddComponent<engine::Text>();
    hud::Readable(*text, 30);
    auto* slider = UiChild(*panel, "ComboMeterSlider", {0, -55}, {300, 12})->gameObject().AddComponent<engine::Slider>();
    // The manager works on these three references, so they are set as soon as the panel and its
    // children exist.
    combos->ComboPanel = engine::Ref<engine::Transform>(&panel->transform());
    combos->ComboMeterText = engine::Ref<engine::Text>(text);
    combos->ComboMeterSlider = engine::Ref<engine::Slider>(slider);
}

}  // namespace content
