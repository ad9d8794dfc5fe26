#include "content/WeaponsSetup.h"

#include "character/EntityManager.h"
#include "character/GunSFX.h"
#include "character/HitEntity.h"
#include "weapons/ShootingAssistant.h"
#include "weapons/TargetManager.h"
#include "content/CombatEffects.h"
#include "content/CombatPickups.h"
#include "content/HudStyle.h"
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
#include "character/Player.h"
#include "engine/audio/AudioClip.h"
#include "engine/fx/ParticleSystem.h"
#include "weapons/HandPlacement.h"
#include "weapons/RangedWeaponVariants.h"
#include "weapons/Pickups.h"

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
    float kick;       // degrees the view tilts up per shot
    bool twoHanded;   // the left hand takes the grip under the barrel
};

// Damage is before the controller's x10: a pistol round takes 30 of a pedestrian's 100.
constexpr GunDesc kGuns[] = {
    {kPistolTemplate, WeaponTypes::Pistol, RangedWeaponType::Pistol, WeaponNameList::Glock, AmmoTypes::mm9, 3, 0.35f, 80, 1, 1.2f, 12, 1.5f, false},
    {kShotgunTemplate, WeaponTypes::Shotgun, RangedWeaponType::Shotgun, WeaponNameList::Shotgun, AmmoTypes::Magnum357, 1.5f, 0.9f, 30, 6, 2.0f, 6, 4, true},
    {kRifleTemplate, WeaponTypes::Rifle, RangedWeaponType::AssaultRifle, WeaponNameList::Ak74, AmmoTypes::NATO556mm, 2.5f, 0.12f, 150, 2, 2.2f, 30, 0.8f, true},
    {kLasergunTemplate, WeaponTypes::Rifle, RangedWeaponType::Lasergun, WeaponNameList::Lasergun, AmmoTypes::None, 2, 0.2f, 120, 0, 1.5f, 20, 0.5f, true},
};

std::shared_ptr<engine::AudioClip> Clip(const char* name) { return engine::AudioClip::Load(std::string("Audio/") + name); }

// The left hand's grip under the barrel of a two-handed gun.
void AddGrip(GameObject& root, float along) {
    GameObject* grip = GameObject::CreateAsset("LeftHandGrip");
    grip->transform().SetParent(&root.transform(), false);
    grip->transform().SetLocalPosition({0, -0.03f, along});
    grip->AddComponent<IKPointOnGun>();
}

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
    gun->FireKickPower = d.kick;
    gun->SoundAttack = Clip(d.ranged == RangedWeaponType::Lasergun ? "LaserShot" : "Shot");
    gun->RechargeSound = Clip("Reload");
    gun->SoundHit = Clip("Hit");
    gun->image = engine::Sprite{d.name, {}};  // the icon "Sprites/<name>.png"
    if (d.twoHanded) AddGrip(root, 0.2f);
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

// A muzzle flash: a short burst of bright particles wherever the shot leaves.
engine::Ref<GunSFX> Flash(GameObject& parent, const char* name, const engine::Color& color) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    auto* particles = o->AddComponent<engine::ParticleSystem>();
    particles->SetPlayOnAwake(false);
    particles->SetLoop(false);
    particles->SetStartLifetime(0.08f);
    particles->SetStartSize(0.12f);
    particles->SetStartColor(color);
    particles->SetMaxParticles(16);
    return engine::Ref<GunSFX>(o->AddComponent<GunSFX>());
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

// The weapons the shop sells beyond the first pistol lie near the start, one pickup each, so
// every weapon can be had in play (item ids of resources/Shop/Items.json).
constexpr int32_t kPickedWeapons[] = {4, 5, 6, 7};

void PlaceWeaponPickups(GameObject* body) {
    GameObject* prefab = engine::Templates::Get(kWeaponPickupTemplate);
    if (!prefab || !body) return;
    const engine::Transform& t = body->transform();
    for (size_t i = 0; i < std::size(kPickedWeapons); ++i) {
        const Vector3 at = t.Position() - t.Right() * 3.0f + t.Forward() * (2.0f + 2.0f * static_cast<float>(i));
        GameObject* pickup = engine::Instantiate(*prefab, at, engine::Quaternion::Identity());
        pickup->SetName(std::string("WeaponPickup_") + std::to_string(kPickedWeapons[i]));
        pickup->GetComponent<WeaponPickup>()->GameItemWeaponId = kPickedWeapons[i];
    }
}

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
        if (body && !body->GetComponent<WeaponController>()) ArmBody(*body, true);
        // The superhero landing's blast (its item switches it on).
        if (Player* player = body ? body->GetComponent<Player>() : nullptr; player && !player->LandingExplosionPrefab)
            player->LandingExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Get(kBlastTemplate));
        PlaceWeaponPickups(body);
    }
};

}  // namespace

namespace {
// A swing's damage volume: a trigger sphere at `at` in the weapon's space (the melee slots sit on
// the body's root, so that is in front of the chest), open for the middle of the swing.
void AddSwing(GameObject& root, MeleeWeapon& weapon, int state, Vector3 at, float radius, float length) {
    GameObject* volume = GameObject::CreateAsset("SwingVolume");
    volume->transform().SetParent(&root.transform(), false);
    volume->transform().SetLocalPosition(at);
    volume->AddComponent<engine::SphereCollider>(radius)->SetIsTrigger(true);
    auto* trigger = volume->AddComponent<MeleeDamageTrigger>();
    weapon.MeleeAnimations.push_back(MeleeAnim{static_cast<MeleeAttackState>(state), engine::Ref<MeleeDamageTrigger>(trigger), length});
}

// A thrown grenade in the hand: each throw launches one from the pool in an arc.
void BuildThrown(GameObject& root, const char* name, const char* projectile, WeaponNameList id) {
    auto* hand = root.AddComponent<RangeWeaponProjectile>();
    hand->Name = name;
    hand->Type = WeaponTypes::Heavy;
    hand->RangedWeaponType = RangedWeaponType::Launcher;
    hand->WeaponNameInList = id;
    hand->AmmoType = AmmoTypes::Grenade;
    hand->WeaponDamageType = DamageType::Explosion;
    hand->Damage = 5;
    hand->AttackDelay = 1.0f;
    hand->AttackDistance = 60;
    hand->RechargeDelay = 0.6f;
    hand->AmmoCartridgeCapacity = 1;
    hand->FireKickPower = 0.5f;
    hand->ProjectileSpeedRate = 14;
    hand->CurveRate = 0.35f;
    hand->ShotSfx = ShotSFXType::None;
    hand->RechargeSound = Clip("Reload");
    hand->image = engine::Sprite{std::string(name) + "Icon", {}};
    hand->Projectile = engine::Ref<GameObject>(engine::Templates::Get(projectile));
    GameObject* muzzle = GameObject::CreateAsset(RangedWeapon::MuzzleName);
    muzzle->transform().SetParent(&root.transform(), false);
    muzzle->transform().SetLocalPosition({0, 0.2f, 0.5f});
    hand->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
}

// The bat (one swing, a trigger on the club), the blast every projectile starts, the thrown
// grenade and the homing rocket.
void RegisterCombatTemplates() {
    RegisterGuardedTemplate(kBatTemplate, [](GameObject& root) {
        auto* bat = root.AddComponent<MeleeWeapon>();
        bat->Name = kBatTemplate;
        bat->image = engine::Sprite{kBatTemplate, {}};
        bat->Type = WeaponTypes::Melee;
        bat->MeleeWeaponType = MeleeWeaponType::DoubleHand;
        bat->WeaponDamageType = DamageType::MeleeHit;
        bat->Damage = 25;
        bat->AttackDelay = 0.8f;
        bat->SoundAttack = Clip("Punch");
        bat->image = engine::Sprite{"BatIcon", {}};
        AddSwing(root, *bat, 1, {0, 1.1f, 0.9f}, 0.5f, 0.7f);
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
        // Cars and props are thrown too; statics only shield what stands behind them.
        blast->AffectedLayerMask = engine::LayerMask::GetMask({"Default", "Character", "BigDynamic", "SimpleStaticObject"});
        blast->ChangeHumanOnRagdoll = true;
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
    RegisterGuardedTemplate(kGrenadesTemplate, [](GameObject& root) { BuildThrown(root, kGrenadesTemplate, kGrenadeTemplate, WeaponNameList::FLASH); });
    RegisterGuardedTemplate(kAcidGrenadesTemplate, [](GameObject& root) {
        BuildThrown(root, kAcidGrenadesTemplate, kAcidGrenadeTemplate, WeaponNameList::FLASH);
        root.GetComponent<RangeWeaponProjectile>()->WeaponDamageType = DamageType::Energy;
    });
}
}  // namespace

void RegisterWeaponTemplates() {
    RegisterGuardedTemplate(kFistsTemplate, [](GameObject& root) {
        auto* fists = root.AddComponent<MeleeWeapon>();
        fists->Name = kFistsTemplate;
        fists->image = engine::Sprite{kFistsTemplate, {}};
        fists->Type = WeaponTypes::None;
        fists->WeaponNameInList = WeaponNameList::Fists;
        fists->WeaponDamageType = DamageType::MeleeHit;
        fists->Damage = 8;
        fists->AttackDelay = 0.5f;
        fists->SoundAttack = Clip("Punch");
        AddSwing(root, *fists, 0, {0, 1.2f, 0.7f}, 0.35f, 0.6f);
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
    manager->GunShotSfx = Flash(*feedback, "GunShotSfx", {1, 0.85f, 0.4f, 1});
    manager->LaserShotSfx = Flash(*feedback, "LaserShotSfx", {1, 0.2f, 0.15f, 1});
    manager->AlternativeLaserShotSfx = Flash(*feedback, "AlternativeLaserShotSfx", {0.3f, 0.6f, 1, 1});
    GameObject* traceObject = GameObject::Create("TraceSFX", &feedback->transform());
    auto* trace = traceObject->AddComponent<TraceSFX>();
    auto* traceLine = traceObject->AddComponent<engine::LineRenderer>();
    traceLine->SetWidths(0.03f, 0.015f);
    traceLine->SetColors(engine::Color(1, 0.95f, 0.6f, 0.9f), engine::Color(1, 0.9f, 0.5f, 0.2f));
    traceLine->SetEnabled(false);
    trace->Line = engine::Ref<engine::LineRenderer>(traceLine);
    GameObject::Create("ExplosionSFX", &feedback->transform())->AddComponent<ExplosionSFX>();
    BuildCombatEffects(*feedback);

    // The weapon HUD: the crosshair at the centre, the bar of the eight slots at the bottom
    // centre, the weapon in hand and its ammunition at the bottom right. Under a scaled canvas
    // world positions are still screen pixels, so the crosshair's position is its screen point.
    GameObject* hud = engine::CreateUIObject("WeaponHud", &uiRoot.transform());
    hud::ScaleCanvas(*hud->AddComponent<engine::Canvas>());
    GameObject* start = UiObject(*hud, "CrosshairStart", {0.5f, 0.5f}, {0, 0}, {4, 4});
    GameObject* cross = UiObject(*hud, "Crosshair", {0.5f, 0.5f}, {0, 0}, {72, 72});
    auto* crossImage = cross->AddComponent<engine::Image>();
    crossImage->SetSprite("Crosshair");
    crossImage->SetRaycastTarget(false);  // a click at the centre reaches what lies under it

    GameObject* inHand = engine::CreateUIObject("WeaponInHand", &hud->transform());
    hud::Place(*inHand, {1, 0}, {-24, 24}, {260, 200});
    auto* inHandBox = inHand->AddComponent<engine::Image>();
    inHandBox->SetColor(hud::kBox);
    inHandBox->SetRaycastTarget(false);
    GameObject* weaponImage = UiObject(*inHand, "WeaponImage", {0.5f, 0}, {0, 70}, {120, 120});
    weaponImage->AddComponent<engine::Image>()->SetRaycastTarget(false);
    GameObject* ammoText = UiObject(*inHand, "AmmoText", {0.5f, 0}, {0, 160}, {240, 60});
    hud::Readable(*ammoText->AddComponent<engine::Text>(), 40);

    // Always shown: a slot button switches weapons and leaves the bar where it is.
    // As wide as the bottom centre allows, so the eight slots keep clear of the run button.
    constexpr float kGap = 12;
    constexpr float kSlot = static_cast<int>((hud::kBottomCentreMaxWidth - (kPlayerWeaponSlots - 1) * kGap) / kPlayerWeaponSlots);
    GameObject* bar = engine::CreateUIObject("WeaponBar", &hud->transform());
    hud::Place(*bar, {0.5f, 0}, {0, 24}, {kPlayerWeaponSlots * kSlot + (kPlayerWeaponSlots - 1) * kGap, kSlot});
    for (int i = 0; i < kPlayerWeaponSlots; ++i) {
        GameObject* slot = UiObject(*bar, ("WeaponSlot" + std::to_string(i)).c_str(), {0, 0.5f},
                                    {kSlot / 2 + i * (kSlot + kGap), 0}, {kSlot, kSlot});
        slot->AddComponent<engine::Image>()->SetColor(hud::kBox);
        slot->AddComponent<engine::Button>();
        auto* helper = slot->AddComponent<UIWeaponHelper>();
        helper->RelatedSlotIndex = i;
        helper->WeaponIcon = engine::Ref<engine::Image>(&hud::Icon(*slot, nullptr, 12));
        helper->EmptySlotIcon = engine::Sprite{"EmptySlot", {}};
    }

    auto* targeting = GameObject::Create("TargetManager", parent)->AddComponent<TargetManager>();
    // Vehicles stop bullets too: their status box takes the hit (and the driver behind the window).
    uint32_t shootable =
        engine::LayerMask::GetMask({"Default", "Character", "Terrain", "SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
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
    // Fists and clubs have no model of their own: their swing volumes stand in front of the body.
    const engine::Ref<GameObject> bodyRoot(&body);
    // The last three slots take any weapon whose own slot is full (the launcher and both grenades
    // are all heavy); the player buys the third.
    for (WeaponSlotTypes type : {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional, WeaponSlotTypes::Main,
                                 WeaponSlotTypes::Heavy, WeaponSlotTypes::Universal, WeaponSlotTypes::Universal,
                                 WeaponSlotTypes::Universal}) {
        WeaponSlot slot;
        slot.WeaponSlotType = type;
        slot.Placeholder = type == WeaponSlotTypes::None || type == WeaponSlotTypes::Melee ? bodyRoot : placeholder;
        wc->WeaponSet.Slots.push_back(slot);
    }
    wc->WeaponSet.Slots[0].WeaponPrefab = engine::Ref<GameObject>(engine::Templates::Get(kFistsTemplate));
    if (player) wc->WeaponSet.Slots[kPlayerLockedSlot].BuyToUnlock = kWeaponSlotItem;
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
