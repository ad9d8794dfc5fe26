#pragma once
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/GameCurrency.h"
#include "framework/Preferences.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "framework/QualityManager.h"
#include "framework/SoundManager.h"

namespace testing_support {

// Puts the process-wide state a test may have touched back to a fresh start: an empty in-memory
// preference store, no per-process profile objects, no resource overrides, an empty log.
// (Scene-object managers need nothing: they go with their World.)
inline void ResetProcessState() {
    engine::Log::Clear();
    engine::Resources::ClearOverrides();
    Preferences::DestroyInstance();
    GameCurrency::DestroyInstance();
    SoundManager::DestroyInstance();
    engine::PlayerPrefs::UseInMemory();
    ShopManager::BoughtItemsCoins.clear();
    ShopManager::BoughtItemsGems.clear();
    ShopManager::biLoaded = false;
    PlayerStoreProfile::CurrentLoadout = {};
    QualityManager::m_ShaderLod = 900;  // the value a fresh process starts with
}

}  // namespace testing_support
