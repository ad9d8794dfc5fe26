#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/GameItem.h"

// The shop screen's small views. Each list element names its catalogue item by ID and finds it in
// the registry when asked, so a view never holds an item past the registry's life.

// An element of the shop's lists: a back plate and the item's icon.
class ShopElement : public engine::Behaviour {
public:
    int32_t ItemId = 0;
    engine::Ref<engine::Image> Back;
    engine::Ref<engine::Image> Icon;

    virtual GameItem* GetGameItem() const;
    // Icon = the item's icon.
    virtual void SetUP();
};

// An item on sale in a category's list; a click selects it.
class ShopItem : public ShopElement {
public:
    engine::Ref<engine::GameObject> SaleImage;
    engine::Ref<engine::Text> SaleLabel;
    engine::Ref<engine::Text> NameLabel;

    void SetUP() override;
    // The sale badge shows the day's label while the item is at least 1 % off.
    void CheckSale();
    void OnClick();
    void Awake() override;
};

// A category tab: its header item (a division, not for sale) names the kind of its items; a click
// opens its list.
class ShopCategory : public ShopElement {
public:
    // The header of a category built by the scene rather than taken from the catalogue.
    std::shared_ptr<GameItem> OwnHeader;
    // The scrolling list of the category's items: viewport, then content.
    engine::Ref<engine::GameObject> Container;
    engine::Ref<engine::Text> NameLabel;

    GameItem* GetGameItem() const override;
    // Also hides its list.
    void SetUP() override;
    void OnClick();
    void Awake() override;
    // The shop items under the list's "Viewport/Content", in child order.
    std::vector<ShopItem*> Items() const;
};

// A buy button: item icon, currency icon, stack and price labels.
class BuyButtonView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Image> m_CurrencyIcon;
    engine::Ref<engine::Text> m_StackLabel;
    engine::Ref<engine::Text> m_PriceLabel;
    engine::Ref<engine::Button> m_Button;

    void SetIcon(const std::string& sprite);
    void SetPrice(const std::string& text);
    void SetPriceColor(const engine::Color& color);
    void SetCurrencyIcon(const std::string& sprite);
    void SetCurrencyColor(const engine::Color& color);
    void SetStack(const std::string& text);
    void SetActiveStack(bool value);
};

// The selected item's name and description, upper-cased; panels of a kind add to it.
class ShopInfoPanel : public engine::Behaviour {
public:
    ItemsTypes Type = ItemsTypes::None;  // None: the default panel
    engine::Ref<engine::Text> ItemName;
    engine::Ref<engine::Text> Description;
    engine::Ref<engine::Image> m_Icon;

    virtual void ShowInfo(GameItem& item);
};

// A weapon's ammunition: its kind and the owned count; hidden for a weapon without ammunition.
class ShopInfoPanelWeapons : public ShopInfoPanel {
public:
    engine::Ref<engine::Text> AmmoTypeText;
    engine::Ref<engine::GameObject> AmmoTypeContainer;
    engine::Ref<engine::Text> m_AmmoCountLabel;

    void ShowInfo(GameItem& item) override;
};

// An ammunition item: its kind and how many rounds the player owns.
class ShopInfoPanelAmmo : public ShopInfoPanel {
public:
    engine::Ref<engine::Text> AmmoTypeText;
    engine::Ref<engine::Text> CurrAmmoAmountText;

    ShopInfoPanelAmmo() { Type = ItemsTypes::PatronContainer; }
    void ShowInfo(GameItem& item) override;
};

// A power-up: the time left of what is owned, and of its cooldown.
class ShopInfoPanelPowerUp : public ShopInfoPanel {
public:
    engine::Ref<engine::Slider> RemainingTimeSlider;
    engine::Ref<engine::Slider> RemainingCooldownSlider;

    ShopInfoPanelPowerUp() { Type = ItemsTypes::PowerUp; }
    void ShowInfo(GameItem& item) override;
};

// A vehicle: speed and acceleration against the fastest vehicle on sale, the bars easing to
// them on real time (the shop holds the game paused).
class ShopInfoPanelVehicle : public ShopInfoPanel {
public:
    engine::Ref<engine::Slider> m_MaxSpeedSlider;
    engine::Ref<engine::Slider> m_AccelerationSlider;
    float m_SliderFillSpeed = 2;
    float speed = 0, acceleration = 0;

    ShopInfoPanelVehicle() { Type = ItemsTypes::Vehicle; }
    void ShowInfo(GameItem& item) override;
    void Update() override;
};

// A character model: name, description and icon, fully shown.
class ShopInfoPanelCharacterModel : public ShopInfoPanel {
public:
    engine::Ref<engine::CanvasGroup> canvasAlphaController;

    ShopInfoPanelCharacterModel() { Type = ItemsTypes::CharacterModel; }
    void ShowInfo(GameItem& item) override;
};

// Shows the item in the panel of its kind (the default panel when no panel serves the kind).
class ShopInfoPanelManager : public engine::Behaviour {
public:
    engine::Ref<ShopInfoPanel> DefaultInfoPanelPrefab;
    std::vector<engine::Ref<ShopInfoPanel>> InfoPanelsPrefabs;
    engine::Ref<ShopInfoPanel> currInfoPanel;
    bool inited = false;

    void Init();
    void ShowItemInfo(GameItem& item, bool isAvailable);
    ShopInfoPanel* GetPanelByType(ItemsTypes type) const;
};

// The rows of what the player still lacks for an item he does not own: VIP level, player level.
// Fades in and out on real time.
class ShopInfoRequirementPanel : public engine::Behaviour {
public:
    enum class AnimationState { HIDE = 0, SHOW = 1 };
    AnimationState m_State = AnimationState::HIDE;
    engine::Ref<engine::CanvasGroup> m_CanvasPanel;
    engine::Ref<engine::GameObject> m_SeparatorObject, m_VIPObject, m_LvlObject;
    engine::Ref<engine::Text> m_VIPText, m_LvlText;
    float m_AnimationSpeed = 4;
    float m_AnimaitonProgress = 0;
    bool vipLow = false, levelLow = false;

    void ShowItemRequirement(GameItem& item, bool isAvailable);
    void JumpToVIP();
    void JumpToExp();
    void OnEnable() override;
    void Update() override;
};
