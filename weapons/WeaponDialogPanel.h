#pragma once
#include <functional>

#include "engine/core/SceneInstance.h"
#include "ui/SlotDialogs.h"

struct WeaponSlot;

// A slot button of the weapon dialog: slot `SlotIndex` of the player's weapon set.
class DialogWeaponSlotHelper : public DialogSlotHelper {
public:
    // The player's slot of this index, or null.
    WeaponSlot* RelatedSlot() const;
};

// Puts a weapon item into one of the player's weapon slots, or buys a locked slot.
class WeaponDialogPanel : public ShopDialogPanel,
                          public engine::SceneInstance<WeaponDialogPanel, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    engine::Sprite LockedSlotSprite{"LockedSlot", {}};

    // The weapon into the helper's slot (moved there when it is in another), then closed.
    void ProceedSlot(DialogSlotHelper& helper) override;
    // Buys the related slot's unlock item.
    void BuySlot(DialogSlotHelper& helper) override;
    // Only weapon slots and weapon items; a locked slot is marked to be bought first. Available
    // when the slot is of the weapon's kind or universal.
    bool CheckAvailable(DialogSlotHelper& helper, GameItem* item) override;
    // The lock on a slot to buy, else the weapon in the slot, else none.
    std::optional<engine::Sprite> GetImage(DialogSlotHelper& helper) override;

    // Buys the slot's item through the shop, refreshes the dialog, then runs the action.
    void BuyWeaponSlot(GameItem* item, const std::function<void()>& action);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};

// The in-game weapon choice: opened over the paused game while the player is on foot.
class ChooseWeaponPanel : public engine::Behaviour {
public:
    // Nothing while he drives or lies as a ragdoll.
    void OpenPanel();
    void ClosePanel();
};

// A button that puts one fixed weapon into a slot of the player's weapon controller.
class CustomWeaponLoader : public engine::Behaviour {
public:
    // The weapon item's ID.
    int32_t referenceToGun = 0;
    int index = 2;
    bool equipOnly = false;  // carried, not read
    bool saveLoadOut = false;

    void AssignWeapon();
};
