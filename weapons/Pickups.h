#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector3.h"
#include "framework/SlowUpdateProc.h"
#include "weapons/CollectionPickUpsManager.h"
#include "common/IEvent.h"
#include "common/WeaponEnumerations.h"

class BaseTask;
class PickUp;
namespace engine {
class AudioClip;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

// A drop asked for a kind the scene has no template of.
class PickupNotAssigned : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scene's pickups: files the templates by kind, places dropped pickups from the pool (at most
// MaxPlacedPickups alive, the oldest giving way), remembers which were taken and plays their sounds.
class PickUpManager : public engine::Behaviour,
                      public engine::SceneInstance<PickUpManager, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    enum class PickupType : int32_t { Money = 0, Bullets = 1, HealthPack = 2, QuestItem = 3, EnegryPack = 4, Weapon = 5, Collection = 6 };
    enum class HealthPackType : int32_t { Random = -1, Small = 0, Medium = 1, Large = 2 };

    static inline int MinMoney = 80;
    static inline int MaxMoney = 120;
    static constexpr size_t MaxPlacedPickups = 20;

    std::vector<engine::Ref<engine::GameObject>> Pickups;  // templates
    std::shared_ptr<engine::AudioClip> MoneyPickupSound, BulletsPickupSound, HealthPackPickupSound, QuestItemPickupSound,
        WeaponItemPickupSound, CollectionItemPickupSound;

    PickUpManager() = default;
    PickUpManager(const PickUpManager&) = delete;  // a scene manager, never part of a template
    PickUpManager& operator=(const PickUpManager&) = delete;

    // Without a registered manager a bare one (no templates) is made and kept.
    static PickUpManager* LocateInstance();

    void GenerateMoneyOnPoint(const engine::Vector3& position);
    void GenerateBulletsOnPoint(const engine::Vector3& position, AmmoTypes bulletsType);
    void GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType healthPackType);
    void GenerateEnergyOnPoint(const engine::Vector3& position);
    PickUp* PlacePickupPrefab(PickUp& pickupPrefab, const engine::Vector3& position);
    void RegisterPickup(PickUp& pickUp);
    void ControllPickupsCount();
    void OnTakedPickup(PickUp& pickUp);
    void PickupSound(PickUp& pickup);
    bool PickupWasTaked(const PickUp& pickUp) const;
    // A copy handed out again by someone other than this manager is no longer the one taken.
    void ForgetTaken(const PickUp& pickUp);
    // Takes the pickup out of the dropped list (every return does, so none is returned twice).
    void ForgetDropped(const PickUp& pickUp);

    // Files the templates of Pickups by kind (also done at start).
    void FileTemplates();

    // The live dropped pickups, oldest first.
    std::vector<PickUp*> Dropped() const;

    void Awake() override;
    void Start() override { FileTemplates(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    std::vector<engine::Ref<PickUp>> moneyPickupPrefabs, bulletsPickupPrefabs, healthPackPrefabs, energyPackPrefabs,
        weaponPackPrefabs, CollectionPackPrefabs;
    std::vector<engine::Ref<PickUp>> dropedPickup;
    std::vector<engine::Ref<PickUp>> takedPickup;
};

// A spinning object the player collects by touching it, on foot or in his own vehicle.
class PickUp : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> RotateCenter;

    virtual PickUpManager::PickupType Kind() const = 0;
    // The kind's effect, then the base: sound, marked taken, returned.
    virtual void TakePickUp();
    // Back to the pool (or destroyed when the pool does not take it); always out of the dropped list.
    void ReturnPickup();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Whether the collider is the player's character sensor or sits on (or under) the player's vehicle.
    static bool IsPlayerToucher(engine::Collider& other);

protected:
    SlowUpdateProc slowUpdateProc;
};

class MoneyPickup : public PickUp {
public:
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::Money; }
    void TakePickUp() override;
};

class BulletsPickup : public PickUp {
public:
    AmmoTypes BulletType = AmmoTypes::mm9;
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::Bullets; }
    void TakePickUp() override;
};

class HealthPickup : public PickUp {
public:
    // Fraction of the maximum health by size: Small, Medium, Large.
    static constexpr float healthPacksValue[3] = {0.2f, 0.4f, 0.8f};
    PickUpManager::HealthPackType HealthPackType = PickUpManager::HealthPackType::Small;
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::HealthPack; }
    void TakePickUp() override;
};

class EnergyPickup : public PickUp {
public:
    float enegryCountInPickUp = 35;
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::EnegryPack; }
    void TakePickUp() override;
};

class WeaponPickup : public PickUp {
public:
    int32_t GameItemWeaponId = 0;
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::Weapon; }
    void TakePickUp() override;
};

class QuestPickUp : public PickUp {
public:
    static constexpr float QuestItemSpawnY = 1;
    QwestPickupType type = QwestPickupType::Phone;
    std::weak_ptr<BaseTask> RelatedTask;  // the quest task that placed it; an ended task reads as none
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::QuestItem; }
    void TakePickUp() override;
    void DeInit() { RelatedTask.reset(); }
};

class CollectionPickup : public PickUp {
public:
    static constexpr int CollectionReward = 2000;
    CollectionPickUpsManager::CollectionTypes CollectionType = CollectionPickUpsManager::CollectionTypes::None;
    std::shared_ptr<engine::AudioClip> collectionPickupSound;
    std::string m_ShowedName;
    PickUpManager::PickupType Kind() const override { return PickUpManager::PickupType::Collection; }
    void TakePickUp() override;
};
