/*
 * Checks what a profile reset deletes and what it keeps. A helper fills the store with keys from
 * many parts of the game, the reset runs, and the keys are then looked up by name. Further tests
 * run the reset against a real file and compare its list of names with the enumerations.
 * BaseProfile puts the prefix "v1_3_" before its keys, while keys written straight through
 * PlayerPrefs have none, so both kinds share one store.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "character/StatsList.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "framework/SystemSettingsList.h"
#include "tests/support/TempDir.h"
#include "common/WeaponEnumerations.h"

namespace {

class ProfileResetTest : public ProfileTest {
protected:
    // A saved game as the owners would have written it.
    static void WriteSavedGame() {
        // The key is the enumeration member's own name, here "QualityLevel", which is why the
        // checks below can use plain strings.
        BaseProfile::StoreValue<int32_t>(2, engine::EnumName(SystemSettingsList::QualityLevel));
        BaseProfile::StoreValue<float>(900, engine::EnumName(SystemSettingsList::FarClipPlane));
        BaseProfile::SetSoundVolume(0.5f);
        BaseProfile::SetMusicVolume(0.4f);
        BaseProfile::StoreValue(true, engine::EnumName(SystemSettingsList::PerformanceDetected));
        for (const char* stat : {"none", "Health", "SpecialStat3", "Glock", "PlasmaBlades", "QwestStatus", "QwestArrow"})
            BaseProfile::StoreValue<int32_t>(3, stat);
        BaseProfile::SetSkipTraining(true);
        // An array becomes one key per element and a count: BoughtItemsKeys0 = 11,
        // BoughtItemsKeys1 = 12 and BoughtItemsKeysLength = 2.
        BaseProfile::StoreArray<int32_t>({11, 12}, "BoughtItemsKeys");
        BaseProfile::StoreArray<int32_t>({1, 1}, "BoughtItemsValues");
        BaseProfile::StoreArray<int32_t>({13}, "GemsBoughtItemsKeys");
        BaseProfile::StoreValue(std::string("outfit"), "Loadout");
        BaseProfile::StoreArray<int32_t>({3, 4}, "PlayerRelationsFactions");
        BaseProfile::StoreArray<float>({-10, 10}, "PlayerRelationsValues");
        BaseProfile::StoreValue<int32_t>(500, "MoneyPlayerInfo");
        BaseProfile::StoreValue<int32_t>(2, "GemsPlayerInfo");
        BaseProfile::StoreValue<int32_t>(9, "LvLPlayerInfo");
        BaseProfile::StoreValue<int32_t>(40, "AllReceivedGemsPlayerInfo");
        BaseProfile::StoreValue<int32_t>(700, "TotalSpentMoneyPlayerInfo");
        BaseProfile::StoreValue<int32_t>(31, "MainVehicle");
        // The elements are key names themselves. The flags House1 and Garage2 must go together
        // with the array, so a reset that follows it has to read it before clearing it.
        BaseProfile::StoreArray<std::string>({"House1", "Garage2"}, "SavedPropertyArray");
        BaseProfile::StoreValue(true, "House1");
        BaseProfile::StoreValue(true, "Garage2");
        BaseProfile::StoreValue<int32_t>(5, "Achievement_Killer");
        BaseProfile::StoreValue<int32_t>(3, "LevelInfo_1_LevelInfo.StarsCount");
        // Written without the profile prefix, so it stands for keys that the reset does not own.
        engine::PlayerPrefs::SetInt("level", 4);
        // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(engine::PlayerPrefs::Save());
    }
};

}  // namespace

TEST_F(ProfileResetTest, ResetClearsTheSavedGameAndKeepsSettingsTotalsAndOtherKeys) {
    WriteSavedGame();
    BaseProfile::ClearBaseProfileWithoutSystemSettings();

    for (const char* gone : {"none", "Health", "SpecialStat3", "Glock", "PlasmaBlades", "QwestStatus", "QwestArrow",
                             "SkipTraining", "BoughtItemsKeys0", "GemsBoughtItemsKeys0", "Loadout", "PlayerRelationsFactions0",
                             "PlayerRelationsValues1", "MoneyPlayerInfo", "LvLPlayerInfo", "MainVehicle", "House1", "Garage2",
                             "SavedPropertyArray0"})
        EXPECT_FALSE(BaseProfile::HasKey(gone)) << gone;
    // BoughtItemsValues0 stays although the matching BoughtItemsKeys entries go; the reset does
    // not treat the two arrays alike.
    for (const char* kept : {"QualityLevel", "FarClipPlane", "SoundVolume", "MusicVolume", "PerformanceDetected",
                             "AllReceivedGemsPlayerInfo", "TotalSpentMoneyPlayerInfo", "Achievement_Killer",
                             "LevelInfo_1_LevelInfo.StarsCount", "BoughtItemsValues0"})
        EXPECT_TRUE(BaseProfile::HasKey(kept)) << kept;
    EXPECT_EQ(BaseProfile::SoundVolume(), 0.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 4);
    // Cleared arrays keep a count of 0; the gem balance becomes every gem ever received.
    for (const char* array : {"BoughtItemsKeys", "GemsBoughtItemsKeys", "PlayerRelationsFactions", "PlayerRelationsValues",
                              "SavedPropertyArray"})
        EXPECT_EQ(BaseProfile::GetValue<int32_t>(std::string(array) + "Length"), 0) << array;
    // The balance was 2 and the total received 40, so the reset hands back the gems already spent.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("GemsPlayerInfo"), 40);
}

TEST_F(ProfileResetTest, ResetReachesTheFileEvenWhenNoOwnerHadAnythingToStore) {
    testing_support::TempDir folder;
    const std::string path = folder.File("profile.sqlite");
    // Replaces the fixture's in-memory store, since only a file can show whether the reset was
    // saved.
    engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path));
    BaseProfile::StoreValue<int32_t>(3, "Health");
    BaseProfile::SetSkipTraining(true);
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    // A second store on the same file sees only what was written out. The test never calls Save,
    // so the reset has to.
    auto reopened = engine::PreferenceStore::OpenFile(path);
    EXPECT_FALSE(reopened->HasKey("v1_3_Health"));
    EXPECT_FALSE(reopened->HasKey("v1_3_SkipTraining"));
    reopened.reset();
    // The folder is destroyed when the test body ends, before TearDown closes the store, so the
    // file must be closed here.
    engine::PlayerPrefs::Close();
}

TEST_F(ProfileResetTest, ResetDeletesEveryStatWeaponAndQuestName) {
    // Every member of the stat and weapon enumerations, the two quest-status values and the
    // training flag: a member added to an enumeration and forgotten by the reset fails here.
    std::vector<std::string> expected;
    for (const auto& [name, stat] : engine::SerialEnum<StatsList>::Members) expected.emplace_back(name);
    for (const auto& [name, weapon] : engine::SerialEnum<WeaponNameList>::Members) expected.emplace_back(name);
    for (const char* name : {"QwestStatus", "QwestArrow", "SkipTraining"}) expected.emplace_back(name);

    std::vector<std::string> listed = BaseProfile::ResetValueNames();
    // Order does not matter, but the comparison is otherwise exact: a missing name, an extra one
    // or a duplicate makes it fail.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);

    // Storing a value under each name first makes its later absence proof of a deletion.
    for (const std::string& name : expected) BaseProfile::StoreValue<int32_t>(1, name);
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    for (const std::string& name : expected) EXPECT_FALSE(BaseProfile::HasKey(name)) << name;
}
