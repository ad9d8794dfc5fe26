#pragma once
#include <string>
#include <vector>

#include "content/CityLayout.h"
#include "engine/core/Scene.h"

namespace content {

// The quest document of the game scene (resources/Quests/Qwests.json).
inline constexpr const char* kQwestsPath = "Quests/Qwests";
// The timed quest the spontaneous trigger starts (a quest of the document above).
inline constexpr const char* kSpontaneousQuest = "StreetRun";

// One step of the game scene's construction. The steps run in the order of GameSceneSteps():
// that list is the one place where the creation order of the scene's managers is decided.
struct GameSceneStep {
    const char* name;
    const char* why;  // what a later step needs of it
    void (*build)(const CityLayout& city);
};
const std::vector<GameSceneStep>& GameSceneSteps();

// Managers that outlive the scene (counters, the main-thread queue, the service facade): made
// when none exists yet, so a second load of the scene does not duplicate them.
void EnsureKeptAliveManagers();

// The builder of the "Game" scene: the city from resources/City/DefaultCity.json (or the built-in
// default), then every step of GameSceneSteps().
void BuildGameScene(engine::Scene scene);

// The layout the game scene builds: loaded and generated once per process and path.
const CityLayout& DefaultCityLayout();

}  // namespace content
