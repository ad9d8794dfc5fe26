/*
 * Gives UI tests a builder for catalogue items and a fixture that starts them from cleared
 * process-wide state. SetUp brings up the world, resets the UI statics and then joins the
 * framework hooks; TearDown takes the world down and resets once more. The statics are shared by
 * the whole test process, so a UI static added later has to be cleared in ResetUiState as well.
 */
#pragma once
#include <memory>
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

// A catalogue item of kind T for the shop's tests.
template <class T = GameItem>
std::shared_ptr<T> MakeShopItem(int id, ItemsTypes type, int price, int maxAmount = 1, int stack = 1, bool gems = false) {
    auto item = std::make_shared<T>();
    item->ID = id;
    item->Type = type;
    item->ShopVariables.Name = "item" + std::to_string(id);
    item->ShopVariables.price = price;
    item->ShopVariables.MaxAmount = maxAmount;
    item->ShopVariables.PerStackAmount = stack;
    item->ShopVariables.gemPrice = gems;
    return item;
}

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
        // The reset comes after the world is gone, so statics written while objects are torn down
        // are cleared too.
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
    // Uses the live instance if there is one and otherwise hosts the component on a new object, so
    // a test can ask for counters without building them.
    static PlayerInfoManager& Counters() {
        if (PlayerInfoManager* info = PlayerInfoManager::Instance()) return *info;
        return *engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    }
    // The level must match exactly, the text only in part, and an entry logged earlier in the same
    // test counts as well.
    static bool Logged(engine::LogLevel level, const std::string& part) {
        for (auto& e : engine::Log::Entries())
            if (e.level == level && e.text.find(part) != std::string::npos) return true;
        return false;
    }
};
