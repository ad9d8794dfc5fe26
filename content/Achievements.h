#pragma once
#include "common/Services.h"
#include "engine/play/Probes.h"

namespace engine {
class GameObject;
}

namespace content {

struct CityLayout;

inline constexpr const char* kAchievementPanel = "HUD/AchievementComplete";  // the achievement pop-up
inline constexpr const char* kQuestCompletePanel = "HUD/QuestComplete";     // the quest pop-up and buy offer

// The game scene's step: the quest and achievement pop-ups on the HUD (the UI root's
// questCompleteUI and achievmentUI), and the game's achievements below the quest hub, which
// then takes them up. After the UI, the hub and the collectibles.
void BuildAchievements(const CityLayout& city);

// The two pop-ups under `hud`, given to the UI root `ui` when there is one.
void BuildCompletionPanels(engine::GameObject& hud);

// The buy offer (the quest pop-up) and the collectibles' progress for the collection achievements.
void JoinAchievementServices(Services& table);

// The pop-ups' and the achievements' probes (listed in docs/playing.md).
void AddAchievementProbes(engine::play::ProbeRegistry& r);

}  // namespace content
