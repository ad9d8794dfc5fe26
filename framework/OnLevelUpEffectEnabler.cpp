#include "framework/OnLevelUpEffectEnabler.h"

#include "engine/core/Log.h"
#include "framework/GameHooks.h"
#include "framework/LevelManager.h"

void OnLevelUpEffectEnabler::Awake() {
    if (Effect) Effect->SetActive(false);
    if (LevelManager* levels = LevelManager::Instance())
        subscription_ = levels->OnLevelUpAction.Add(*this, [this] { Activate(); });
    else
        engine::Log::Error("OnLevelUpEffectEnabler: LevelManager is not initialized; the level-up effect stays off");
}

void OnLevelUpEffectEnabler::OnDestroy() {
    if (LevelManager* levels = LevelManager::Instance()) levels->OnLevelUpAction.Remove(subscription_);
}

void OnLevelUpEffectEnabler::Activate() {
    if (GameHooks::PlayerInVehicle && GameHooks::PlayerInVehicle()) return;
    if (Effect) Effect->SetActive(true);
}
