#pragma once
#include <memory>

#include "engine/core/GameObject.h"

class MissionConfigBase;
class SelectPlayerTransformDecision;

namespace content {

struct CityLayout;

inline constexpr const char* kBossArenaScene = "BossArena";
inline constexpr const char* kBossTemplate = "Boss_Brute";
inline constexpr const char* kBossGraphPath = "Bosses/Brute";
inline constexpr const char* kBossMissionId = "BossMission_Brute";

// The arena: a walled platform high above the city, loaded on top of it.
void RegisterBossArena();
// The World's shared player decision: the player's tracker writes into it, the boss graphs read it.
std::shared_ptr<SelectPlayerTransformDecision> PlayerDecision();
// The one boss mission of the city: its start point across the street west of the start corner.
std::shared_ptr<MissionConfigBase> BruteMission();
// The game scene's step: the mission manager, its screens, the quest hub's link and the player's tracker.
void BuildBossMissions(const CityLayout& city);

}  // namespace content
