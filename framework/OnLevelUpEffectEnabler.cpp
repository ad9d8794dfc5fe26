/*
 * Hides the effect on waking, then subscribes to the level-up event so that a new level runs
 * Activate. OnDestroy hands back the id kept from Awake to end the subscription.
 */
#include "framework/OnLevelUpEffectEnabler.h"

#include "engine/core/Log.h"
#include "common/Services.h"
#include "framework/LevelManager.h"

void OnLevelUpEffectEnabler::Awake() {
    if (Effect) Effect->SetActive(false);
    if (LevelManager* levels = LevelManager::Instance())
        subscription_ = levels->OnLevelUpAction.Add(*this, [this] { Activate(); });
    else
        engine::Log::Error("OnLevelUpEffectEnabler: LevelManager is not initialized; the level-up effect stays off");
}

void OnLevelUpEffectEnabler::OnDestroy() {
    // Looked up again, since the manager may already be gone.
    if (LevelManager* levels = LevelManager::Instance()) levels->OnLevelUpAction.Remove(subscription_);
}

void OnLevelUpEffectEnabler::Activate() {
    if (const IPlayerPresence* presence = Services::Current().playerPresence.Get(); presence && presence->InVehicle()) return;
    if (Effect) Effect->SetActive(true);
}
