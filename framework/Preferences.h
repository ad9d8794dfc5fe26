#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneInstance.h"

// Settings and mode flags kept as plain int and float keys of the preference store (no prefix,
// no JSON). One object per process, created on first use with every key loaded; it reads the
// store again only in Reset and ResetSettings.
class Preferences : public engine::SceneInstance<Preferences, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    // Never fails: LocateInstance makes the one object (every key loaded) on first use.
    static Preferences& Instance() { return *SceneInstance::Instance(); }
    static Preferences* LocateInstance();
    ~Preferences() { UnregisterInstance(); }
    // Drops the object so the next Instance loads afresh (tests, and a store that was replaced).
    static void DestroyInstance();

    // Reads every mirrored key into its field, absent keys giving the defaults.
    void Load();
    // Writes every field to its key in a fixed order, then saves the store.
    void Save();
    // Deletes every key of the whole preference store, saves, and reloads the defaults.
    void Reset();
    // Deletes only the keys this object mirrors, saves, and reloads the defaults: what a first
    // run needs without wiping keys other subsystems already wrote.
    void ResetSettings();

    // Each setter changes its field and writes its own key, then saves the store.
    int CharacterModelIndex() const { return _characterModelIndex; }
    void SetCharacterModelIndex(int value);
    int Level() const { return _level; }
    void SetLevel(int value);
    int RateUs() const { return _rateUs; }
    void SetRateUs(int value);
    int LevelUnlock() const { return _levelUnlock; }
    void SetLevelUnlock(int value);
    int CurrentPlayer() const { return _plyerno; }
    void SetCurrentPlayer(int value);
    int HeadGard() const { return _headGard; }
    void SetHeadGard(int value);
    int LowerGard() const { return _lowerGard; }
    void SetLowerGard(int value);
    int ShieldValue() const { return _shieldValue; }
    void SetShieldValue(int value);
    int TimeBucks() const { return _timeBucks; }
    void SetTimeBucks(int value);
    int HealthBucks() const { return _healthBucks; }
    void SetHealthBucks(int value);
    float TotalBucks() const { return _totalBucks; }
    void SetTotalBucks(float value);
    int AutoHeadShoot() const { return _autoHeadShoot; }
    void SetAutoHeadShoot(int value);
    int AutoAim() const { return _autoAim; }
    void SetAutoAim(int value);
    int AutoReload() const { return _autoReload; }
    void SetAutoReload(int value);
    int RevivePotion() const { return _revivePotion; }
    void SetRevivePotion(int value);
    int Life() const { return _life; }
    void SetLife(int value);
    int CharacterTerrinUnlocked() const { return _characterTerrinUnlocked; }
    void SetCharacterTerrinUnlocked(int value);
    int CharacterValdrekUnlocked() const { return _characterValdrekUnlocked; }
    void SetCharacterValdrekUnlocked(int value);

    // The hostile-mode flags, read from and written to the store directly (1 = on); setting
    // does not save the store.
    static int IsZombieMode();
    static void SetIsZombieMode(int value);
    static int IsDinosaurMode();
    static void SetIsDinosaurMode(int value);

    // The mirrored keys in save order.
    static std::vector<std::string> Keys();

private:
    Preferences() = default;
    void SetInt(int Preferences::*field, const char* key, int value);

    struct IntKey;
    static const IntKey kIntKeys[];

    int _characterModelIndex = 0;
    int _level = 1;
    int _rateUs = 1;
    int _levelUnlock = 1;
    int _plyerno = 1;
    int _headGard = 0;
    int _lowerGard = 0;
    int _shieldValue = 0;
    int _timeBucks = 0;
    int _healthBucks = 0;
    float _totalBucks = 0;
    int _autoHeadShoot = 0;
    int _autoAim = 0;
    int _autoReload = 0;
    int _revivePotion = 0;
    int _life = 0;
    int _characterTerrinUnlocked = 0;
    int _characterValdrekUnlocked = 0;
};
