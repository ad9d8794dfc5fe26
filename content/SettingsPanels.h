#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Toggle.h"

namespace content {

// The settings and credits panels of the pause panel, and the Settings button on its card at
// `buttonPosition`. Settings: sound and music toggles with sliders, the four quality steps, the
// draw distance, the auto-aim switch; Credits lists the radio's stations and tracks.
// Names: "PausePanel/SettingsPanel", "SettingsPanel/SoundToggle", "SoundSlider", "MusicToggle",
// "MusicSlider", "Quality<Low|Mid|High|Ultra>", "DrawDistance", "AutoAimToggle", "CreditsButton",
// "SettingsBack"; "PausePanel/CreditsPanel", "CreditsPanel/CreditsContent", "CreditsBack";
// "PauseCard/SettingsButton".
void BuildSettingsPanels(engine::GameObject& pausePanel, engine::GameObject& card, engine::Vector2 buttonPosition);

// Shows one of the pause panel's cards at a time; each opening of the pause panel starts at its
// own card, so a settings page left open with Esc does not come back over the game.
class PauseSubPanels : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Card, Settings, Credits;
    void OnEnable() override { Show(Card.Get()); }
    void Show(engine::GameObject* shown);
};

// The settings' auto-aim switch (the toggle on its object): shows the targeting's choice when it
// opens and changes it when flipped (the choice is stored by the targeting).
class AutoAimSwitch : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> toggle;
    void Awake() override;
    void OnEnable() override;
};

inline constexpr const char* kSettingsPanel = "SettingsPanel";
inline constexpr const char* kCreditsPanel = "CreditsPanel";

}  // namespace content
