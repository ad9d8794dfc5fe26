/*
 * Places pickups in the world and hands their effects to the player. The manager sorts templates
 * into lists by kind; the Generate methods choose one, and PlacePickupPrefab takes a pooled copy
 * and registers it among the dropped. A touch by the player calls the kind's TakePickUp, which
 * applies its effect and then calls the base, where the manager plays the sound and moves the
 * pickup from the dropped to the taken list before it returns to the pool. Pickups are known by
 * address, so a reused copy must be removed from the taken list.
 */
#include "weapons/Pickups.h"

#include <algorithm>
#include <cmath>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "character/Player.h"
#include "character/WaterSensor.h"
#include "common/Faction.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/persist/Serial.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"
#include "framework/SoundManager.h"
#include "missions/GameEventManager.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/AmmoManager.h"

namespace {

constexpr float kTickerPeriod = 2;

void Feed(MessageType type, const std::string& text) {
    // Pickups still work without a log; the message is then dropped.
    if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(type, text);
}

// 35 reads "35", 2.5 reads "2.5".
std::string FloatText(float value) {
    std::string text = std::to_string(value);
    // std::to_string writes six decimals, and trimming stops at the point, so whole tens survive:
    // "100.000000" becomes "100." and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// The player's body; the interactions manager's player while no humanoid body is registered.
HitEntity* ThePlayer() {
    if (HitEntity* body = EntityManager::Instance().Player()) return body;
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    return interactions ? interactions->Player.Get() : nullptr;
}

void GiveMoney(int32_t amount) {
    if (PlayerInfoManager* info = PlayerInfoManager::Instance()) info->ChangeInfoValue(PlayerInfoType::Money, amount, true);
}

void PlayAt(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position) {
    if (clip) SoundManager::PlaySoundAtPosition(clip, position, SoundManager::SoundType::GameSound);
}

void Erase(std::vector<engine::Ref<PickUp>>& list, const PickUp* p) {
    // Dead references go along with the wanted one, so passing null just purges the dead.
    std::erase_if(list, [p](const engine::Ref<PickUp>& r) { return !r || r.Get() == p; });
}

template <class T>
T* FirstOf(const std::vector<engine::Ref<PickUp>>& list, auto&& match) {
    // List order decides between several matches. A dead reference casts to null and is passed
    // over.
    for (const engine::Ref<PickUp>& r : list)
        if (auto* p = dynamic_cast<T*>(r.Get()); p && match(*p)) return p;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- manager

PickUpManager* PickUpManager::LocateInstance() {
    engine::GameObject* go = engine::GameObject::Create("PickUpManager");
    return go->AddComponent<PickUpManager>();
}

void PickUpManager::Awake() { RegisterInstance(); }

void PickUpManager::FileTemplates() {
    // Emptied first so that filing again does not enter a template twice.
    for (auto* list : {&moneyPickupPrefabs, &bulletsPickupPrefabs, &healthPackPrefabs, &energyPackPrefabs, &weaponPackPrefabs,
                       &CollectionPackPrefabs})
        list->clear();
    for (const engine::Ref<engine::GameObject>& t : Pickups) {
        PickUp* p = t ? t->GetComponent<PickUp>() : nullptr;
        if (!p) continue;
        engine::Ref<PickUp> ref(p);
        switch (p->Kind()) {
            case PickupType::Bullets: bulletsPickupPrefabs.push_back(ref); break;
            case PickupType::HealthPack: healthPackPrefabs.push_back(ref); break;
            case PickupType::Money: moneyPickupPrefabs.push_back(ref); break;
            case PickupType::EnegryPack: energyPackPrefabs.push_back(ref); break;
            case PickupType::Weapon: weaponPackPrefabs.push_back(ref); break;
            case PickupType::Collection: CollectionPackPrefabs.push_back(ref); break;
            case PickupType::QuestItem: break;  // placed by their quests, never dropped
        }
    }
}

void PickUpManager::GenerateMoneyOnPoint(const engine::Vector3& position) {
    MoneyPickup* t = FirstOf<MoneyPickup>(moneyPickupPrefabs, [](auto&) { return true; });
    // With no template the caller gets an exception, not a silently missing drop.
    if (!t) throw PickupNotAssigned("Pickup Money not assigned!");
    PlacePickupPrefab(*t, position);
}

void PickUpManager::GenerateBulletsOnPoint(const engine::Vector3& position, AmmoTypes bulletsType) {
    BulletsPickup* t = FirstOf<BulletsPickup>(bulletsPickupPrefabs, [bulletsType](auto& p) { return p.BulletType == bulletsType; });
    if (!t) throw PickupNotAssigned(std::string("Pickup bullets for weapon ") + AmmoTypeName(bulletsType) + " not assigned!");
    PlacePickupPrefab(*t, position);
}

void PickUpManager::GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType healthPackType) {
    // Random is settled once, before the search: Range excludes 3, so it yields Small, Medium or
    // Large.
    const HealthPackType size =
        healthPackType == HealthPackType::Random ? static_cast<HealthPackType>(engine::Random::Range(0, 3)) : healthPackType;
    HealthPickup* t = FirstOf<HealthPickup>(healthPackPrefabs, [size](auto& p) { return p.HealthPackType == size; });
    if (!t) {
        static constexpr const char* kNames[] = {"Random", "Small", "Medium", "Large"};
        // Names the size asked for, not the one rolled: Random is -1 and maps to 0, Large is 2 and
        // maps to 3. The clamp keeps other values inside the table.
        const int index = std::clamp(static_cast<int>(healthPackType) + 1, 0, 3);
        throw PickupNotAssigned(std::string("Pickup for Helathpack type of ") + kNames[index] + " not assigned!");
    }
    PlacePickupPrefab(*t, position);
}

void PickUpManager::GenerateEnergyOnPoint(const engine::Vector3& position) {
    // Unlike the other kinds, the last energy template in the list wins.
    EnergyPickup* last = nullptr;
    for (const engine::Ref<PickUp>& r : energyPackPrefabs)
        if (auto* p = dynamic_cast<EnergyPickup*>(r.Get())) last = p;
    if (!last) throw PickupNotAssigned("Energy prefab not assigned!");
    PlacePickupPrefab(*last, position);
}

// Returns null, with nothing registered, when there is no pool or it hands out no copy.
PickUp* PickUpManager::PlacePickupPrefab(PickUp& pickupPrefab, const engine::Vector3& position) {
    if (!PoolManager::HasInstance()) return nullptr;
    PickUp* p = PoolManager::Instance().GetFromPool<PickUp>(&pickupPrefab.gameObject(), position, engine::Quaternion::Identity());
    if (p) RegisterPickup(*p);
    return p;
}

// Removes the pickup, makes room, then appends it as the newest. Were it still listed during the
// count, it could be the oldest itself and be sent back just as it is placed.
void PickUpManager::RegisterPickup(PickUp& pickUp) {
    // A pickup handed out again is one entry, not two.
    Erase(dropedPickup, &pickUp);
    ControllPickupsCount();
    dropedPickup.emplace_back(&pickUp);
    Erase(takedPickup, &pickUp);
}

void PickUpManager::ControllPickupsCount() {
    Erase(dropedPickup, nullptr);
    // Stops one below the limit to leave room for the newcomer: with 20 listed, one goes and 19
    // remain.
    while (dropedPickup.size() >= MaxPlacedPickups) {
        engine::Ref<PickUp> oldest = dropedPickup.front();
        // Taken off the list before ReturnPickup, which edits the same list through ForgetDropped;
        // the local reference keeps hold of the pickup.
        dropedPickup.erase(dropedPickup.begin());
        if (!oldest) continue;
        // From here PickupWasTaked answers true for it although the player never collected it,
        // until the copy is registered or forgotten.
        takedPickup.push_back(oldest);
        oldest->ReturnPickup();
    }
}

void PickUpManager::OnTakedPickup(PickUp& pickUp) {
    PickupSound(pickUp);
    // Checked first so that a pickup has one entry in the taken list.
    if (!PickupWasTaked(pickUp)) takedPickup.emplace_back(&pickUp);
    ForgetDropped(pickUp);
}

void PickUpManager::PickupSound(PickUp& pickup) {
    std::shared_ptr<engine::AudioClip> clip;
    switch (pickup.Kind()) {
        case PickupType::Money: clip = MoneyPickupSound; break;
        case PickupType::Bullets: clip = BulletsPickupSound; break;
        case PickupType::HealthPack: clip = HealthPackPickupSound; break;
        case PickupType::QuestItem: clip = QuestItemPickupSound; break;
        case PickupType::Collection: clip = CollectionItemPickupSound; break;
        // No clip here: a weapon plays its own in WeaponPickup::TakePickUp, and energy stays
        // silent.
        case PickupType::EnegryPack:
        case PickupType::Weapon: break;
    }
    PlayAt(clip, pickup.transform().Position());
}

bool PickUpManager::PickupWasTaked(const PickUp& pickUp) const {
    // Compares addresses, so a pooled copy in its second life would still read as taken without
    // ForgetTaken or RegisterPickup.
    return std::any_of(takedPickup.begin(), takedPickup.end(), [&](const engine::Ref<PickUp>& r) { return r.Get() == &pickUp; });
}

void PickUpManager::ForgetDropped(const PickUp& pickUp) { Erase(dropedPickup, &pickUp); }
void PickUpManager::ForgetTaken(const PickUp& pickUp) { Erase(takedPickup, &pickUp); }

std::vector<PickUp*> PickUpManager::Dropped() const {
    std::vector<PickUp*> out;
    for (const engine::Ref<PickUp>& r : dropedPickup)
        if (r) out.push_back(r.Get());
    return out;
}

// ---------------------------------------------------------------- the base pickup

void PickUp::Awake() {
    slowUpdateProc = SlowUpdateProc(
        [this] {
            if (!SectorManager::IsInitialized()) return;
            // Returned without being marked taken, so a respawner that owns it can supply a new
            // one without the respawn wait.
            if (!SectorManager::Instance().IsInActiveSector(transform().Position())) ReturnPickup();
        },
        kTickerPeriod);
}

void PickUp::Update() {
    if (RotateCenter) RotateCenter->Rotate(engine::Vector3(0, 1, 0), 1);
}

void PickUp::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

bool PickUp::IsPlayerToucher(engine::Collider& other) {
    HitEntity* player = ThePlayer();
    // On foot the collider must sit on the sensor's own object; the character's other colliders do
    // not pass this test.
    if (auto* body = dynamic_cast<Player*>(player); body && body->CharacterSensor &&
                                                    &body->CharacterSensor->gameObject() == &other.gameObject())
        return true;
    // Searched upwards because the touching collider may be a child part of the vehicle.
    VehicleStatus* vehicle = other.gameObject().GetComponentInParent<VehicleStatus>();
    return vehicle && vehicle->Faction == Faction::Player;
}

void PickUp::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayerToucher(other)) TakePickUp();
}

void PickUp::TakePickUp() {
    // Lets the code below notice if the pickup is destroyed while the manager handles it.
    engine::Ref<PickUp> self(this);
    // Must precede the return: ObjectRespawner::BeforeReturn asks PickupWasTaked to decide whether
    // its respawn wait starts.
    if (PickUpManager* manager = PickUpManager::Instance()) manager->OnTakedPickup(*this);
    if (self) ReturnPickup();
}

void PickUp::ReturnPickup() {
    // IsInitialized is asked first because Instance would create a manager where none exists.
    // Delisting comes before the early exit, so an inactive pickup leaves the list too.
    if (PickUpManager* manager = PickUpManager::IsInitialized() ? PickUpManager::Instance() : nullptr) manager->ForgetDropped(*this);
    if (!gameObject().ActiveSelf()) return;  // already back in the pool
    if (PoolManager::HasInstance() && PoolManager::Instance().ReturnToPool(&gameObject())) return;
    engine::Destroy(&gameObject());
}

// ---------------------------------------------------------------- the kinds

void MoneyPickup::TakePickUp() {
    // The upper bound is exclusive, so the + 1 makes MaxMoney reachable: 80 to 120 by default.
    const int amount = engine::Random::Range(PickUpManager::MinMoney, PickUpManager::MaxMoney + 1);
    Feed(MessageType::Money, std::to_string(amount));
    GiveMoney(amount);
    PickUp::TakePickUp();
}

void BulletsPickup::TakePickUp() {
    // Without an ammo manager no ammo is added, but the pickup is still used up.
    if (AmmoManager* ammo = AmmoManager::Instance()) ammo->AddAmmo(BulletType);
    Feed(MessageType::Bullets, AmmoTypeName(BulletType));
    PickUp::TakePickUp();
}

void HealthPickup::TakePickUp() {
    HitEntity* player = ThePlayer();
    // Leaves before the base call, so at full health the pickup is neither marked taken nor
    // returned.
    if (!player || player->Health.Current >= player->Health.Max) return;  // stays for later
    // Random is -1 and would index outside the table; the clamp turns it into Small.
    const int size = std::clamp(static_cast<int>(HealthPackType), 0, 2);
    const float f = healthPacksValue[size];
    // The feed shows the percentage, while the healing below is in whole points: Medium with a
    // maximum of 99 shows 40 and heals 39, cut from 39.6.
    Feed(MessageType::HealthPack, std::to_string(static_cast<int>(f * 100)));
    const float amount = std::trunc(f * player->Health.Max);
    if (auto* body = dynamic_cast<Player*>(player))
        body->AddHealth(amount);
    else
        player->Health.Change(amount);
    PickUp::TakePickUp();
}

void EnergyPickup::TakePickUp() {
    Feed(MessageType::Enegry, FloatText(enegryCountInPickUp));
    // A player who is not a Player body, or has no stats, gains no stamina, yet the pickup is
    // consumed.
    if (auto* body = dynamic_cast<Player*>(ThePlayer()); body && body->stats)
        body->stats->stamina.Change(enegryCountInPickUp);
    PickUp::TakePickUp();
}

void WeaponPickup::TakePickUp() {
    auto* item = ItemsManager::Instance().GetItemAs<GameItemWeapon>(GameItemWeaponId);
    if (item) {
        ShopManager* shop = ShopManager::Instance();
        // A weapon already owned turns into ammo of its type; otherwise the shop gives it. Either
        // way it is then equipped. An unknown item id skips all this, but the pickup is still
        // taken.
        if (ShopManager::BoughtAlredy(item)) {
            if (AmmoManager* ammo = AmmoManager::Instance()) ammo->AddAmmo(static_cast<AmmoTypes>(item->AmmoType));
        } else if (shop) {
            shop->Give(item, false);
        }
        if (shop) shop->Equip(item, true);
        Feed(MessageType::Item, item->ShopVariables.Name);
    }
    // Played before the base call, while the pickup is still in place, as PickupSound has no clip
    // for weapons.
    if (PickUpManager* manager = PickUpManager::Instance()) PlayAt(manager->WeaponItemPickupSound, transform().Position());
    if (CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance()) collections->ElementWasTaken(&gameObject());
    PickUp::TakePickUp();
}

void QuestPickUp::TakePickUp() {
    Feed(MessageType::QuestItem, engine::EnumName(type));
    if (GameEventManager::IsInitialized()) {
        // Locking keeps the task alive for the length of the event; if it has already ended, the
        // event receives null.
        std::shared_ptr<BaseTask> task = RelatedTask.lock();
        GameEventManager::Instance().Event->PickedQwestItemEvent(transform().Position(), type, task.get());
    }
    PickUp::TakePickUp();
}

void CollectionPickup::TakePickUp() {
    // Reported while the object is still out in the scene, before the base call sends it back.
    if (CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance()) collections->ElementWasTaken(&gameObject());
    Feed(MessageType::Money, std::to_string(CollectionReward));
    GiveMoney(CollectionReward);
    // A set clip enables this extra sound at the player's position, but what plays is chosen by
    // TypeOfSound; the base call then plays the manager's collection clip at the pickup.
    if (collectionPickupSound)
        if (PointSoundManager* sounds = PointSoundManager::Instance())
            if (HitEntity* player = ThePlayer())
                sounds->PlaySoundAtPoint(player->transform().Position(), TypeOfSound::GetCollectionItem);
    PickUp::TakePickUp();
}
