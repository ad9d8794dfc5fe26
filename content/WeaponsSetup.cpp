#include "content/WeaponsSetup.h"

#include "character/EntityManager.h"
#include "character/GunSFX.h"
#include "character/HitEntity.h"
#include "weapons/ShootingAssistant.h"
#include "weapons/TargetManager.h"
#include "content/CombatEffects.h"
#include "content/CombatPickups.h"
#include "content/Templates.h"
#include "controls/InputManager.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ItemsManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopItems.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "weapons/AmmoManager.h"
#include "weapons/Combos.h"
#include "weapons/Weapon.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "weapons/Explosion.h"
#include "weapons/LaserTracer.h"
#include "engine/render/LineRenderer.h"
#include "weapons/MeleeHitAssistant.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/Projectile.h"
#include "weapons/RangedWeapon.h"
#include "weapons/UIWeaponHelper.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponManager.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

struct GunDesc {
    const char* name;
    WeaponTypes type;
    RangedWeaponType ranged;
    WeaponNameList id;
    AmmoTypes ammo;  // as the shop's ammunition items number them
    float damage, delay, distance, scatter, reload;
    int capacity;
};

// Damage is before the controller's x10: a pistol round takes 30 of a pedestrian's 100.
constexpr GunDesc kGuns[] = {
    {kPistolTemplate, WeaponTypes::Pistol, RangedWeaponType::Pistol, WeaponNameList::Glock, AmmoTypes::mm9, 3, 0.35f, 80, 1, 1.2f, 12},
    {kShotgunTemplate, WeaponTypes::Shotgun, RangedWeaponType::Shotgun, WeaponNameList::Shotgun, AmmoTypes::Magnum357, 1.5f, 0.9f, 30, 6, 2.0f, 6},
    {kRifleTemplate, WeaponTypes::Rifle, RangedWeaponType::AssaultRifle, WeaponNameList::Ak74, AmmoTypes::NATO556mm, 2.5f, 0.12f, 150, 2, 2.2f, 30},
    {kLasergunTemplate, WeaponTypes::Rifle, RangedWeaponType::Lasergun, WeaponNameList::Lasergun, AmmoTypes::None, 2, 0.2f, 120, 0, 1.5f, 20},
};

void BuildGun(GameObject& root, const GunDesc& d) {
    auto* gun = root.AddComponent<RangedWeapon>();
    gun->Name = d.name;
    gun->Type = d.type;
    gun->RangedWeaponType = d.ranged;
    gun->WeaponNameInList = d.id;
    gun->AmmoType = d.ammo;
    gun->Damage = d.damage;
    gun->AttackDelay = d.delay;
    gun->AttackDistance = d.distance;
    gun->ScatterAngle = d.scatter;
    gun->RechargeDelay = d.reload;
    gun->AmmoCartridgeCapacity = d.capacity;
    gun->image = engine::Sprite{std::string(d.name) + "Icon", {}};
    GameObject* muzzle = GameObject::CreateAsset(RangedWeapon::MuzzleName);
    muzzle->transform().SetParent(&root.transform(), false);
    muzzle->transform().SetLocalPosition({0, 0.05f, 0.3f});
    gun->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
    // The one shared tracer moves for every gun; the template only switches it on.
    gun->Tracer = engine::Ref<GameObject>(&root);
    if (d.ranged != RangedWeaponType::Lasergun) return;
    gun->ShotSfx = ShotSFXType::Laser;
    gun->Tracer = {};  // the beam is its trace
    auto* tracer = root.AddComponent<LaserTracer>();
    tracer->LaserPrefab = engine::Ref<GameObject>(engine::Templates::Get(kLaserBeamTemplate));
}

// The laser's beam: a thin red line in world space, handed out by the pool.
void BuildLaserBeam(GameObject& root) {
    auto* line = root.AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetWidths(0.05f, 0.03f);
    line->SetColors(engine::Color(1, 0.15f, 0.1f, 1), engine::Color(1, 0.4f, 0.3f, 0.8f));
}

engine::RectTransform* Place(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

GameObject* UiObject(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    return o;
}

WeaponItem ItemLookup(int32_t id) {
    auto* item = dynamic_cast<GameItemWeapon*>(ItemsManager::Instance().GetItem(id));
    if (!item) return {};
    return WeaponItem{id, engine::Ref<GameObject>(engine::Templates::Get(item->WeaponName))};
}

// Until the player's controller and its shooting animator state exist, this stands in for both:
// while the fire input is held it records the attack and carries it out (the weapon's cooldown
// paces the shots).
class PlayerTrigger : public engine::Behaviour {
public:
    void FixedUpdate() override {
        InputManager* input = InputManager::Instance();
        WeaponController* wc = GetComponent<WeaponController>();
        if (!input || !wc || !input->GetInput(InputType::Fire, false)) return;
        wc->Attack();
        wc->AttackWithWeapon();
    }
};

// Runs once the scene's managers are awake (the shop has read its items): a container per
// ammunition item, then the player is armed from the loadout.
class WeaponsStart : public engine::Behaviour {
public:
    void Start() override {
        AmmoManager* ammo = GetComponent<AmmoManager>();
        for (int32_t id : ItemsManager::Instance().Order())
            if (auto* item = dynamic_cast<GameItemAmmo*>(ItemsManager::Instance().GetItem(id)))
                ammo->CreateContainer(AmmoItem{id, static_cast<AmmoTypes>(item->AmmoType), item->ShopVariables.PerStackAmount});
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        HitEntity* registered = interactions ? interactions->Player.Get() : nullptr;
        GameObject* body = registered ? &registered->gameObject() : GameObject::Find(kPlayerTemplate);
        if (body && !body->GetComponent<WeaponController>()) {
            ArmBody(*body, true);
            body->AddComponent<PlayerTrigger>();
        }
    }
};

}  // namespace

namespace {
// The bat (one swing, a trigger on the club), the blast every projectile starts, the thrown
// grenade and the homing rocket.
void RegisterCombatTemplates() {
    RegisterGuardedTemplate(kBatTemplate, [](GameObject& root) {
        auto* bat = root.AddComponent<MeleeWeapon>();
        bat->Name = kBatTemplate;
        bat->Type = WeaponTypes::Melee;
        bat->MeleeWeaponType = MeleeWeaponType::DoubleHand;
        bat->WeaponDamageType = DamageType::MeleeHit;
        bat->Damage = 25;
        bat->AttackDelay = 0.8f;
        GameObject* club = GameObject::CreateAsset("Club");
        club->transform().SetParent(&root.transform(), false);
        club->transform().SetLocalPosition({0, 0.6f, 0});
        club->AddComponent<engine::SphereCollider>(0.35f);
        auto* trigger = club->AddComponent<MeleeDamageTrigger>();
        bat->MeleeAnimations.push_back(MeleeAnim{static_cast<MeleeAttackState>(1), engine::Ref<MeleeDamageTrigger>(trigger), 0.7f});
        // Its combo: from the third kill in a row a damage burst of 10 % a kill, at the sixth a
        // five-second finisher.
        bat->WeaponNameInList = WeaponNameList::Bat;
        auto* combo = root.AddComponent<SpecialWeaponComboController>();
        combo->LinkedWeapon = engine::Ref<Weapon>(bat);
        auto* burst = root.AddComponent<DamageBurstCombo>();
        burst->MaxStacks = 5;
        burst->MultAsStackCount = true;
        auto* finisher = root.AddComponent<EnrageCombo>();
        finisher->IsFinisher = true;
        combo->comboEffectTriggers = {ComboEffectTrigger{3, {engine::Ref<BaseComboEffect>(burst)}},
                                      ComboEffectTrigger{6, {engine::Ref<BaseComboEffect>(finisher)}}};
    });
    RegisterGuardedTemplate(kBlastTemplate, [](GameObject& root) {
        auto* blast = root.AddComponent<Explosion>();
        blast->ExplosionRange = 6;
        blast->MaxDamage = 120;
        blast->MaxForce = 800;
        blast->AffectedLayerMask = engine::LayerMask::GetMask({"Default", "Character"});
        blast->ExplosionBlockerLayerMask = engine::LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject"});
    });
    auto projectileBody = [](GameObject& root, float radius) {
        root.AddComponent<engine::SphereCollider>(radius);
        root.AddComponent<engine::Rigidbody>()->SetMass(1);
    };
    RegisterGuardedTemplate(kGrenadeTemplate, [projectileBody](GameObject& root) {
        projectileBody(root, 0.12f);
        auto* grenade = root.AddComponent<BallisticProjectile>();
        grenade->ExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Get(kBlastTemplate));
        grenade->ExplosionRange = 6;
        grenade->ExplosionDamage = 120;
    });
    RegisterGuardedTemplate(kRocketTemplate, [projectileBody](GameObject& root) {
        projectileBody(root, 0.2f);
        root.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* rocket = root.AddComponent<HomingProjectile>();
        rocket->ExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Get(kBlastTemplate));
        rocket->FirstPoint = {0, 2, 3};
        rocket->Speed = 25;
        rocket->ExplosionRange = 5;
        rocket->ExplosionDamage = 100;
    });
    MeleeHitAssistant::Register();
    RegisterCombatEffectTemplates();
}
}  // namespace

void RegisterWeaponTemplates() {
    RegisterGuardedTemplate(kFistsTemplate, [](GameObject& root) {
        auto* fists = root.AddComponent<MeleeWeapon>();
        fists->Name = kFistsTemplate;
        fists->Type = WeaponTypes::None;
        fists->WeaponNameInList = WeaponNameList::Fists;
        fists->WeaponDamageType = DamageType::MeleeHit;
        fists->Damage = 1;
        fists->AttackDelay = 0.5f;
    });
    RegisterGuardedTemplate(kLaserBeamTemplate, BuildLaserBeam);
    for (const GunDesc& d : kGuns) RegisterGuardedTemplate(d.name, [d](GameObject& root) { BuildGun(root, d); });
    ShootingAssistant::Register();
    RegisterCombatTemplates();
}

void BuildWeapons(GameObject& uiRoot) {
    RegisterWeaponTemplates();
    GameObject* managers = GameObject::Find("Managers");
    engine::Transform* parent = managers ? &managers->transform() : nullptr;

    GameObject* ammoManager = GameObject::Create("AmmoManager", parent);
    ammoManager->AddComponent<AmmoManager>();
    ammoManager->AddComponent<WeaponsStart>();

    GameObject* feedback = GameObject::Create("WeaponManager", parent);
    auto* manager = feedback->AddComponent<WeaponManager>();
    manager->GunShotSfx = engine::Ref<GunSFX>(GameObject::Create("GunShotSfx", &feedback->transform())->AddComponent<GunSFX>());
    manager->LaserShotSfx = engine::Ref<GunSFX>(GameObject::Create("LaserShotSfx", &feedback->transform())->AddComponent<GunSFX>());
    manager->AlternativeLaserShotSfx =
        engine::Ref<GunSFX>(GameObject::Create("AlternativeLaserShotSfx", &feedback->transform())->AddComponent<GunSFX>());
    GameObject::Create("TraceSFX", &feedback->transform())->AddComponent<TraceSFX>();
    GameObject::Create("ExplosionSFX", &feedback->transform())->AddComponent<ExplosionSFX>();
    BuildCombatEffects(*feedback);

    // The weapon HUD: a pixel-sized overlay, so the crosshair's position is its screen point.
    GameObject* hud = engine::CreateUIObject("WeaponHud", &uiRoot.transform());
    hud->AddComponent<engine::Canvas>();
    GameObject* start = UiObject(*hud, "CrosshairStart", {0.5f, 0.5f}, {0, 0}, {4, 4});
    GameObject* cross = UiObject(*hud, "Crosshair", {0.5f, 0.5f}, {0, 0}, {48, 48});
    auto* crossImage = cross->AddComponent<engine::Image>();
    crossImage->SetSprite("Crosshair");
    GameObject* ammoText = UiObject(*hud, "AmmoText", {1, 0}, {-160, 150}, {260, 50});
    ammoText->AddComponent<engine::Text>()->SetFontSize(32);
    GameObject* weaponImage = UiObject(*hud, "WeaponImage", {1, 0}, {-160, 90}, {160, 70});
    weaponImage->AddComponent<engine::Image>();
    GameObject* panel = UiObject(*hud, "ChooseWeaponPanel", {0.5f, 0}, {0, 70}, {560, 100});
    manager->chooseWeaponPanel = engine::Ref<GameObject>(panel);
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = UiObject(*panel, ("WeaponSlot" + std::to_string(i)).c_str(), {0.5f, 0.5f}, {-220.0f + i * 110, 0}, {100, 90});
        slot->AddComponent<engine::Image>()->SetColor({0.15f, 0.15f, 0.2f, 0.85f});
        slot->AddComponent<engine::Button>();
        slot->AddComponent<UIWeaponHelper>()->RelatedSlotIndex = i;
    }

    auto* targeting = GameObject::Create("TargetManager", parent)->AddComponent<TargetManager>();
    uint32_t shootable = engine::LayerMask::GetMask({"Default", "Character", "Terrain", "SimpleStaticObject", "ComplexStaticObject"});
    targeting->ShootingLayerMask = shootable;
    targeting->AimingLayerMask = engine::LayerMask::GetMask({"Character"});
    targeting->CrosshairImage = engine::Ref<engine::Image>(crossImage);
    targeting->CrosshairStart = engine::Ref<engine::Transform>(&start->transform());
    BuildPickupsAndCombos(*hud, parent);
}

void ArmBody(GameObject& body, bool player) {
    // Until the humanoid's own damage model is on the body, a plain entity stands in for it.
    HitEntity* entity = body.GetComponent<HitEntity>();
    if (!entity) {
        entity = body.AddComponent<HitEntity>();
        entity->Faction = player ? Faction::Player : Faction::Civilian;
        entity->Initialization(true, !player);
    }
    if (player) {
        if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance(); interactions && !interactions->Player)
            interactions->Player = engine::Ref<HitEntity>(entity);
        EntityManager::Instance().RegisterPlayer(entity);
    }
    auto* wc = body.AddComponent<WeaponController>();
    engine::Transform* hand = nullptr;
    for (engine::Transform* t : body.GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject().Name() == "WeaponsPlaceholder") hand = t;
    engine::Ref<GameObject> placeholder(hand ? &hand->gameObject() : &body);
    for (WeaponSlotTypes type : {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional,
                                 WeaponSlotTypes::Main, WeaponSlotTypes::Heavy}) {
        WeaponSlot slot;
        slot.WeaponSlotType = type;
        slot.Placeholder = placeholder;
        wc->WeaponSet.Slots.push_back(slot);
    }
    wc->WeaponSet.Slots[0].WeaponPrefab = engine::Ref<GameObject>(engine::Templates::Get(kFistsTemplate));
    if (player) {
        if (GameObject* text = GameObject::Find("AmmoText")) wc->AmmoText = engine::Ref<engine::Text>(text->GetComponent<engine::Text>());
        if (GameObject* image = GameObject::Find("WeaponImage"))
            wc->WeaponImage = engine::Ref<engine::Image>(image->GetComponent<engine::Image>());
        // A first start gets the free pistol (item 1) in its slot, saved like any equip.
        auto& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
        if (weapons.find(Game::Shop::Loadout::KeyFromWeaponSlot(kPlayerPistolSlot)) == weapons.end()) {
            weapons[Game::Shop::Loadout::KeyFromWeaponSlot(kPlayerPistolSlot)] = 1;
            PlayerStoreProfile::SaveLoadout();
        }
    }
    wc->currentSlotIndex = -1;  // nothing chosen yet, so equipping never swaps to the fists midway
    // The fists slot is rebuilt through the same path as the loadout's slots.
    if (player) wc->EquipFromLoadout([](int32_t id) { return ItemLookup(id); });
    // Until the shop sells one, the laser gun lends itself to an empty heavy slot (never saved).
    if (player && wc->WeaponSlotIsEmpty(kPlayerHeavySlot))
        wc->EquipWeapon(WeaponItem{0, engine::Ref<GameObject>(engine::Templates::Get(kLasergunTemplate))}, kPlayerHeavySlot, true);
    {
        GameObject* fists = wc->WeaponSet.Slots[0].WeaponPrefab.Get();
        wc->WeaponSet.Slots[0].WeaponPrefab = {};
        if (fists) wc->EquipWeapon(WeaponItem{0, engine::Ref<GameObject>(fists)}, 0, true);
    }
    wc->Initialization();
    if (player && !wc->WeaponSlotIsEmpty(kPlayerPistolSlot)) wc->ChooseSlot(kPlayerPistolSlot);
}

}  // namespace content
