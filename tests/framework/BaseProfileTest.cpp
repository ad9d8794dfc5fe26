/*
 * Checks how profile values are turned into text, stored under keys with the prefix v1_3_, and
 * read back. Most tests write through BaseProfile and then look at the raw text in the store, or
 * plant raw text and read it through BaseProfile, so both the format and the handling of bad data
 * are pinned down. The three readers differ on unusable data: ResolveValue writes and returns a
 * default, GetValue throws, and ResolveValueWitoutDefault gives an empty string or map but throws
 * for an int. Arrays are a count key plus one key per index.
 */
#include "framework/BaseProfile.h"

#include <cmath>
#include <functional>
#include <map>

#include "ProfileFixture.h"
#include "engine/persist/WallClock.h"
#include "framework/SystemSettingsList.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::Log;
using engine::LogLevel;

namespace {

// A sample record. The name given in Describe becomes its "$type" in the stored text and the field
// names become the JSON keys, so renaming either changes the format.
struct SavedSale {
    int32_t itemId = 0;
    float discount = 0;
    std::string title;
    static void Describe(engine::RecordBuilder<SavedSale>& r) {
        r.Name("Tests.SavedSale").Field("itemId", &SavedSale::itemId).Field("discount", &SavedSale::discount).Field("title", &SavedSale::title);
    }
    // Compares the float exactly, so the text written for 0.15 has to read back to the very same
    // float.
    bool operator==(const SavedSale&) const = default;
};

class BaseProfileTest : public ProfileTest {};

}  // namespace

TEST_F(BaseProfileTest, EachValueTypeIsStoredAsItsExactTextUnderThePrefixedKeyAndReadsBack) {
    // Pins local time to one hour ahead of UTC, so the stored date ends in +01:00 on every
    // machine. The setting is global and is undone at the end of the test.
    engine::WallClock::SetFixedOffsetMinutes(60);
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<bool()> readsBack;
        const char* text;
    };
    auto date = *DateTime::FromParts(2023, 7, 8, 9, 10, 11, 1200000, DateTimeKind::Local);
    SavedSale sale{42, 0.15f, "Weekend"};
    std::map<std::string, int32_t> slots{{"WeaponSlot0", 0}, {"WeaponSlot1", 17}};
    // Single values are wrapped in "$content" beside their type, while records and maps put their
    // own entries next to "$type". A float is written in its short form, 0.7 and not the longer
    // digits of its double value, and a whole double keeps its decimal point as 1.0.
    const Case cases[] = {
        {"Money", [] { BaseProfile::StoreValue<int32_t>(5, "Money"); }, [] { return BaseProfile::ResolveValue<int32_t>("Money", 0) == 5; },
         R"({"$content":5,"$type":"System.Int32"})"},
        {"Big", [] { BaseProfile::StoreValue<int64_t>(5000000000LL, "Big"); },
         [] { return BaseProfile::ResolveValue<int64_t>("Big", 0) == 5000000000LL; }, R"({"$content":5000000000,"$type":"System.Int64"})"},
        {"Flag", [] { BaseProfile::StoreValue(true, "Flag"); }, [] { return BaseProfile::ResolveValue("Flag", false); },
         R"({"$content":true,"$type":"System.Boolean"})"},
        {"Half", [] { BaseProfile::StoreValue(0.5f, "Half"); }, [] { return BaseProfile::ResolveValue("Half", 0.0f) == 0.5f; },
         R"({"$content":0.5,"$type":"System.Single"})"},
        {"Seven", [] { BaseProfile::StoreValue(0.7f, "Seven"); }, [] { return BaseProfile::ResolveValue("Seven", 0.0f) == 0.7f; },
         R"({"$content":0.7,"$type":"System.Single"})"},
        {"One", [] { BaseProfile::StoreValue(1.0, "One"); }, [] { return BaseProfile::ResolveValue("One", 0.0) == 1.0; },
         R"({"$content":1.0,"$type":"System.Double"})"},
        {"Text", [] { BaseProfile::StoreValue(std::string("abc"), "Text"); },
         [] { return BaseProfile::ResolveValue<std::string>("Text", "") == "abc"; }, R"({"$content":"abc","$type":"System.String"})"},
        {"When", [&] { BaseProfile::StoreValue(date, "When"); }, [&] { return BaseProfile::ResolveValue<DateTime>("When", {}) == date; },
         R"({"$content":"2023-07-08T09:10:11.1200000+01:00","$type":"System.DateTime"})"},
        {"Setting", [] { BaseProfile::StoreValue(SystemSettingsList::MusicVolume, "Setting"); },
         [] { return BaseProfile::ResolveValue("Setting", SystemSettingsList::QualityLevel) == SystemSettingsList::MusicVolume; },
         R"({"$content":"MusicVolume","$type":"SystemSettingsList"})"},
        {"Sale", [&] { BaseProfile::StoreValue(sale, "Sale"); }, [&] { return BaseProfile::ResolveValue<SavedSale>("Sale", {}) == sale; },
         R"({"itemId":42,"discount":0.15,"title":"Weekend","$type":"Tests.SavedSale"})"},
        {"Slots", [&] { BaseProfile::StoreValue(slots, "Slots"); },
         [&] { return BaseProfile::ResolveValue<std::map<std::string, int32_t>>("Slots", {}) == slots; },
         R"({"WeaponSlot0":0,"WeaponSlot1":17,"$type":"System.Collections.Generic.Dictionary<System.String,System.Int32>"})"},
        {"Nothing", [] { BaseProfile::StoreValue(std::optional<int32_t>(), "Nothing"); },
         // Nothing reads as the default, quietly: a stored null is not a broken value.
         [] {
             return BaseProfile::ResolveValue<int32_t>("Nothing", 7) == 7 &&
                    !engine::Log::Contains(engine::LogLevel::Error, "Nothing");
         },
         "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before each store, so the later check sees exactly one save per stored value.
        int saves = Saves();
        c.store();
        EXPECT_EQ(Text(std::string("v1_3_") + c.name), c.text);
        EXPECT_EQ(Saves(), saves + 1);
        EXPECT_TRUE(c.readsBack());
    }
    // Covers the whole loop: neither storing nor reading any of these values, the null included,
    // may leave a warning or an error.
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);
    engine::WallClock::SetFixedOffsetMinutes(std::nullopt);
}

TEST_F(BaseProfileTest, ResolveValueStoresTheDefaultWhenNothingUsableIsStored) {
    struct Case {
        const char* what;
        const char* stored;  // nullptr: absent
        bool logged;
    };
    const Case cases[] = {
        {"absent", nullptr, false},
        {"null", "null", false},
        {"malformed", R"({"$content":5,"$ty)", true},
        {"impossible conversion", R"({"$content":"abc","$type":"System.String"})", true},
        {"unknown type", R"({"$content":5,"$type":"Some.Unknown"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the key are both reset, because the previous case left its own error lines
        // and a stored default of 7 that would make "absent" untrue.
        Log::Clear();
        BaseProfile::ClearValue("Absent");
        // Written straight to the store, since BaseProfile itself would not produce the malformed
        // or unknown-type text.
        if (c.stored) Store().SetString("v1_3_Absent", c.stored);
        EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("Absent", 7), 7);
        // The default is written back even for the stored null, so the next read finds a normal
        // value.
        EXPECT_EQ(Text("v1_3_Absent"), R"({"$content":7,"$type":"System.Int32"})");
        // What was replaced stays readable in the log.
        EXPECT_EQ(Log::Contains(LogLevel::Error, "v1_3_Absent"), c.logged);
        if (c.logged) {
            // The raw text itself has to appear in the error, because the store no longer holds it
            // after the default is written.
            EXPECT_TRUE(Log::Contains(LogLevel::Error, c.stored));
        }
    }
}

// The requested type decides the conversion, whatever type was stored: the text "12" reads as the
// number 12, and the number 12 reads as the text "12".
TEST_F(BaseProfileTest, ReadersConvertBetweenConvertibleTypes) {
    BaseProfile::StoreValue(0.25, "D");
    BaseProfile::StoreValue<int32_t>(12, "I");
    BaseProfile::StoreValue(std::string("12"), "S");
    BaseProfile::StoreValue(true, "B");
    BaseProfile::StoreValue(SystemSettingsList::SoundVolume, "E");
    EXPECT_EQ(BaseProfile::ResolveValue<float>("D", 0), 0.25f);
    EXPECT_EQ(BaseProfile::GetValue<float>("D"), 0.25f);
    EXPECT_EQ(BaseProfile::ResolveValue<int64_t>("I", 0), 12);
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<double>("I"), 12.0);
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("S", 0), 12);
    EXPECT_EQ(BaseProfile::GetValue<std::string>("I"), "12");
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("B"), 1);
    // An enum is stored by name but converts both ways out: SoundVolume gives 2 as a number and
    // its name as text.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("E"), 2);
    EXPECT_EQ(BaseProfile::GetValue<std::string>("E"), "SoundVolume");
    EXPECT_EQ(BaseProfile::ResolveValue<std::optional<int32_t>>("I", std::nullopt), 12);
    // Converting does not rewrite what is stored.
    EXPECT_EQ(Text("v1_3_D"), R"({"$content":0.25,"$type":"System.Double"})");
}

TEST_F(BaseProfileTest, GetValueRaisesWhenNothingIsStored) {
    Store().SetString("v1_3_Null", "null");
    Store().SetString("v1_3_Broken", "{");
    // An absent key, a stored null and unparsable text all raise the same exception, for a number
    // and for a string alike.
    for (const char* name : {"Absent", "Null", "Broken"}) {
        EXPECT_THROW(BaseProfile::GetValue<int32_t>(name), BaseProfile::NullValueStoredExeption) << name;
        EXPECT_THROW(BaseProfile::GetValue<std::string>(name), BaseProfile::NullValueStoredExeption) << name;
    }
    EXPECT_FALSE(BaseProfile::HasKey("Absent"));  // GetValue writes nothing
    // An impossible conversion is the caller's to handle, not a missing value.
    BaseProfile::StoreValue(std::string("abc"), "Word");
    EXPECT_THROW(BaseProfile::GetValue<int32_t>("Word"), engine::SerialCastError);
}

TEST_F(BaseProfileTest, ResolveValueWitoutDefaultLogsUnreadableValuesAndGivesEmptyReferences) {
    // A string or a map has a natural empty form to return, so a missing key is only logged at
    // Info level.
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::string>("Missing"), "");
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "BaseProfile: Error loading value with key = v1_3_Missing"));
    EXPECT_TRUE((BaseProfile::ResolveValueWitoutDefault<std::map<std::string, int32_t>>("Missing").empty()));
    // A value type has nothing to give.
    EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<int32_t>("Missing"), BaseProfile::NullValueStoredExeption);
    BaseProfile::StoreValue(std::string("abc"), "Word");
    EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<int32_t>("Word"), engine::SerialCastError);
    // A value of a type that is neither T nor convertible: the failed cast goes to the caller.
    BaseProfile::StoreValue(SavedSale{}, "Sale");
    // Differs from the text "abc", which ResolveValue replaces with the default when an int is
    // asked for: a whole record throws even though a default is given.
    EXPECT_THROW(BaseProfile::ResolveValue<int32_t>("Sale", 3), engine::SerialCastError);
    // Unlike ResolveValue, this reader leaves a missing key missing.
    EXPECT_FALSE(BaseProfile::HasKey("Missing"));
}

TEST_F(BaseProfileTest, StoreArrayWritesElementsAndCountInOneSaveAndIgnoresAStaleTail) {
    int saves = Saves();
    BaseProfile::StoreArray<float>({0.5f, 2.0f}, "R");
    // Three keys are written here, the count and two elements, yet the store is saved once.
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(Text("v1_3_RLength"), R"({"$content":2,"$type":"System.Int32"})");
    EXPECT_EQ(Text("v1_3_R0"), R"({"$content":0.5,"$type":"System.Single"})");
    EXPECT_EQ(Text("v1_3_R1"), R"({"$content":2.0,"$type":"System.Single"})");

    BaseProfile::StoreArray<std::string>({"a", "b", "c", "d", "e"}, "Names");
    BaseProfile::StoreArray<std::string>({"x", "y", "z"}, "Names");
    // Storing three names over five rewrites indexes 0 to 2 and the count. The old "d" and "e"
    // stay in the store, and only the count of 3 keeps them out of the result.
    EXPECT_EQ(Text("v1_3_Names3"), R"({"$content":"d","$type":"System.String"})");
    EXPECT_EQ(Text("v1_3_Names4"), R"({"$content":"e","$type":"System.String"})");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Names"), (std::vector<std::string>{"x", "y", "z"}));

    saves = Saves();
    // The new element goes to the index given by the count, here 3, where it replaces the stale
    // "d"; the count then becomes 4 and the stale "e" is still left out.
    BaseProfile::StoreLastElementOfArray<std::string>("w", "Names");
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Names"), (std::vector<std::string>{"x", "y", "z", "w"}));
    // With no array stored the count is taken as 0, so appending starts one at index 0.
    BaseProfile::StoreLastElementOfArray<bool>(true, "Fresh");
    EXPECT_EQ(BaseProfile::ResolveArray<bool>("Fresh"), std::vector<bool>{true});
}

TEST_F(BaseProfileTest, ResolveArrayOfNothingGivesNoneAndStoresTheCount) {
    // Reading the count stores its default of 0, so even a read of an unknown array writes a key.
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Never"), std::nullopt);
    EXPECT_EQ(Text("v1_3_NeverLength"), R"({"$content":0,"$type":"System.Int32"})");
    BaseProfile::StoreArray<int32_t>({}, "Empty");
    // An array stored as empty cannot be told apart from one that was never stored: both have a
    // count of 0 and give no value.
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Empty"), std::nullopt);
    BaseProfile::StoreValue<int32_t>(-2, "NegLength");
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Neg"), std::vector<int32_t>{});  // a negative count: an empty array
    // A missing text element is logged by its key and reads as empty.
    BaseProfile::StoreArray<std::string>({"a", "b"}, "Gap");
    // Only the element goes; the count stays 2, so "b" keeps its index and the gap is filled with
    // an empty text.
    BaseProfile::ClearValue("Gap0");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Gap"), (std::vector<std::string>{"", "b"}));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "BaseProfile: Error loading value with key = v1_3_Gap0"));
}

TEST_F(BaseProfileTest, ClearArrayDeletesTheElementsAndKeepsACountOfZero) {
    BaseProfile::StoreArray<int32_t>({4, 5, 6}, "C");
    BaseProfile::ClearArray<int32_t>("C");
    // The elements to delete are found through the stored count, which must therefore be read
    // before it is set to 0.
    for (const char* key : {"v1_3_C0", "v1_3_C1", "v1_3_C2"}) EXPECT_FALSE(Store().HasKey(key)) << key;
    EXPECT_EQ(Text("v1_3_CLength"), R"({"$content":0,"$type":"System.Int32"})");
    // A count of 0 deletes nothing and writes nothing more.
    Store().SetString("v1_3_Z0", "kept");
    BaseProfile::StoreValue<int32_t>(0, "ZLength");
    int saves = Saves();
    BaseProfile::ClearArray<int32_t>("Z");
    EXPECT_EQ(Saves(), saves);
    // Index 0 lies beyond a count of 0, so the text planted there is left untouched.
    EXPECT_EQ(Text("v1_3_Z0"), "kept");
}

TEST_F(BaseProfileTest, SettingsReadTheirDefaultsAndStoreOnSet) {
    BaseProfile::SetSoundVolume(0.25f);
    EXPECT_EQ(BaseProfile::SoundVolume(), 0.25f);
    // The sound volume is stored as a Double and the music volume below as a Single, so the two
    // keys carry different type tags although both are volumes. 0.25 has an exact binary form,
    // which makes the strict comparison valid.
    EXPECT_EQ(Text("v1_3_SoundVolume"), R"({"$content":0.25,"$type":"System.Double"})");
    // Nothing was set for the music volume, so this read returns the default and also stores it,
    // as the next check shows.
    EXPECT_EQ(BaseProfile::MusicVolume(), 1.0f);
    EXPECT_EQ(Text("v1_3_MusicVolume"), R"({"$content":1.0,"$type":"System.Single"})");
    EXPECT_FALSE(BaseProfile::SkipTraining());
    BaseProfile::SetSkipTraining(true);
    EXPECT_EQ(Text("v1_3_SkipTraining"), R"({"$content":true,"$type":"System.Boolean"})");
}

TEST_F(BaseProfileTest, AVolumeThatIsNotANumberIsReplacedOnceByItsDefault) {
    for (const char* key : {"v1_3_SoundVolume", "v1_3_MusicVolume"}) {
        SCOPED_TRACE(key);
        // Chooses the getter and the matching type tag, so each key is planted with the type its
        // setting uses.
        const bool sound = std::string(key).find("Sound") != std::string::npos;
        Store().SetString(key, sound ? R"({"$content":"NaN","$type":"System.Double"})" : R"({"$content":"Infinity","$type":"System.Single"})");
        engine::Log::Clear();
        EXPECT_EQ(sound ? BaseProfile::SoundVolume() : BaseProfile::MusicVolume(), 1.0f);
        // The second read finds the 1.0 written by the first one and logs nothing, which keeps the
        // error count at 1.
        EXPECT_EQ(sound ? BaseProfile::SoundVolume() : BaseProfile::MusicVolume(), 1.0f);
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1) << "said once: the stored value is replaced";
        EXPECT_EQ(Text(key).find("NaN"), std::string::npos);
        EXPECT_EQ(Text(key).find("Infinity"), std::string::npos);
    }
}

TEST_F(BaseProfileTest, ClearValueDeletesWithoutSavingAndClearProfileDeletesEveryKey) {
    BaseProfile::StoreValue<int32_t>(1, "X");
    Store().SetInt("plain", 3);
    int saves = Saves();
    BaseProfile::ClearValue("X");
    EXPECT_FALSE(BaseProfile::HasKey("X"));
    // The deletion stays pending in the store until something saves it.
    EXPECT_EQ(Saves(), saves);
    EXPECT_TRUE(Store().HasUnsavedChanges());
    // Removes every key in the store, including "plain", which has no profile prefix.
    BaseProfile::ClearProfile();
    EXPECT_TRUE(Store().Keys().empty());
}
