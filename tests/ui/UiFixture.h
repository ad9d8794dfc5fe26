#pragma once
#include <string>

#include "content/FrameworkHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/GameplayUtils.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "ui/StuffManager.h"
#include "ui/AdsUtility.h"

// A fresh World, an empty in-memory store and the UI's process-wide state back at its start.
class UiTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetUiState();
        content::JoinFrameworkHooks();
    }
    void TearDown() override {
        WorldTest::TearDown();
        ResetUiState();
    }
    static void ResetUiState() {
        testing_support::ResetProcessState();
        GameplayUtils::Reset();
        ItemsManager::DestroyInstance();
        SalesManager::Clear();
        // No daily draw: the shop's own tests set the sales they price.
        SalesManager::SalesCount = 0;
        ShopManager::BoughtItemsCoins.clear();
        ShopManager::BoughtItemsGems.clear();
        ShopManager::shopOpen = false;
        ShopManager::biLoaded = false;
        PlayerStoreProfile::CurrentLoadout = Game::Shop::Loadout();
        PlayerAbilityManager::Clear();
    }
    static PlayerInfoManager& Counters() {
        if (PlayerInfoManager* info = PlayerInfoManager::Instance()) return *info;
        return *engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    }
    static bool Logged(engine::LogLevel level, const std::string& part) {
        for (auto& e : engine::Log::Entries())
            if (e.level == level && e.text.find(part) != std::string::npos) return true;
        return false;
    }
};
