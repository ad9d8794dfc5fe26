#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameEventManager;

namespace content {

inline constexpr const char* kQuestHud = "QuestHud";                // the canvas of the quest widgets
inline constexpr const char* kQuestLines = "QuestLines";            // the canvas of the quest's lines
inline constexpr const char* kQuestTaskLine = "QuestLines/TaskLine";  // the marked quest's status
inline constexpr const char* kQuestCountdown = "QuestLines/Countdown";  // the timed quest's "mm:ss"
inline constexpr const char* kQuestStaticMark = "QuestHud/Marks/StaticMark";
inline constexpr const char* kDirectionArrow = "DirectionArrow";

// The marked quest's status line ("title: task") at the top of the HUD; hidden without one.
class QuestTaskLine : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Label;
    void LateUpdate() override;
};

// The running timed quest's countdown ("mm:ss") under the status line; hidden while none runs.
class QuestCountdownLine : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Label;
    void LateUpdate() override;
};

// Shows the direction arrow again once the marked quest has a target (the arrow hides itself).
class DirectionArrowHolder : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Arrow;
    void Update() override;
};

// The quest widgets under the UI root: the task line and the countdown, the screen marks (the static quest-target
// mark and the searches' marks) joined to the quest services, and the 3D direction arrow.
void BuildQuestHud(engine::GameObject& uiRoot);
// Trigger templates that show where they are: a coloured column at quest starts and points.
void UseVisibleQuestTriggers(GameEventManager& hub);

}  // namespace content
