#pragma once
#include "engine/core/SceneInstance.h"

// The menu's plain coin counter under the plain key "COINS_EARNED". One object per process,
// created on first use.
class GameCurrency : public engine::SceneInstance<GameCurrency, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    // Never fails: LocateInstance makes the one object (the count loaded) on first use.
    static GameCurrency& Instance() { return *SceneInstance::Instance(); }
    static GameCurrency* LocateInstance();
    ~GameCurrency() { UnregisterInstance(); }
    static void DestroyInstance();

    int Currency() const { return _currency; }
    // Stores the new count and saves it.
    void SetCurrency(int value);

    void Load();
    void Save();
    // Deletes every key of the whole preference store, saves, and reloads (count 0).
    void Reset();

private:
    GameCurrency() = default;
    int _currency = 0;
};
