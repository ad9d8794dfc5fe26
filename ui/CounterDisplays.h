#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"

// A HUD display of one of the player's counters. It follows the counter while enabled: the
// subscription to the scene-surviving counters is removed when it is disabled, so a display of
// an unloaded scene is never called.
class PlayerInfoDisplayBase : public engine::Behaviour {
public:
    int32_t InfoValue = 0;
    virtual PlayerInfoType GetInfoType() const = 0;
    virtual void Display() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<PlayerInfoManager> subscribedTo_;
};

class PlayerIntInfoDisplay : public PlayerInfoDisplayBase {
public:
    PlayerInfoType InfoType = PlayerInfoType::Money;
    engine::Ref<engine::Text> TextLink;
    std::string m_Prefix;
    std::function<void()> OnMax;
    PlayerInfoType GetInfoType() const override { return InfoType; }
    void Display() override;
};

class PlayerExperienceDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ref<engine::Text> TextLink;
    engine::Ref<engine::Slider> SliderLink;
    PlayerInfoType GetInfoType() const override { return PlayerInfoType::Experience; }
    void Display() override;
};

// Active exactly while the player has upgrade points.
class LevelUpedButton : public PlayerInfoDisplayBase {
public:
    PlayerInfoType GetInfoType() const override { return PlayerInfoType::UpgradePoints; }
    void Display() override { gameObject().SetActive(InfoValue > 0); }
    // Deactivating itself must not stop it hearing the points come back.
    void OnDisable() override {}
};
