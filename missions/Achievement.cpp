/*
 * Moves an achievement's progress to and from the profile and closes it once reached. The name is
 * the storage key, so renaming an achievement leaves its old progress behind. Completion sets and
 * stores the done flag before paying, so code run by the reward already sees it finished.
 */
#include "missions/Achievement.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "missions/CompletionPanels.h"
#include "missions/GameEventManager.h"

void Achievement::SaveAchiev() { BaseProfile::StoreValue(achiveParams, achievementName); }

void Achievement::LoadAchiev() { LoadParams(); }

bool Achievement::LoadParams() {
    try {
        achiveParams = BaseProfile::ResolveValue<SaveLoadAchievmentStruct>(achievementName, achiveParams);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("Achievement '" + achievementName + "': its progress could not be read (" + e.what() + "); it starts again");
        Init();
        SaveAchiev();
        return false;
    }
}

void Achievement::AchievComplite() {
    achiveParams.isDone = true;
    if (GameEventManager::IsInitialized()) {
        auto& active = GameEventManager::Instance().activeAchievements;
        // Matches by address, so another achievement with the same name stays listed.
        active.erase(std::remove_if(active.begin(), active.end(), [this](const engine::Ref<Achievement>& a) { return a.Get() == this; }),
                     active.end());
    }
    SaveAchiev();
    Rewards.GiveReward();
    // The panel is optional: with none current, the achievement still completes and pays.
    if (AchievmentCompleteViewController* panel = AchievmentCompleteViewController::Current())
        panel->Show(achievementPicture, achievementName, Rewards);
}
