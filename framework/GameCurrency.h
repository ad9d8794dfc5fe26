#pragma once

// The menu's plain coin counter under the plain key "COINS_EARNED". One object per process,
// created on first use.
class GameCurrency {
public:
    static GameCurrency& Instance();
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
