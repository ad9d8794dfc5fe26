#include "framework/Preferences.h"

#include <memory>

#include "engine/core/ProcessState.h"
#include "engine/persist/PlayerPrefs.h"

namespace {

constexpr const char* kTotalBucks = "totalbucks";

std::unique_ptr<Preferences>& Current() {
    static std::unique_ptr<Preferences> instance;
    return instance;
}

}  // namespace

// In save order. "totalbucks" is the one float: it has no int field.
struct Preferences::IntKey {
    const char* key;
    int Preferences::*field;
    int defaultValue;
};

const Preferences::IntKey Preferences::kIntKeys[] = {
    {"CharacterModelIndex", &Preferences::_characterModelIndex, 0},
    {"level", &Preferences::_level, 1},
    {"rateUs", &Preferences::_rateUs, 1},
    {"levelUnlock", &Preferences::_levelUnlock, 1},
    {"Playerno", &Preferences::_plyerno, 1},
    {"headGard", &Preferences::_headGard, 0},
    {"lowerGard", &Preferences::_lowerGard, 0},
    {"shieldvalue", &Preferences::_shieldValue, 0},
    {"timebucks", &Preferences::_timeBucks, 0},
    {"healthbucks", &Preferences::_healthBucks, 0},
    {kTotalBucks, nullptr, 0},
    {"autoHeadShoot", &Preferences::_autoHeadShoot, 0},
    {"autoAim", &Preferences::_autoAim, 0},
    {"autoReload", &Preferences::_autoReload, 0},
    {"revivePotion", &Preferences::_revivePotion, 0},
    {"life", &Preferences::_life, 0},
    {"characterTerrinUnlocked", &Preferences::_characterTerrinUnlocked, 0},
    {"characterValdrekUnlocked", &Preferences::_characterValdrekUnlocked, 0},
};

Preferences* Preferences::LocateInstance() {
    auto& instance = Current();
    instance.reset(new Preferences());
    instance->RegisterInstance();
    instance->Load();
    return instance.get();
}

void Preferences::DestroyInstance() { Current().reset(); }
namespace {
[[maybe_unused]] const bool kResetsPreferences = engine::ProcessState::OnReset([] { Preferences::DestroyInstance(); });
}  // namespace

std::vector<std::string> Preferences::Keys() {
    std::vector<std::string> keys;
    for (const IntKey& k : kIntKeys) keys.push_back(k.key);
    return keys;
}

void Preferences::Load() {
    for (const IntKey& k : kIntKeys) {
        if (k.field) this->*k.field = engine::PlayerPrefs::GetInt(k.key, k.defaultValue);
        else _totalBucks = engine::PlayerPrefs::GetFloat(k.key, 0);
    }
}

void Preferences::Save() {
    for (const IntKey& k : kIntKeys) {
        if (k.field) engine::PlayerPrefs::SetInt(k.key, this->*k.field);
        else engine::PlayerPrefs::SetFloat(k.key, _totalBucks);
    }
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
}

void Preferences::Reset() {
    engine::PlayerPrefs::DeleteAll();
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    Load();
}

void Preferences::ResetSettings() {
    for (const IntKey& k : kIntKeys) engine::PlayerPrefs::DeleteKey(k.key);
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    Load();
}

// Only the changed key is written: rewriting every key from the fields would bring back keys
// that other code deleted since the fields were loaded.
void Preferences::SetInt(int Preferences::*field, const char* key, int value) {
    this->*field = value;
    engine::PlayerPrefs::SetInt(key, value);
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
}

void Preferences::SetCharacterModelIndex(int v) { SetInt(&Preferences::_characterModelIndex, "CharacterModelIndex", v); }
void Preferences::SetLevel(int v) { SetInt(&Preferences::_level, "level", v); }
void Preferences::SetRateUs(int v) { SetInt(&Preferences::_rateUs, "rateUs", v); }
void Preferences::SetLevelUnlock(int v) { SetInt(&Preferences::_levelUnlock, "levelUnlock", v); }
void Preferences::SetCurrentPlayer(int v) { SetInt(&Preferences::_plyerno, "Playerno", v); }
void Preferences::SetHeadGard(int v) { SetInt(&Preferences::_headGard, "headGard", v); }
void Preferences::SetLowerGard(int v) { SetInt(&Preferences::_lowerGard, "lowerGard", v); }
void Preferences::SetShieldValue(int v) { SetInt(&Preferences::_shieldValue, "shieldvalue", v); }
void Preferences::SetTimeBucks(int v) { SetInt(&Preferences::_timeBucks, "timebucks", v); }
void Preferences::SetHealthBucks(int v) { SetInt(&Preferences::_healthBucks, "healthbucks", v); }
void Preferences::SetAutoHeadShoot(int v) { SetInt(&Preferences::_autoHeadShoot, "autoHeadShoot", v); }
void Preferences::SetAutoAim(int v) { SetInt(&Preferences::_autoAim, "autoAim", v); }
void Preferences::SetAutoReload(int v) { SetInt(&Preferences::_autoReload, "autoReload", v); }
void Preferences::SetRevivePotion(int v) { SetInt(&Preferences::_revivePotion, "revivePotion", v); }
void Preferences::SetLife(int v) { SetInt(&Preferences::_life, "life", v); }
void Preferences::SetCharacterTerrinUnlocked(int v) { SetInt(&Preferences::_characterTerrinUnlocked, "characterTerrinUnlocked", v); }
void Preferences::SetCharacterValdrekUnlocked(int v) { SetInt(&Preferences::_characterValdrekUnlocked, "characterValdrekUnlocked", v); }

void Preferences::SetTotalBucks(float value) {
    _totalBucks = value;
    engine::PlayerPrefs::SetFloat(kTotalBucks, value);
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
}

int Preferences::IsZombieMode() { return engine::PlayerPrefs::GetInt("IsZombieMode", 0); }
void Preferences::SetIsZombieMode(int value) { engine::PlayerPrefs::SetInt("IsZombieMode", value); }
int Preferences::IsDinosaurMode() { return engine::PlayerPrefs::GetInt("IsDinosaurMode", 0); }
void Preferences::SetIsDinosaurMode(int value) { engine::PlayerPrefs::SetInt("IsDinosaurMode", value); }
