/*
 * Holds a character's current weapon, carries out its attacks and manages what its slots contain.
 * An attack takes two steps: Attack stores a request, and InvokedAttack later passes it to the
 * weapon. The weapon answers through the handlers InitWeapon attached, which play effects and deal
 * the damage. A switch shuts down the old weapon, changes currentWeapon and then sets up the new
 * one, in that order. Weapons are picked either from the slots or from the Weapons list; both ways
 * share currentWeapon but keep separate indices. For the player, lasting slot changes are also
 * saved in the loadout.
 */
#include "weapons/WeaponController.h"

#include "character/HitEntity.h"
#include "character/StatsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/PoolManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/UIGame.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "camera/CameraEffect.h"
#include "camera/EffectManager.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponManager.h"

namespace {
int32_t LoadoutWeapon(const Game::Shop::Loadout& loadout, int slotIndex) {
    // Uses find and not the index operator, so that asking about a slot adds no entry to the
    // loadout. 0 stands for no weapon.
    auto it = loadout.Weapons.find(Game::Shop::Loadout::KeyFromWeaponSlot(slotIndex));
    return it == loadout.Weapons.end() ? 0 : it->second;
}
}  // namespace

using engine::GameObject;

bool WeaponController::IsThePlayer(const HitEntity* entity) {
    if (!entity) return false;
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // Asks the manager each time, so the answer follows a change of player, unlike the stored
    // player flag.
    return interactions && interactions->Player.Get() == entity;
}

WeaponController* WeaponController::PlayerController() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    HitEntity* p = interactions ? interactions->Player.Get() : nullptr;
    return p ? p->GetComponent<WeaponController>() : nullptr;
}

void WeaponController::Initialization() {
    Owner = engine::Ref<HitEntity>(GetComponent<HitEntity>());
    if (!Owner) engine::Log::Error("Can't find owner!");
    // Has to come before UpdatePlayerStats, which returns at once while this flag is false.
    player = IsThePlayer(Owner.Get());
    // Equipping may come first, while the controller does not know yet that it is the player's:
    // the melee multiplier would stay 0 and every swing of the player would deal nothing.
    UpdatePlayerStats();
    ActivateFists();
    if (player && !AmmoText) engine::Log::Error("AmmoText is not set");
    attackTargetParameters.AttackMethod = AttackMethod::None;
    // The stored subscription keeps a repeated Initialization from adding a second handler.
    if (UIGame* ui = UIGame::Instance(); ui && !ExitToMenuSubscription_)
        ExitToMenuSubscription_ = ui->OnExitInMenu.Add(*this, [this] {
            // Checked when the event comes, so a controller that no longer belongs to the player
            // does nothing.
            if (PlayerController() == this) Deinitialization();
        });
}

void WeaponController::Deinitialization() {
    // Only the weapon's own shutdown runs; it stays the current weapon and keeps its handlers.
    if (Weapon* w = currentWeapon.Get()) w->DeInit();
}

void WeaponController::OnDestroy() {
    // Pooled instances go back to their pool with the character.
    if (PoolManager::IsInitialized())
        for (WeaponSlot& slot : WeaponSet.Slots)
            if (Weapon* w = slot.WeaponInstance.Get())
                (void)PoolManager::Instance().ReturnToPool(&w->gameObject());  // any other goes with the character
}

// ---- the attack request ----

void WeaponController::Attack() {
    // Without a weapon the request is dropped and an earlier one stays as it was.
    if (!currentWeapon) return;
    attackTargetParameters.AttackMethod = AttackMethod::Attack;
}

void WeaponController::Attack(HitEntity* victim) {
    if (!currentWeapon) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    // Only the field that goes with the chosen method is written; the direction may still hold an
    // older value and is not read for this method.
    attackTargetParameters.Victim = engine::Ref<HitEntity>(victim);
}

void WeaponController::Attack(const engine::Vector3& direction) {
    if (!currentWeapon) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackByDirection;
    attackTargetParameters.Direction = direction;
}

void WeaponController::InvokedAttack() {
    Weapon* weapon = currentWeapon.Get();
    if (!weapon) return;
    // The request is not cleared afterwards, so another call repeats the same attack. Calling this
    // before any Attack finds the method None and logs the error.
    switch (attackTargetParameters.AttackMethod) {
        case AttackMethod::Attack: weapon->Attack(Owner.Get()); break;
        case AttackMethod::AttackByDirection: weapon->Attack(Owner.Get(), attackTargetParameters.Direction); break;
        case AttackMethod::AttackEntity: weapon->Attack(Owner.Get(), attackTargetParameters.Victim.Get()); break;
        default: engine::Log::Error("Unsupported attack method!"); break;
    }
}

void WeaponController::MeleeWeaponAttack(MeleeAttackState attackState) {
    if (auto* melee = dynamic_cast<MeleeWeapon*>(currentWeapon.Get())) melee->MeleeAttack(attackState);
}

void WeaponController::OnInflictDamage(Weapon& weapon, HitEntity* owner, HitEntity* victim, const engine::Vector3& hitPos,
                                       const engine::Vector3& hitVector, float defenceReduction) {
    if (!victim) return;
    // The player's melee weapons use the multiplier from his stats; all other attacks use the
    // general one. A melee weapon with damage 20 and a stat of 1.5 deals 30 before the victim's
    // defence.
    float multiplier = NpcAndFirearmDamageMultiplier;
    if (player && weapon.Archetype == WeaponArchetype::Melee) multiplier = meleeWeaponDamageMultipler;
    victim->OnHit(weapon.WeaponDamageType, owner, multiplier * weapon.Damage, hitPos, hitVector, defenceReduction);
}

void WeaponController::OnPerformAttack(Weapon& weapon) {
    weapon.PlayAttackSound(AudioSource.Get());
    if (auto* ranged = dynamic_cast<RangedWeapon*>(&weapon)) {
        WeaponManager* manager = WeaponManager::Instance();
        // The muzzle effect is shown for any character, while the camera kick below is kept for
        // the player, whose view it shakes.
        if (manager && ranged->Muzzle) manager->StartShootSFX(ranged->Muzzle.Get(), ranged->ShotSfx);
        if (IsThePlayer(Owner.Get()))
            if (auto* fx = EffectManager::Instance()) {
                auto* kick = fx->Create<FireKick>();
                kick->KickAngle = ranged->FireKickPower;
                kick->Play();
            }
    }
}

// ---- making weapons current ----

void WeaponController::InitWeapon() {
    Weapon* weapon = currentWeapon.Get();
    if (!weapon) return;
    // A weapon without a named image leaves the previous one on display.
    if (engine::Image* image = WeaponImage.Get(); image && !weapon->image.name.empty()) image->SetSprite(weapon->image);
    // Slot instances are kept inactive, so the object has to be switched on here.
    weapon->gameObject().SetActive(true);
    weapon->Init();
    // Attached after Init and replacing older handlers, so each event reaches just this
    // controller.
    weapon->PerformAttackEvent = [this](Weapon& w) { OnPerformAttack(w); };
    weapon->InflictDamageEvent = [this](Weapon& w, HitEntity* o, HitEntity* v, const engine::Vector3& p,
                                        const engine::Vector3& d, float r) { OnInflictDamage(w, o, v, p, d, r); };
    auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
    // Only ranged weapons with an energy cost of 0 show ammo; for any other weapon the text is
    // hidden.
    if (ranged && ranged->EnergyCost == 0) {
        ranged->AmmoChangedEvent = [this](Weapon& w) { UpdateAmmoText(static_cast<RangedWeapon&>(w)); };
        ranged->RechargeStartedEvent = [this](Weapon& w) {
            static_cast<RangedWeapon&>(w).PlayRechargeSound(AudioSource.Get());
        };
        if (engine::Text* text = AmmoText.Get()) text->gameObject().SetActive(true);
        // Writes the count at once, since the event fires only when the count changes later.
        UpdateAmmoText(*ranged);
    } else if (engine::Text* text = AmmoText.Get()) {
        text->gameObject().SetActive(false);
    }
}

void WeaponController::DeInitWeapon(Weapon* weapon) {
    if (!weapon) return;
    // Handlers go first, so an attack or damage event raised during DeInit no longer reaches this
    // controller.
    weapon->PerformAttackEvent = nullptr;
    weapon->InflictDamageEvent = nullptr;
    weapon->DeInit();
    if (engine::Text* text = AmmoText.Get()) text->gameObject().SetActive(false);
    weapon->gameObject().SetActive(false);
}

void WeaponController::ChooseSlot(int slotIndex) {
    if (WeaponSet.Locked || !WeaponSet.ValidIndex(slotIndex)) return;
    DeInitWeapon(currentWeapon.Get());
    // An empty slot is allowed: the old weapon is put away, currentWeapon becomes null and
    // InitWeapon does nothing.
    currentWeapon = WeaponSet.Slots[slotIndex].WeaponInstance;
    InitWeapon();
    currentSlotIndex = slotIndex;
}

void WeaponController::ActivateFists() {
    if (WeaponSet.Locked) {
        Weapon* w = currentWeapon.Get();
        // While the set is locked the weapon is not changed; it is only set up again when the HUD
        // shows an image other than its own.
        if (w && WeaponImage && !(WeaponImage->GetSprite() == w->image)) InitWeapon();
        return;
    }
    DeInitWeapon(currentWeapon.Get());
    // The fists are the weapon in the first slot of type None. Without such a slot the character
    // ends up with no current weapon.
    WeaponSlot* fists = WeaponSet.GetFirstSlotOfType(WeaponSlotTypes::None);
    currentWeapon = fists ? fists->WeaponInstance : engine::Ref<Weapon>();
    InitWeapon();
}

// ---- equipping ----

WeaponSlotTypes WeaponController::GetTargetSlot(const Weapon& weapon) const {
    // Several types share a slot: rifles and shotguns go to Main, pistols and SMGs to Additional.
    switch (weapon.Type) {
        case WeaponTypes::None: return WeaponSlotTypes::None;
        case WeaponTypes::Melee: return WeaponSlotTypes::Melee;
        case WeaponTypes::Pistol: return WeaponSlotTypes::Additional;
        case WeaponTypes::Rifle: return WeaponSlotTypes::Main;
        case WeaponTypes::Heavy: return WeaponSlotTypes::Heavy;
        case WeaponTypes::Shotgun: return WeaponSlotTypes::Main;
        case WeaponTypes::SMG: return WeaponSlotTypes::Additional;
    }
    // Reached only for a value outside the cases above.
    return WeaponSlotTypes::Universal;
}

void WeaponController::UpdateWeaponSlotPlaceholder(int slotIndex) {
    WeaponSlot& slot = WeaponSet.Slots[slotIndex];
    if (Weapon* old = slot.WeaponInstance.Get()) {
        // Forgotten before the instance leaves, because the pool may hand the same object to
        // another character.
        if (old == currentWeapon.Get()) currentWeapon = {};
        // An instance the pool does not own would otherwise stay in the hand.
        if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(&old->gameObject()))
            engine::Destroy(&old->gameObject());
    }
    slot.WeaponInstance = {};
    GameObject* prefab = slot.WeaponPrefab.Get();
    // Without a template the slot simply stays empty, which is how UnEquipWeapon clears it.
    if (!prefab) return;
    GameObject* instance = PoolManager::IsInitialized() ? PoolManager::Instance().GetFromPool(prefab)
                                                        : engine::Instantiate(*prefab);
    if (!instance) return;
    engine::Transform* parent = slot.Placeholder ? &slot.Placeholder->transform() : &transform();
    instance->transform().SetParent(parent, false);
    // A pooled instance may still carry the pose it had with its last holder, so rotation,
    // position and scale are all reset under the new parent.
    instance->transform().SetLocalRotation(engine::Quaternion::Identity());
    instance->transform().SetLocalPosition(engine::Vector3::Zero());
    instance->transform().SetLocalScale(engine::Vector3::One());
    slot.WeaponInstance = engine::Ref<Weapon>(instance->GetComponent<Weapon>());
    // Stays inactive until InitWeapon makes it the current weapon.
    instance->SetActive(false);
}

int WeaponController::EquipWeapon(const WeaponItem& weaponItem, int slotIndex, bool temporary) {
    // -1 means refused. Otherwise the result is the item the player's loadout named before, or 0
    // for none and for characters other than the player.
    if (WeaponSet.Locked || !WeaponSet.ValidIndex(slotIndex)) return -1;
    GameObject* prefab = weaponItem.WeaponPrefab.Get();
    if (!prefab || !prefab->GetComponent<Weapon>()) {
        engine::Log::Error("EquipWeapon: item " + std::to_string(weaponItem.ID) + " has no weapon template");
        return -1;
    }
    // The weapon in hand has to be shut down while its instance still belongs to this slot; the
    // placeholder update below gives that instance away.
    if (slotIndex == currentSlotIndex) ActivateFists();
    Game::Shop::Loadout& loadout = PlayerStoreProfile::CurrentLoadout;
    std::string key = Game::Shop::Loadout::KeyFromWeaponSlot(slotIndex);
    // Read before the loadout entry is overwritten a few lines further down.
    int previous = player ? LoadoutWeapon(loadout, slotIndex) : 0;
    // A temporary weapon is only marked here. The loadout goes on naming the lasting weapon, so it
    // is not lost.
    if (temporary) temporarySlots_.insert(slotIndex);
    else if (player) {
        temporarySlots_.erase(slotIndex);
        loadout.Weapons[key] = weaponItem.ID;
    }
    WeaponSet.Slots[slotIndex].WeaponPrefab = weaponItem.WeaponPrefab;
    UpdateWeaponSlotPlaceholder(slotIndex);
    Weapon* instance = WeaponSet.Slots[slotIndex].WeaponInstance.Get();
    // Temporary weapons do not run out of ammo.
    if (auto* ranged = dynamic_cast<RangedWeapon*>(instance)) ranged->IsFiniteAmmo = !temporary;
    // A new melee instance does not have the player's stats yet.
    if (dynamic_cast<MeleeWeapon*>(instance)) UpdatePlayerStats();
    if (!temporary && player) PlayerStoreProfile::SaveLoadout();
    return previous;
}

void WeaponController::UnEquipWeapon(int slotIndex) {
    if (WeaponSet.Locked || !WeaponSet.ValidIndex(slotIndex)) return;
    if (slotIndex == currentSlotIndex) ActivateFists();
    // erase returns 1 when the slot was marked as temporary. The loadout is then left alone, since
    // it still names the lasting weapon.
    bool wasTemporary = temporarySlots_.erase(slotIndex) > 0;
    WeaponSet.Slots[slotIndex].WeaponPrefab = {};
    UpdateWeaponSlotPlaceholder(slotIndex);
    if (!wasTemporary && player) {
        // Stores 0, which LoadoutWeapon also returns for a missing entry.
        PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(slotIndex)] = 0;
        PlayerStoreProfile::SaveLoadout();
    }
}

void WeaponController::EquipFromLoadout(const std::function<WeaponItem(int32_t itemId)>& lookup) {
    // A copy, so the ids stay the same during the loop even if lookup changes the stored loadout.
    const Game::Shop::Loadout loadout = PlayerStoreProfile::CurrentLoadout;
    for (int i = 0; i < static_cast<int>(WeaponSet.Slots.size()); ++i) {
        int32_t id = LoadoutWeapon(loadout, i);
        // A slot without an entry keeps whatever it already holds.
        if (id == 0) continue;
        WeaponItem item = lookup(id);
        if (!item.WeaponPrefab) {
            engine::Log::Error("Loadout: no weapon item " + std::to_string(id) + " for slot " + std::to_string(i));
            continue;
        }
        if (i == currentSlotIndex) ActivateFists();
        // Fills the slot directly and not through EquipWeapon, which would write the loadout back
        // and save it for each weapon.
        WeaponSet.Slots[i].WeaponPrefab = item.WeaponPrefab;
        UpdateWeaponSlotPlaceholder(i);
    }
}

void WeaponController::HideWeapon() {
    // Only the object is switched off; the weapon stays current with its handlers, so ShowWeapon
    // can bring it back without a new setup.
    if (Weapon* w = currentWeapon.Get()) w->gameObject().SetActive(false);
}

void WeaponController::ShowWeapon() {
    if (Weapon* w = currentWeapon.Get()) w->gameObject().SetActive(true);
}

void WeaponController::CheckReloadOnWakeUp() {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get()); ranged && ranged->IsCartridgeEmpty())
        ranged->RechargeFinish();
}

void WeaponController::UpdatePlayerStats() {
    if (!player) return;
    if (StatsManager* stats = StatsManager::Instance())
        meleeWeaponDamageMultipler = stats->GetPlayerStat(StatsList::MeleeWeaponDamage);
    // Only slot 1 is searched for a melee weapon; one held in another slot is not updated here.
    if (WeaponSet.ValidIndex(1))
        if (auto* melee = dynamic_cast<MeleeWeapon*>(WeaponSet.Slots[1].WeaponInstance.Get())) melee->UpdateStats(Owner.Get());
}

void WeaponController::UpdateAmmoText() {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get())) UpdateAmmoText(*ranged);
}

void WeaponController::UpdateAmmoText(RangedWeapon& weapon) {
    // The text shows the player's ammo, so controllers of other characters leave it alone.
    if (engine::Text* text = AmmoText.Get(); text && IsThePlayer(Owner.Get())) text->SetText(weapon.AmmoCountText());
}

// ---- the list-based selection ----

void WeaponController::GetWeapon(int index) {
    int n = static_cast<int>(Weapons.size());
    if (n == 0) return;
    // Wraps in both directions. With 3 weapons, index 3 gives 0; index -1 gives -1 % 3 = -1, then
    // 2 after adding 3. The second remainder brings sums of 3 or more back into range.
    currentWeaponIndex = ((index % n) + n) % n;
    currentWeapon = Weapons[currentWeaponIndex];
}

void WeaponController::InitWeapon(int index) {
    // Must come before GetWeapon, which replaces currentWeapon without shutting it down.
    DeInitWeapon(currentWeapon.Get());
    GetWeapon(index);
    InitWeapon();
}

void WeaponController::GetWeapon(const std::string& name) {
    for (size_t i = 0; i < Weapons.size(); ++i)
        if (Weapon* w = Weapons[i].Get(); w && w->gameObject().Name() == name) return GetWeapon(static_cast<int>(i));
    // An unknown name falls back to the first weapon in the list.
    GetWeapon(0);
}

void WeaponController::SwitchWeapon(bool right) {
    // With a single weapon a switch would only shut it down and set it up again.
    if (Weapons.size() < 2) return;
    InitWeapon(currentWeaponIndex + (right ? 1 : -1));
}

bool WeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (Weapons.size() < 2) return false;
    for (size_t i = 0; i < Weapons.size(); ++i) {
        Weapon* w = Weapons[i].Get();
        if (!w || w->Archetype != archetype) continue;
        auto* ranged = dynamic_cast<RangedWeapon*>(w);
        // Ranged weapons without ammo are passed over, so the search goes on to the next one;
        // other archetypes need no ammo check.
        if (archetype == WeaponArchetype::Ranged && (!ranged || ranged->AmmoCount() <= 0)) continue;
        InitWeapon(static_cast<int>(i));
        return true;
    }
    return false;
}

void WeaponController::AddWeaponInList(Weapon* weapon) {
    if (!weapon) return;
    // Each weapon is listed once; adding it again changes nothing.
    for (auto& ref : Weapons)
        if (ref.Get() == weapon) return;
    Weapons.emplace_back(weapon);
}

void WeaponController::RemoveWeaponFromList(Weapon* weapon) {
    auto it = std::find_if(Weapons.begin(), Weapons.end(), [&](const engine::Ref<Weapon>& r) { return r.Get() == weapon; });
    if (it == Weapons.end()) return;
    // Tries to bring out a melee weapon before the entry goes, so the removed weapon is not left
    // in the hand when another can take over.
    ActivateWeaponByType(WeaponArchetype::Melee);
    // Looked up again, because the switch runs weapon code and the earlier iterator is not relied
    // on after it.
    it = std::find_if(Weapons.begin(), Weapons.end(), [&](const engine::Ref<Weapon>& r) { return r.Get() == weapon; });
    if (it != Weapons.end()) Weapons.erase(it);
}
