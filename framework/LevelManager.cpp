/*
 * Converts added experience into levels, with the counters kept in PlayerInfoManager and only the
 * current requirement cached here. AddExperience adds, compares with that requirement and, while
 * it is met, levels up, recomputes the requirement from the new level and feeds the surplus back
 * in.
 */
#include "framework/LevelManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "common/Services.h"
#include "framework/GameManager.h"
#include "framework/PlayerInfoManager.h"

namespace {

// The platform's float-to-int conversion: values it cannot hold become the smallest int32.
int32_t ToInt32(float value) {
    // 2147483648 is excluded because the largest int32 is one less and has no exact float; the
    // negative bound is itself a valid int32, so it passes.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

void LevelManager::Awake() {
    RegisterInstance();
    ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), ExpForFirstLevel);
}

void LevelManager::OnDestroy() { UnregisterInstance(); }

int32_t LevelManager::CalculateExpForLvl(int32_t lvl, int32_t exp) const {
    // With 1000 and 0.1, level 0 keeps 1000, level 1 gives 1100 and level 2 gives 1210. Each step
    // truncates before the next, so a closed power formula could differ.
    int32_t x = exp;
    for (int32_t i = 0; i < lvl; ++i) {
        float product = PercenOfExpForNextLevel * static_cast<float>(x);
        x = ToInt32(product + static_cast<float>(x));
    }
    return x;
}

void LevelManager::AddExperience(int32_t exp, bool useVIPmult) {
    PlayerInfoManager* counters = &PlayerInfoManager::Require();
    while (true) {
        counters->ChangeInfoValue(PlayerInfoType::Experience, exp, useVIPmult);
        const int32_t experience = counters->GetInfoValue(PlayerInfoType::Experience);
        if (experience < ExpForNextLevel) return;
        // Every experience value would pass such a requirement, so the loop would never end.
        if (ExpForNextLevel <= 0) {
            engine::Log::Error("LevelManager: the experience needed to leave level " +
                               std::to_string(counters->GetInfoValue(PlayerInfoType::LvL)) + " is " +
                               std::to_string(ExpForNextLevel) + "; check ExpForFirstLevel (" +
                               std::to_string(ExpForFirstLevel) + ") and PercenOfExpForNextLevel (" +
                               std::to_string(PercenOfExpForNextLevel) + "). No level-up.");
            return;
        }
        // From level 0 with no experience, 2300 without a bonus leaves 1300 over; level 1 needs
        // 1100, leaving 200, which is below the 1210 of level 2, so the loop stops there.
        const int32_t surplus = experience - ExpForNextLevel;
        LevelUp();
        ExpForNextLevel = CalculateExpForLvl(counters->GetInfoValue(PlayerInfoType::LvL), ExpForFirstLevel);
        counters->SetInfoValue(PlayerInfoType::Experience, 0);
        exp = surplus;
        // The surplus already contains the bonus, so applying it again would multiply the same
        // experience twice.
        useVIPmult = false;
    }
}

void LevelManager::LevelUp() {
    PlayerInfoManager* counters = &PlayerInfoManager::Require();
    counters->ChangeInfoValue(PlayerInfoType::UpgradePoints, 1, false);
    counters->ChangeInfoValue(PlayerInfoType::LvL, 1, false);
    const int32_t level = counters->GetInfoValue(PlayerInfoType::LvL);
    // The receiver (the quest hub) reports its own absence; the experience reset and the
    // listeners follow whatever it does.
    if (ILevelReports* reports = Services::Current().levelReports.Get()) reports->LevelReached(level);
    // Listeners see the new level and upgrade point, but within AddExperience the old requirement
    // and the experience before its reset.
    OnLevelUpAction.Raise();
    if (GameManager::ShowDebugs) engine::Log::Info("new lvl: " + std::to_string(level));
}
