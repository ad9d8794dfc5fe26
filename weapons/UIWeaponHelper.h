#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

struct WeaponSlot;
class WeaponController;

// A HUD slot button: shows one of the player's weapon slots and switches to it.
class UIWeaponHelper : public engine::Behaviour {
public:
    int RelatedSlotIndex = 0;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> ButtonIcon;
    engine::Ref<engine::Image> WeaponIcon;
    engine::Sprite EmptySlotIcon;
    engine::Sprite LockedSlotSprite{"LockedSlot", {}};

    // The player's slot of this index, or null.
    WeaponSlot* RelatedSlot() const;
    bool SlotIsLocked() const;
    void OnClick();
    void UpdateImage();

    void Start() override;
    void OnEnable() override { UpdateImage(); }
};
