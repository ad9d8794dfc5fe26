// Saves already on players' devices hold their values as these exact texts: they must keep
// reading to the same values, and a value written again must give the same bytes.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SerialTestTypes.h"
#include "engine/core/Log.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/PreferenceStore.h"
#include "engine/persist/Serial.h"
#include "engine/persist/WallClock.h"
#include "tests/support/TempDir.h"

using engine::Log;
using engine::ObjectJson;
using engine::PreferenceStore;
using engine::Serial;
using engine::SerialValue;
using namespace persist_test;

namespace {

// A record with a field of every kind a save holds.
struct Saved {
    int32_t money = 0;
    int64_t ticks = 0;
    float volume = 0;
    double ratio = 0;
    bool tutorial = false;
    std::string name;
    engine::DateTime when;
    Color color = Color::Red;
    std::optional<int32_t> none;
    std::optional<float> some;
    std::map<std::string, int32_t> slots;
    std::vector<std::string> weapons;
    Score score;
    std::vector<Other> others;
    SerialValue anything;

    static void Describe(engine::RecordBuilder<Saved>& r) {
        r.Name("Tests.Saved")
            .Field("money", &Saved::money)
            .Field("ticks", &Saved::ticks)
            .Field("volume", &Saved::volume)
            .Field("ratio", &Saved::ratio)
            .Field("tutorial", &Saved::tutorial)
            .Field("name", &Saved::name)
            .Field("when", &Saved::when)
            .Field("color", &Saved::color)
            .Field("none", &Saved::none)
            .Field("some", &Saved::some)
            .Field("slots", &Saved::slots)
            .Field("weapons", &Saved::weapons)
            .Field("score", &Saved::score)
            .Field("others", &Saved::others)
            .Field("anything", &Saved::anything);
    }
};

Saved Sample() {
    Saved s;
    s.money = -2147483647 - 1;
    s.ticks = 5000000000LL;
    s.volume = 0.7f;
    s.ratio = 3.141592653589793;
    s.tutorial = true;
    s.name = "Zoë \"Z\"\n\t\\/";
    s.when = *engine::DateTime::FromParts(2023, 12, 31, 23, 59, 58, 1234567, engine::DateTimeKind::Utc);
    s.color = Color::Blue;
    s.some = 1e-7f;
    s.slots = {{"WeaponSlot0", 3}, {"WeaponSlot1", -1}};
    s.weapons = {"Glock", "", "Ak74"};
    s.score.points = 7;
    s.score.name = "Ж";
    s.score.ratio = 100.0f;
    s.score.color = Color::Green;
    s.score.flags = {false, true};
    s.score.best = -9007199254740993LL;
    s.others = {Other{1}, Other{-2}};
    SerialValue map = SerialValue::Object(engine::TypeRegistry::ObjectMap());
    map.Set("d", SerialValue::Double(0.1));
    map.Set("f", SerialValue::Single(2.0f));
    map.Set("l", SerialValue::Int64(-3));
    s.anything = map;
    return s;
}

// The text this program has always written for Sample(), as the store holds it.
const char* const kSavedText =
    R"({"money":-2147483648,"ticks":5000000000,"volume":0.7,"ratio":3.141592653589793,"tutorial":true,)"
    R"("name":"Zoë \"Z\"\n\t\\/","when":"2023-12-31T23:59:58.1234567Z","color":"Blue","none":null,"some":1e-07,)"
    R"("slots":{"WeaponSlot0":3,"WeaponSlot1":-1},"weapons":["Glock","","Ak74"],)"
    R"("score":{"points":7,"name":"Ж","ratio":100.0,"color":"Green","extra":{},"flags":[false,true],"best":-9007199254740993,)"
    R"("when":"0001-01-01T00:00:00.0000000"},"others":[{"x":1},{"x":-2}],)"
    R"("anything":{"d":{"$content":0.1,"$type":"System.Double"},"f":{"$content":2.0,"$type":"System.Single"},"l":{"$content":-3,"$type":"System.Int64"},)"
    R"("$type":"System.Collections.Generic.Dictionary<System.String,System.Object>"},"$type":"Tests.Saved"})";

void ExpectSample(const Saved& read) {
    Saved want = Sample();
    EXPECT_EQ(read.money, want.money);
    EXPECT_EQ(read.ticks, want.ticks);
    EXPECT_EQ(read.volume, want.volume);
    EXPECT_EQ(read.ratio, want.ratio);
    EXPECT_EQ(read.tutorial, want.tutorial);
    EXPECT_EQ(read.name, want.name);
    EXPECT_EQ(read.when, want.when);
    EXPECT_EQ(read.color, want.color);
    EXPECT_EQ(read.none, want.none);
    EXPECT_EQ(read.some, want.some);
    EXPECT_EQ(read.slots, want.slots);
    EXPECT_EQ(read.weapons, want.weapons);
    EXPECT_EQ(read.score, want.score);
    ASSERT_EQ(read.others.size(), 2u);
    EXPECT_EQ(read.others[1].x, -2);
    EXPECT_EQ(read.anything, want.anything);
}

class StoredFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        engine::WallClock::SetFixedOffsetMinutes(0);
    }
    void TearDown() override { engine::WallClock::SetFixedOffsetMinutes(std::nullopt); }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(StoredFormatTest, ARecordSavedInTheStoredFormatReadsBackAndWritesTheSameBytes) {
    const std::string path = dir_.File("prefs.sqlite");
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetString("v1_3_Saved", kSavedText);
        ASSERT_TRUE(store->Save());
    }
    auto store = PreferenceStore::OpenFile(path);
    const std::string text = store->GetString("v1_3_Saved");
    ASSERT_EQ(text, kSavedText);
    // Read as the general object type (as the save layer does) and with the record declared.
    for (const engine::TypeDesc* declared : {&engine::TypeRegistry::Object(), &Serial<Saved>::Desc()}) {
        SerialValue value = ObjectJson::Read(text, *declared);
        ExpectSample(Serial<Saved>::Unbox(value));
        EXPECT_EQ(ObjectJson::Write(value), kSavedText);
    }
    EXPECT_EQ(ObjectJson::Write(Serial<Saved>::Box(Sample())), kSavedText);
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0);
}
