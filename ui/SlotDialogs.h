#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/GameItem.h"

class ShopDialogPanel;

// What a slot dialog asks of the screen that holds it, found as a component at or above the
// dialog. Without one (a dialog outside the shop) the dialog works alone and these are skipped.
class IShopDialogHost {
public:
    virtual ~IShopDialogHost() = default;
    // After an item went into a slot: the weapon page shown and its weapon-slot button clicked.
    virtual void ShowWeaponPage() = 0;
    // The screen's buttons and texts again (a changed loadout).
    virtual void RefreshShop() = 0;
    virtual void CloseDialogPanel(ShopDialogPanel& dialog) = 0;
};

// One slot button of a quick-select dialog.
class DialogSlotHelper : public engine::Behaviour {
public:
    engine::Ref<ShopDialogPanel> DialogPanel;
    // The slot must be bought before anything goes into it.
    bool BuyFirst = false;
    int SlotIndex = 0;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> ButtonIcon;
    engine::Ref<engine::Image> ItemIcon;
    engine::Sprite EmptySlotIcon;
    engine::Color AvailavleColor{1, 1, 1, 1};
    engine::Color NotAvailavleColor{0.45f, 0.45f, 0.45f, 1};
    engine::Color HighlightedColor{1, 0.85f, 0.25f, 1};

    // Takes its own button and image when unset, and listens to the button.
    void Awake() override;
    void OnClick();
    // Interactable and coloured by availability (a highlight wins); the item icon shows the
    // sprite and is hidden without one.
    virtual void UpdateSlot(bool isAvailable, const std::optional<engine::Sprite>& sprite, bool highlighted);
};

// A slot of the superpower dialog: for an active or a passive superpower.
class DialogSuperpowerSlotHelper : public DialogSlotHelper {
public:
    bool Active = true;
    void CheckItem() {}
};

// A slot of the skin dialog: one body place.
class DialogSkinSlotHelper : public DialogSlotHelper {
public:
    SkinSlot SlotType = SkinSlot::Body;
};

// The base of the quick-select dialogs that put an item into one of the player's slots. The
// base serves nothing: every slot available, none highlighted, no images.
class ShopDialogPanel : public engine::Behaviour {
public:
    std::vector<ItemsTypes> DialogPanelTypes;
    std::vector<engine::Ref<DialogSlotHelper>> DialogHelpers;
    // The item being placed; items live in the registry for the whole run.
    GameItem* currItem = nullptr;

    bool Serves(ItemsTypes type) const;
    // Refills every slot button for the item given (the current one when none).
    void UpdatePanel() { UpdatePanel(nullptr); }
    void UpdatePanel(GameItem* item);
    // Asks the holding screen to close the dialog.
    void Deinit();

    virtual void ProceedSlot(DialogSlotHelper& /*helper*/) {}
    virtual void BuySlot(DialogSlotHelper& /*helper*/) {}
    virtual bool CheckAvailable(DialogSlotHelper& /*helper*/, GameItem* /*item*/) { return true; }
    virtual bool CheckHighlighted(DialogSlotHelper& /*helper*/, GameItem* /*item*/) { return false; }
    virtual std::optional<engine::Sprite> GetImage(DialogSlotHelper& /*helper*/) { return std::nullopt; }

    IShopDialogHost* Host();
};

// Puts a superpower into an active or passive slot.
class SuperPowerDialogPanel : public ShopDialogPanel {
public:
    void ProceedSlot(DialogSlotHelper& helper) override;
    // An active superpower only into active slots, a passive one only into passive slots.
    bool CheckAvailable(DialogSlotHelper& helper, GameItem* item) override;
    std::optional<engine::Sprite> GetImage(DialogSlotHelper& helper) override;
};

// Shows what each body place wears; nothing is placed from it.
class SkinDialogPanel : public ShopDialogPanel {
public:
    bool CheckAvailable(DialogSlotHelper&, GameItem*) override { return false; }
    std::optional<engine::Sprite> GetImage(DialogSlotHelper& helper) override;
};

// The icon of a catalogue item: its own, a weapon's picture, else none.
std::optional<engine::Sprite> ItemIconSprite(const GameItem* item);
