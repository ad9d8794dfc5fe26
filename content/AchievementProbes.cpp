/*
 * Registers four named probes that read the completion pop-ups and the achievement list as values.
 * Each looks its object up when asked, so registration can come before any panel or manager
 * exists.
 */
#include <string>

#include "content/Achievements.h"
#include "missions/CompletionPanels.h"
#include "missions/GameEventManager.h"

namespace content {

using engine::play::Value;

void AddAchievementProbes(engine::play::ProbeRegistry& r) {
    r.Add("achievement.panel", "the name the achievement pop-up shows (\"none\" while it is closed)", [] {
        // A missing panel reads the same as a closed one.
        AchievmentCompleteViewController* panel = AchievmentCompleteViewController::Current();
        return Value(panel && panel->Shown() ? panel->Name() : std::string("none"));
    });
    r.Add("achievement.rows", "the reward rows of the achievement pop-up, joined by \" | \" (\"none\" while closed)", [] {
        AchievmentCompleteViewController* panel = AchievmentCompleteViewController::Current();
        return Value(panel && panel->Shown() ? panel->RowsText() : std::string("none"));
    });
    r.Add("quest.panel", "the rows of the quest pop-up, joined by \" | \" (\"none\" while it is closed)", [] {
        QwestCompleteViewController* panel = QwestCompleteViewController::Current();
        return Value(panel && panel->Shown() ? panel->RowsText() : std::string("none"));
    });
    r.Add("achievements.done", "how many of the game's achievements are done", [] {
        int done = 0;
        // The count stays 0 until the manager is initialised. A null entry adds 0 and a done one
        // adds 1, so one null, one done and one open entry give 1.
        if (GameEventManager::IsInitialized())
            for (const auto& a : GameEventManager::Instance().allAchievements) done += a && a->achiveParams.isDone;
        return Value(static_cast<double>(done));
    });
}

}  // namespace content
