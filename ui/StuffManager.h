#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "framework/GameItems.h"
#include "ui/Loadout.h"
#include "ui/SalesManager.h"
#include "ui/StuffHelper.h"

// Puts items on the player: dispatches by kind (weapons into slots, skins onto the outfit rigs,
// abilities into their slots, power-ups and character models on and off, vehicles to the
// garage, packs and bonuses handed out), recomputes the worn stat bonuses and saves the loadout.
// The operations are class-wide (the shop calls them); the scene component pumps the power-up
// timers once per physics step and holds the live and ragdoll rigs.
class StuffManager : public engine::Behaviour,
                     public engine::SceneInstance<StuffManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    using Loadout = Game::Shop::Loadout;

    // The outfit rigs of the live body and its ragdoll (the scene sets them with the player).
    engine::Ref<StuffHelper> CurrentHelper;
    engine::Ref<StuffHelper> CurrentHelperRagdoll;

    // What equipping needs of the weapons, the garage, the stats and the shop's dialogs comes
    // through the World's services (loadoutWeapons, mainVehicle, statBonuses, itemDialog).
    // Unjoined: the loadout alone changes.

    static void Init();
    static void EquipAll();
    static void EquipItem(GameItem* item, bool equipOnly);
    // The try-on variant: a skin put on without a save.
    static void OnlyEquipItem(GameItem* item, bool equipOnly);

    // Puts a weapon into a slot; the same weapon into its own slot takes it off, into another
    // slot moves it. The previous ID in the slot (0 = none).
    static int32_t EquipWeapon(GameItem* weaponItem, int slotIndex, bool equipOnly);
    static void UnequipWeapon(const std::string& slotKey);
    static void EquipAbility(GameItemAbility* ability, int slotIndex);
    static void UnequipAbility(GameItemAbility* ability, bool withSkin);

    static void EquipSkin(GameItem* skin, bool withoutUpdate) { PutOn(skin, withoutUpdate, Save::Always); }
    static void UnequipSkin(GameItem* skin, bool withAbility, bool withoutUpdate) { TakeOff(skin, withAbility, withoutUpdate, true); }
    static void OnlyEquipSkin(GameItem* skin, bool withoutUpdate) { PutOn(skin, withoutUpdate, Save::WhenBought); }
    static void OnlyUnequipSkin(GameItem* skin, bool withAbility, bool withoutUpdate) { TakeOff(skin, withAbility, withoutUpdate, false); }

    static bool AlredyEquiped(const GameItem* item);
    static bool AlredyEquiped(const GameItem* item, std::string& key);
    static bool CanEquipInstantly(const GameItem* item, bool onBuy);

    // Redraw a rig from a loadout (defaults: the live rig, the current loadout).
    static void UpdateAllAccesories(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr);
    static void UpdateClothes(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr);

    static GameItem* ItemInSkinSlot(SkinSlot slot);
    static int32_t IDInSkinSlot(SkinSlot slot);
    static bool SkinSlotIsEmpty(SkinSlot slot) { return IDInSkinSlot(slot) == 0; }
    static bool WeaponSlotIsEmpty(int slotIndex);
    static std::vector<GameItemSkin*> GetSkinConflicts(const GameItem* item);
    // The stat bonuses of the worn items: stat type -> summed value.
    static std::map<int32_t, float> CalculateBonusStats();

    static std::vector<GameItemPowerUp*> ActivePowerUps() { return GameItemPowerUp::ActivePowerUps(); }

    void Awake() override { RegisterInstance(); }
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    enum class Save { Always, WhenBought };
    static void PutOn(GameItem* skin, bool withoutUpdate, Save save);
    static void TakeOff(GameItem* skin, bool withAbility, bool withoutUpdate, bool save);
    static void Redraw();
    static void FinishChange();
};
