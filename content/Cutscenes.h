#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class CutsceneManager;

namespace content {
struct CityLayout;
}

namespace content {

inline constexpr const char* kBlackScreen = "BlackScreen";  // covers a property teleport

// The cutscene panel over the game's controls: a full-screen image the fades colour and two
// black bars; and the black screen that covers a property teleport. Needs the control panels
// (BuildVehicleHud) under `uiRoot`.
void BuildCutscenePanel(engine::GameObject& uiRoot);

// A cutscene under `parent`: frames of a camera shot from `shotFrom` towards `lookAt` held for
// `seconds`; the first frame also fades the panel from `fadeFrom` to clear.
struct Shot {
    engine::Vector3 from, lookAt;
    float seconds = 1;
};
CutsceneManager* BuildShots(engine::GameObject& parent, const char* name, const std::vector<Shot>& shots, engine::Color fadeFrom);

// The short cutscene the first quest of the quest document opens with: the crossing where the
// contact waits, then the player. Played each time that quest starts, once the player stands
// at its start point.
void BuildQuestCutscenes(const CityLayout& city);

}  // namespace content
