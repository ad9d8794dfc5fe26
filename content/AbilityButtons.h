#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace content {

inline constexpr const char* kAbilityButtons = "AbilityButtons";
// Names the shop's ability items show and hide (resources/Shop/Items.json).
inline constexpr const char* kShootRopeButton = "ShotRopeButton";
inline constexpr const char* kKickButton = "KickButton";
inline constexpr const char* kSprintButton = "SprintButton";
inline constexpr const char* kFlyButton = "FlyButton";

// The fly button reads "Fly" on foot and "Land" in the air, with the matching icon.
class FlyButtonCaption : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::Image> Icon;
    void LateUpdate() override;

private:
    int shown = -1;  // 1 flying, 0 not, -1 not drawn yet
};

// The on-screen buttons of the player's abilities under `hud`: the rope shot, the kick (both
// hidden until their owners show them), flight (hidden until the flight item shows it) and sprint. Each presses its virtual button.
void BuildAbilityButtons(engine::GameObject& hud);

// The ability button of that object name, shown or hidden; null when the HUD has none.
engine::GameObject* AbilityButton(std::string_view name);

// Gives the player body's rope, flight and kick their HUD buttons (the sprint button goes to the rope,
// which hides it while the rope is in use).
void WireAbilityButtons(engine::GameObject& body);

}  // namespace content
