/*
 * Checks when the settings objects read, write, save and wipe keys of the shared preference store.
 * Instance() loads the stored values when it creates the object, so a test puts its keys in place
 * before the first call; later changes to the store do not reach the object until Load. One table
 * of keys, getters, setters and defaults drives the checks of the integer settings, while the
 * float total is checked by hand. The later tests cover code that clears the store or fills it on
 * a first run, then the coin count and the stored booleans.
 */
#include "framework/Preferences.h"

#include "ProfileFixture.h"
#include "framework/ClearPrefsButton.h"
#include "framework/GameCurrency.h"
#include "framework/PlayerPrefsX.h"
#include "framework/playerpref.h"
#include "ui/LockInApps.h"

using engine::PlayerPrefs;

namespace {

class PreferencesTest : public ProfileTest {};

// One integer setting with its accessors as member function pointers, so a single loop can run the
// same check on all rows; the key also labels a failure.
struct IntSetting {
    const char* key;
    int (Preferences::*get)() const;
    void (Preferences::*set)(int);
    int defaultValue;
};

// Holds 17 rows; with the float "totalbucks" that makes the 18 keys expected from
// Preferences::Keys(). A new integer setting needs a row here and a higher count there.
const IntSetting kIntSettings[] = {
    {"CharacterModelIndex", &Preferences::CharacterModelIndex, &Preferences::SetCharacterModelIndex, 0},
    {"level", &Preferences::Level, &Preferences::SetLevel, 1},
    {"rateUs", &Preferences::RateUs, &Preferences::SetRateUs, 1},
    {"levelUnlock", &Preferences::LevelUnlock, &Preferences::SetLevelUnlock, 1},
    {"Playerno", &Preferences::CurrentPlayer, &Preferences::SetCurrentPlayer, 1},
    {"headGard", &Preferences::HeadGard, &Preferences::SetHeadGard, 0},
    {"lowerGard", &Preferences::LowerGard, &Preferences::SetLowerGard, 0},
    {"shieldvalue", &Preferences::ShieldValue, &Preferences::SetShieldValue, 0},
    {"timebucks", &Preferences::TimeBucks, &Preferences::SetTimeBucks, 0},
    {"healthbucks", &Preferences::HealthBucks, &Preferences::SetHealthBucks, 0},
    {"autoHeadShoot", &Preferences::AutoHeadShoot, &Preferences::SetAutoHeadShoot, 0},
    {"autoAim", &Preferences::AutoAim, &Preferences::SetAutoAim, 0},
    {"autoReload", &Preferences::AutoReload, &Preferences::SetAutoReload, 0},
    {"revivePotion", &Preferences::RevivePotion, &Preferences::SetRevivePotion, 0},
    {"life", &Preferences::Life, &Preferences::SetLife, 0},
    {"characterTerrinUnlocked", &Preferences::CharacterTerrinUnlocked, &Preferences::SetCharacterTerrinUnlocked, 0},
    {"characterValdrekUnlocked", &Preferences::CharacterValdrekUnlocked, &Preferences::SetCharacterValdrekUnlocked, 0},
};

}  // namespace

TEST_F(PreferencesTest, FreshStoreGivesTheDefaultsAndWritesNothing) {
    Preferences& prefs = Preferences::Instance();
    // The parentheses around prefs.*s.get are required, because a call binds tighter than the .*
    // operator.
    for (const IntSetting& s : kIntSettings) EXPECT_EQ((prefs.*s.get)(), s.defaultValue) << s.key;
    EXPECT_EQ(prefs.TotalBucks(), 0.0f);
    // Reading a default must not create its key, or a later HasKey could not tell a stored value
    // from a missing one.
    EXPECT_TRUE(Store().Keys().empty());
    EXPECT_EQ(Saves(), 0);
}

TEST_F(PreferencesTest, InstanceLoadsTheStoredKeys) {
    // 40 differs from all the defaults in the table, so a field that was not loaded would show.
    for (const IntSetting& s : kIntSettings) PlayerPrefs::SetInt(s.key, 40);
    PlayerPrefs::SetFloat("totalbucks", 2.5f);
    Preferences& prefs = Preferences::Instance();
    for (const IntSetting& s : kIntSettings) EXPECT_EQ((prefs.*s.get)(), 40) << s.key;
    EXPECT_EQ(prefs.TotalBucks(), 2.5f);
}

TEST_F(PreferencesTest, EachSetterWritesItsOwnKeyAndSaves) {
    Preferences& prefs = Preferences::Instance();
    for (const IntSetting& s : kIntSettings) {
        SCOPED_TRACE(s.key);
        // Emptying the store before each setter leaves exactly the keys that setter writes. The
        // loaded object keeps its fields, so a setter that wrote them all would show up as extra
        // keys.
        PlayerPrefs::DeleteAll();
        int saves = Saves();
        (prefs.*s.set)(7);
        EXPECT_EQ((prefs.*s.get)(), 7);
        EXPECT_EQ(Store().Keys(), std::vector<std::string>{s.key});
        EXPECT_EQ(PlayerPrefs::GetInt(s.key), 7);
        EXPECT_EQ(Saves(), saves + 1);
    }
    prefs.SetTotalBucks(1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("totalbucks"), 1.5f);
}

TEST_F(PreferencesTest, SetterDoesNotBringBackKeysDeletedSinceTheLoad) {
    PlayerPrefs::SetInt("level", 5);
    PlayerPrefs::SetInt("rateUs", 0);
    Preferences& prefs = Preferences::Instance();
    // The object still holds 5 for "level" and 0 for "rateUs". A setter that saved all its fields
    // would bring back the deleted key and overwrite the 3.
    PlayerPrefs::DeleteKey("level");  // another subsystem drops it
    PlayerPrefs::SetInt("rateUs", 3);  // and changes this one behind the object's back
    prefs.SetAutoAim(2);
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(PlayerPrefs::GetInt("rateUs"), 3);
}

TEST_F(PreferencesTest, SaveWritesEveryMirroredKey) {
    Preferences& prefs = Preferences::Instance();
    // Unlike a setter, Save writes the fields that were never stored or changed too, so their
    // defaults become real keys.
    prefs.Save();
    std::vector<std::string> keys = Store().Keys();
    std::vector<std::string> expected = Preferences::Keys();
    // Store().Keys() comes back in sorted order, so the expected names are sorted to match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(expected.size(), 18u);
    EXPECT_EQ(PlayerPrefs::GetInt("Playerno"), 1);
    EXPECT_EQ(Store().TypeOf("totalbucks"), engine::PreferenceStore::ValueType::Float);
}

// These flags are static and need no Preferences object. The value is in the store at once, but it
// stays an unsaved change until something else saves.
TEST_F(PreferencesTest, ModeFlagsGoStraightToTheStoreWithoutSaving) {
    EXPECT_EQ(Preferences::IsZombieMode(), 0);
    int saves = Saves();
    Preferences::SetIsZombieMode(1);
    Preferences::SetIsDinosaurMode(0);
    EXPECT_EQ(Preferences::IsZombieMode(), 1);
    EXPECT_EQ(Preferences::IsDinosaurMode(), 0);
    EXPECT_EQ(Saves(), saves);
    EXPECT_TRUE(Store().HasUnsavedChanges());
}

TEST_F(PreferencesTest, ResetWipesTheWholeStoreWhileResetSettingsKeepsOtherKeys) {
    PlayerPrefs::SetInt("level", 9);
    // Neither this key nor the next is mirrored by Preferences, so they tell the narrow reset from
    // the full one.
    PlayerPrefs::SetInt("StartCount", 3);
    PlayerPrefs::SetString("v1_3_Money", "x");
    Preferences& prefs = Preferences::Instance();
    prefs.ResetSettings();
    EXPECT_EQ(prefs.Level(), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(PlayerPrefs::GetInt("StartCount"), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("v1_3_Money"));
    // The reset saves by itself; the caller does not have to.
    EXPECT_FALSE(Store().HasUnsavedChanges());

    PlayerPrefs::SetInt("level", 9);
    // Brings 9 into the object, so that the level of 1 after Reset is a real change and not left
    // from the first half.
    prefs.Load();
    prefs.Reset();
    EXPECT_EQ(prefs.Level(), 1);
    EXPECT_TRUE(Store().Keys().empty());
    EXPECT_FALSE(Store().HasUnsavedChanges());
}

TEST_F(PreferencesTest, ClearingTheStoreLeavesLoadedObjectsAsTheyWere) {
    PlayerPrefs::SetInt("level", 6);
    PlayerPrefs::SetInt("COINS_EARNED", 30);
    Preferences& prefs = Preferences::Instance();
    GameCurrency& coins = GameCurrency::Instance();
    ClearPrefsButton button;
    button.Click();
    EXPECT_TRUE(Store().Keys().empty());
    // Wiping the store does not touch objects already loaded. Calling Save on prefs now would
    // write its old values, such as level 6, back into the store.
    EXPECT_EQ(prefs.Level(), 6);
    EXPECT_EQ(coins.Currency(), 30);
    // Gives the second wipe something to remove; the store is already empty after the click.
    PlayerPrefs::SetInt("level", 2);
    playerpref tool;
    tool.Start();
    EXPECT_TRUE(Store().Keys().empty());
}

TEST_F(PreferencesTest, FirstRunSetsTheOptionsAndKeepsWhatStartUpAlreadyWrote) {
    // Written earlier in the same run by the start-up scene, and left over settings.
    PlayerPrefs::SetInt("StartCount", 1);
    PlayerPrefs::SetString("FirstStartDate", "2024-01-01");
    // A leftover setting: the first run puts it back to the default 1, while the two start-up
    // keys, which are not mirrored settings, survive.
    PlayerPrefs::SetInt("level", 8);
    LockInApps component;
    component.Awake();
    Preferences& prefs = Preferences::Instance();
    EXPECT_EQ(prefs.AutoHeadShoot(), 2);
    EXPECT_EQ(prefs.AutoAim(), 2);
    EXPECT_EQ(prefs.AutoReload(), 2);
    EXPECT_EQ(prefs.RevivePotion(), 1);
    EXPECT_EQ(prefs.Level(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("autoAim"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("isNotFirstTime"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("StartCount"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("FirstStartDate"), "2024-01-01");
    EXPECT_FALSE(Store().HasUnsavedChanges());

    // A later run leaves the player's choices alone.
    prefs.SetAutoAim(0);
    // A second pass that applied the defaults again would turn the player's 0 back into 2.
    LockInApps::ApplyFirstRunDefaults();
    EXPECT_EQ(prefs.AutoAim(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("autoAim"), 0);
}

TEST_F(PreferencesTest, GameCurrencyKeepsItsCountUnderCoinsEarned) {
    PlayerPrefs::SetInt("COINS_EARNED", 40);
    GameCurrency& coins = GameCurrency::Instance();
    EXPECT_EQ(coins.Currency(), 40);
    int saves = Saves();
    coins.SetCurrency(coins.Currency() + 100);
    EXPECT_EQ(PlayerPrefs::GetInt("COINS_EARNED"), 140);
    EXPECT_EQ(Saves(), saves + 1);
    // An unrelated key shows the reach of the next call: resetting the currency empties the whole
    // store, not just COINS_EARNED.
    PlayerPrefs::SetInt("other", 1);
    coins.Reset();
    EXPECT_EQ(coins.Currency(), 0);
    EXPECT_TRUE(Store().Keys().empty());
}

TEST_F(PreferencesTest, PlayerPrefsXStoresBoolsAsOneAndZero) {
    PlayerPrefsX::SetBool("on", true);
    PlayerPrefsX::SetBool("off", false);
    PlayerPrefs::SetInt("two", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("on"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("off"), 0);
    struct Case {
        const char* key;
        bool withoutDefault, withTrueDefault;
    };
    // A stored 2 reads as false even when the default is true: only 1 means true, and the default
    // counts only when the key is absent.
    const Case cases[] = {{"on", true, true}, {"off", false, false}, {"two", false, false}, {"absent", false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerPrefsX::GetBool(c.key), c.withoutDefault) << c.key;
        EXPECT_EQ(PlayerPrefsX::GetBool(c.key, true), c.withTrueDefault) << c.key;
    }
    // SetBool leaves saving to its caller.
    EXPECT_EQ(Saves(), 0);
}
