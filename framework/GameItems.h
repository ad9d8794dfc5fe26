#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/math/Vector3.h"
#include "framework/GameItem.h"

// The item kinds. Each adds its data and overrides a few rules; what a kind needs of the game
// above framework (weapon figures, the player's body, the shop's tables) goes through the item
// services of the World (common/Services.h).

class GameItemWeapon : public GameItem {
public:
    static constexpr float DamageLimit = 300;
    // The best damage and the shortest attack delay over all weapon items (the shop's bars).
    static inline float maxDamage = 0;
    static inline float minAttackDelay = 0;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsWeaponBars = engine::ProcessState::OnReset([] { maxDamage = 0; minAttackDelay = 0; });

    std::string WeaponName;  // the weapon's template
    int32_t AmmoType = -1;   // -1: no ammunition

    void Init() override;
    bool SameParametrWithOther(const std::string& weapon) const override { return weapon == WeaponName; }
};

class GameItemAmmo : public GameItem {
public:
    int32_t AmmoType = -1;
    std::string ammoPrefab;

    void Init() override;
    bool SameParametrWithOther(const std::vector<int32_t>& p) const override { return !p.empty() && p[0] == AmmoType; }
};

class GameItemBonus : public GameItem {
public:
    BonusTypes BonusType = BonusTypes::Money;
    int32_t BonusValue = 1;

    bool CanBeBought() const override;
    bool SameParametrWithOther(const std::vector<int32_t>& p) const override;
};

class GameItemVehicle : public GameItem {
public:
    static inline float maxSpeed = 0;
    static inline float maxAcceleration = 0;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsVehicleBars = engine::ProcessState::OnReset([] { maxSpeed = 0; maxAcceleration = 0; });
    float Speed = 0;
    float Accelation = 0;
    std::string VehiclePrefab;

    void Init() override;
    bool SameParametrWithOther(const std::string& prefab) const override { return prefab == VehiclePrefab; }
};

// Something worn: the slots it covers (the first is where it is drawn), the abilities it brings
// and the stat bonuses it gives.
class GameItemSkin : public GameItem {
public:
    struct StatAttribute {
        int32_t statType = 0;
        float value = 0;
    };
    std::vector<SkinSlot> OccupiedSlots;
    std::vector<int32_t> RelatedAbilitys;  // item IDs
    std::vector<StatAttribute> StatAttributes;

    SkinSlot FirstSlot() const { return OccupiedSlots.empty() ? SkinSlot::Body : OccupiedSlots.front(); }
    bool Occupies(SkinSlot slot) const;
};

class GameItemClothes : public GameItemSkin {
public:
    std::vector<std::string> SkinMaterials;  // material names
    std::string SkinMesh;                    // mesh name
    std::vector<int32_t> RelatedAccesories;  // item IDs
    bool HideByDefault = false;              // as a default garment: its slot is hidden
};

class GameItemAccessory : public GameItemSkin {
public:
    std::string ModelPrefab;  // template attached at the first slot

    bool SameParametrWithOther(const std::string& prefab) const override { return prefab == ModelPrefab; }
};

class GameItemPack : public GameItem {
public:
    std::vector<int32_t> PackedItems;  // item IDs

    // A pack answers only a lookup with its own list, not with an equal copy of it.
    bool SameParametrWithOther(const std::vector<int32_t>& p) const override { return &p == &PackedItems; }
};

// A building that pays `Income` once per `Period` ("[d.]hh:mm:ss"), in gems when priced in gems.
class GameItemProperty : public GameItem {
public:
    std::string Period;
    int32_t Income = 0;
};

class GameItemCharacterModel : public GameItem {
public:
    int32_t characterModelIndex = 0;
    void Init() override { GameItem::Init(); }
    // Buying a model puts it on at once.
    void OnBuy() override;
    virtual void Activate();
    virtual void Deactivate();
};

// An ability: active ones take the 3 active slots, passive ones the 5 passive slots.
class GameItemAbility : public GameItem {
public:
    std::vector<int32_t> RelatedSkins;  // item IDs of skins that come with it
    bool IsActive = true;

    bool SameParametrWithOther(const std::vector<int32_t>&) const override { return true; }
    virtual void Enable() {}
    virtual void Disable() {}
};

// One class for several purchasable abilities: plain super flight, or one of the two immunities
// in flight.
class GameItemFly : public GameItemAbility {
public:
    std::string FlyButton;
    bool ExplosionInvulnerInFly = false;
    bool CollisionInvulnerInFly = false;
    void Enable() override;
    void Disable() override;
};

class GameItemRope : public GameItemAbility {
public:
    std::string ShotRopeButton;
    bool UseInFly = false;
    void Enable() override;
    void Disable() override;
};

class GameItemSuperKick : public GameItemAbility {
public:
    std::string KickButton;
    void Enable() override;
    void Disable() override;
};

class GameItemSuperLanding : public GameItemAbility {
public:
    bool SuperLandingExplosion = false;
    void Enable() override;
    void Disable() override;
};

class GameItemWallClimb : public GameItemAbility {
public:
    void Enable() override;
    void Disable() override;
};

// A timed boost: a duration of whole seconds, drained in 3-second steps of physics time while
// on, and a wall-clock cool-down that starts when it goes off. Both are stored in the profile
// ("duration" + ID, "cdStart" + ID, file-time ticks of 100 ns).
class GameItemPowerUp : public GameItem, public std::enable_shared_from_this<GameItemPowerUp> {
public:
    static constexpr int32_t updateCD = 3;
    static constexpr const char* durationStorePrefix = "duration";
    static constexpr const char* cdStartStorePrefix = "cdStart";
    static constexpr int64_t TicksPerSecond = 10'000'000;

    bool Paused = false;
    int32_t RemainingDuration = 0;
    int32_t RemainingCooldawn = 0;
    bool isActive = false;
    int32_t Duration = 60;
    int64_t Cooldawn = 600;
    int64_t cdStartTime = 0;
    float remainingUpdateCD = updateCD;

    bool CanBeEquiped() const override;
    void UpdateItem() override;
    void OnBuy() override;
    virtual void Activate();
    virtual void Deactivate();

    void ResetDuration();
    void Pause() { Paused = true; }
    void Continue() { Paused = false; }
    // One physics step of the timer.
    void FixedStep(float deltaTime);

    std::string DurationKey() const { return durationStorePrefix + std::to_string(ID); }
    std::string CoolDownKey() const { return cdStartStorePrefix + std::to_string(ID); }

    // The power-ups switched on, in order of activation (destroyed items drop out).
    static std::vector<GameItemPowerUp*> ActivePowerUps();
    static void ClearActivePowerUps();
    // One physics step of every active power-up; one that runs out leaves the list.
    static void StepActive(float deltaTime);

    // The wall clock in file-time ticks, and the cool-down arithmetic on it (64 bits throughout).
    static int64_t NowFileTime();
    static bool OnCoolDown(int64_t cdStartTime, int64_t cooldownSeconds);
    static int64_t RemainingCooldown(int64_t cdStartTime, int64_t cooldownSeconds);

protected:
    // The plain switch, without what a kind adds; true when the state changed.
    bool SwitchOn();
    bool SwitchOff();
    void StoreTimes() const;
};

// A power-up that swaps the player's body for another while it runs (one swap at a time).
class GameItemPlayerChanger : public GameItemPowerUp {
public:
    std::string NewPlayerPrefab;
    engine::Vector3 ModelSizeVector{1, 2, 1};

    bool CanBeEquiped() const override;
    bool SameParametrWithOther(const std::string& prefab) const override { return prefab == NewPlayerPrefab; }
    void Activate() override;
    void Deactivate() override;
};
