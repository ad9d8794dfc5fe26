#pragma once
#include <cstdint>
#include <functional>

#include "content/FrameworkHooks.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/WorldFixture.h"

// A fresh World and an empty in-memory preference store per test, with helpers to read and
// seed the stored counters.
class PlayerInfoFixture : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::PlayerPrefs::UseInMemory();
        content::JoinFrameworkHooks();
    }
    void TearDown() override {
        WorldTest::TearDown();
        content::RegisterScenes();  // the scene builders are process-wide: leave them as found
    }

    static PlayerInfoManager& CreateManager(const char* name = "PlayerInfo") {
        return *engine::GameObject::Create(name)->AddComponent<PlayerInfoManager>();
    }
    static void Seed(PlayerInfoType type, int32_t value) {
        BaseProfile::StoreValue<int32_t>(value, PlayerInfoManager::SavedName(type));
    }
    static bool IsStored(PlayerInfoType type) { return BaseProfile::HasKey(PlayerInfoManager::SavedName(type)); }
    static int32_t Stored(PlayerInfoType type) {
        return BaseProfile::GetValue<int32_t>(PlayerInfoManager::SavedName(type));
    }
    // Registers a scene whose builder runs `build` (nothing when empty).
    static void RegisterScene(const char* name, int index, std::function<void()> build = {}) {
        engine::SceneManager::Register(name, index, [build](engine::Scene) {
            if (build) build();
        });
    }
    void Load(const char* name) { world().Scenes().LoadScene(name); }
};
