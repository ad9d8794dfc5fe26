/*
 * Implements the non-template part of the save layer: reading stored text, reporting values that
 * had to be replaced, checking array counts, resetting the saved game and the few named settings.
 * The templates in the header call ReadObject and the report functions, and the settings accessors
 * here call those templates in turn. All state lives in the preference store, so a read that falls
 * back to a default also writes to it.
 */
#include "framework/BaseProfile.h"

#include <cmath>

#include "framework/GameHooks.h"
#include "framework/SystemSettingsList.h"

namespace {

// One constant serves the getter, the setter and the reset list, so the reset deletes the same key
// the accessors use.
constexpr const char* kSkipTraining = "SkipTraining";

}  // namespace

engine::SerialValue BaseProfile::ReadObject(std::string_view name) {
    // Read in place: nothing changes the store while its text is parsed.
    const std::string* text = engine::PlayerPrefs::FindString(Key(name));
    return ZelvanSerializier::JSONDeserialize(text ? std::string_view(*text) : std::string_view());
}

// Must run before the default is stored, because it logs the text that is about to be overwritten.
void BaseProfile::ReportReplaced(std::string_view name, const char* reason) {
    std::string key = Key(name);
    // An absent value is the normal first read; only a stored one that cannot be used is news.
    if (!engine::PlayerPrefs::HasKey(key)) return;
    // The key exists but may hold an entry that is not text; the fallback wording then appears in
    // the log.
    std::string text = engine::PlayerPrefs::GetString(key, "<not a text entry>");
    engine::Log::Error("BaseProfile: the value with key = " + key + " could not be read (" + reason +
                       "); its default was stored in place of: " + text);
}

void BaseProfile::ReportReplacedIfNotNull(std::string_view name) {
    // A stored null is a legitimate value and is replaced without a log entry. The comparison is
    // with the exact text.
    if (engine::PlayerPrefs::GetString(Key(name)) != "null") ReportReplaced(name, "it names no known type");
}

void BaseProfile::ClearValue(std::string_view name) { engine::PlayerPrefs::DeleteKey(Key(name)); }

bool BaseProfile::HasKey(std::string_view name) { return engine::PlayerPrefs::HasKey(Key(name)); }

int32_t BaseProfile::StoredCount(std::string_view name) {
    const std::string lengthName = LengthName(name);
    // Even this read can write: an absent count is stored as 0 and saved.
    int32_t count = ResolveValue<int32_t>(lengthName, 0);
    if (count == 0) return 0;
    // Kept apart from 0 so that ResolveArray gives an empty array here and none for a count of 0.
    if (count < 0) return -1;
    if (count > kMaxArrayLength) {
        ReportReplaced(lengthName, ("the count " + std::to_string(count) + " is outside 0.." + std::to_string(kMaxArrayLength)).c_str());
    } else if (!HasKey(ElementName(name, count - 1))) {
        // Only the last element is probed. For an array named Cars with a count of 3, CarsLength
        // holds 3 and Cars2 must exist; a gap at Cars0 or Cars1 is not noticed here.
        ReportReplaced(lengthName, ("the count " + std::to_string(count) + " is beyond the elements stored").c_str());
    } else {
        return count;
    }
    // Storing 0 after the report means the bad count is logged once and not at each later read.
    // The elements themselves stay in the store.
    StoreValue<int32_t>(0, lengthName);
    return 0;
}

void BaseProfile::RefuseLongArray(std::string_view name, size_t length) {
    // Both callers return through here before writing anything. Appending to a full array of 65535
    // reports the length it would have had, 65536.
    engine::Log::Error("BaseProfile: the array " + Key(name) + " of " + std::to_string(length) + " elements is not stored (at most " +
                       std::to_string(kMaxArrayLength) + "); the stored one stays");
}

void BaseProfile::ClearProfile() { engine::PlayerPrefs::DeleteAll(); }

const std::vector<std::string>& BaseProfile::ResetValueNames() {
    // Names are listed without the prefix, which ClearValue adds: Health deletes v1_3_Health. A
    // value saved under a name missing here survives unless one of the reset steps clears it.
    static const std::vector<std::string> names = {
        // The player's stat upgrades.
        "none", "Health", "HealthRegeneration", "Stamina", "StaminaRegeneration", "DrivingMaxSpeed", "CarAcceleration",
        "MeleeWeaponDamage", "MeleeWeaponAttackSpeed", "ScatterBullets", "SpecialWeaponDamage", "SpecialWeaponStaminaCost",
        "SuperFlySpeedMult", "SuperFlySprintStaminaCost", "ExplosionDamageMult", "ExplosionForceMult", "BulletsDefence",
        "EnergyDefence", "ExplosionsDefence", "SpecialStat1", "SpecialStat2", "SpecialStat3",
        // Weapon names.
        "SuperKick", "Ability", "Any", "None", "Fists", "Baton", "Bat", "SmallKnife", "Crowbar", "GolfClub", "Knife", "Axe",
        "Glock", "Magnum", "DesertEagle", "Ak74", "M4A1", "PKM", "Shotgun", "ShortShotgun", "SPAS", "Uzi", "Launcher",
        "Blaster", "Lasergun", "Railgun", "FLASH", "RPG", "Minigun", "PlasmaBlades",
        // Quest status.
        "QwestStatus", "QwestArrow",
        kSkipTraining,
    };
    return names;
}

void BaseProfile::ClearBaseProfileWithoutSystemSettings() {
    // The keys go first, so the reset steps that follow already find these values gone.
    for (const std::string& name : ResetValueNames()) ClearValue(name);
    GameHooks::RunReset();
    // The owners' clears save only when they stored something; a reset must reach the file
    // even when none did.
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
}

namespace {
// A volume that is not a number would reach every audio source each frame: the default replaces it.
template <class T>
T FiniteVolume(T stored, std::string_view name, void (*report)(std::string_view, const char*), void (*store)(const T&, std::string_view)) {
    // Catches NaN and both infinities; a finite value outside 0 to 1 passes unchanged. The report
    // comes before the store, which overwrites the text being logged.
    if (std::isfinite(stored)) return stored;
    report(name, "it is not a finite number");
    store(T(1), name);
    return T(1);
}
}  // namespace

float BaseProfile::SoundVolume() {
    // The enumerator's name is the key, so renaming it would leave the saved volume behind under
    // the old name.
    const std::string name = engine::EnumName(SystemSettingsList::SoundVolume);
    // ReportReplaced is private to the class, so this member passes its address to the free
    // function, which could not name it.
    return static_cast<float>(FiniteVolume(ResolveValue<double>(name, 1.0), name, &ReportReplaced, &StoreValue<double>));
}

void BaseProfile::SetSoundVolume(float value) {
    // Widened to double to match the type SoundVolume resolves; the music volume is a float on
    // both sides.
    StoreValue<double>(value, engine::EnumName(SystemSettingsList::SoundVolume));
}

float BaseProfile::MusicVolume() {
    const std::string name = engine::EnumName(SystemSettingsList::MusicVolume);
    return FiniteVolume(ResolveValue<float>(name, 1.0f), name, &ReportReplaced, &StoreValue<float>);
}

void BaseProfile::SetMusicVolume(float value) { StoreValue<float>(value, engine::EnumName(SystemSettingsList::MusicVolume)); }

// The first read stores false, so afterwards HasKey is true for this name even if the setter never
// ran.
bool BaseProfile::SkipTraining() { return ResolveValue<bool>(kSkipTraining, false); }

void BaseProfile::SetSkipTraining(bool value) { StoreValue<bool>(value, kSkipTraining); }
