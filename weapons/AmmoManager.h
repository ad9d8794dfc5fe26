#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "weapons/WeaponItems.h"

// The player's reserve of one ammunition item, shared by all his guns of its type. Its count is
// the shop's bought-item value of the item, so owned and shootable ammunition are one number.
class JointAmmoContainer : public engine::Behaviour {
public:
    AmmoItem GameItemAmmo;
    int32_t ammoCount = 0;

    virtual int32_t GetAmmoCount() const { return ammoCount; }
    int32_t AmmoCount() const { return GetAmmoCount(); }
    void SetAmmoCount(int32_t value) { ammoCount = value; }
    // Writes the count as the item's bought-item value (in memory; the shop saves its tables).
    void SaveAmmo() const;
    // Reads the count from the shop's tables (0 when absent) and refreshes the HUD text of the
    // player's current weapon when it draws from this container.
    void UpdateAmmo();
};

// Energy weapons: the player's reserve is his stamina.
class EnergyAmmoContainer : public JointAmmoContainer {
public:
    bool IsPlayer = false;

    // With IsPlayer, the whole part of the player's current stamina (none without stats: 0).
    int32_t GetAmmoCount() const override;
};

// The scene's ammunition containers: its child objects, plus one created per ammunition item.
class AmmoManager : public engine::Behaviour,
                    public engine::SceneInstance<AmmoManager, engine::Registration::FirstWins,
                                                 engine::WhenMissing::FindInScene> {
public:
    AmmoManager() = default;
    AmmoManager(const AmmoManager&) = delete;
    AmmoManager& operator=(const AmmoManager&) = delete;

    // The first container whose item is of the type, or null.
    JointAmmoContainer* GetContainer(AmmoTypes neededType);
    // One stack more in the container of the type (no upper limit); refreshes the HUD text.
    void AddAmmo(AmmoTypes neededType);
    // Re-reads the first container of the type from the shop's tables.
    void UpdateAmmo(AmmoTypes neededType);
    // Makes the item's container when none of its type exists. It starts from the stored count
    // when the shop has one, else from one stack.
    void CreateContainer(const AmmoItem& ammoItem);
    // One stack more in the container of the same item, or a new container.
    void AddContainer(const AmmoItem& ammoItem);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

    // Refreshes the HUD ammunition text of the player's current weapon when it is ranged and of
    // the type.
    static void RefreshPlayerAmmoText(AmmoTypes type);

private:
    void Init();
    std::vector<engine::Ref<JointAmmoContainer>> ammoContainers;
    bool inited = false;
};
