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
    // Sample() leaves this unset on purpose, so the text must hold "none":null and read back as an
    // empty optional, not as 0.
    std::optional<int32_t> none;
    std::optional<float> some;
    std::map<std::string, int32_t> slots;
    std::vector<std::string> weapons;
    Score score;
    std::vector<Other> others;
    // Holds a boxed value whose type the declaration does not tell, so the text has to carry the
    // type name beside the content.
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

// A record of another version that happens to name a field like the type data.
struct Clashing {
    // The field takes the key under which the writer puts the type name. The two cannot share one
    // object, and the last test expects an error naming this field and record.
    int32_t type = 3;
    std::string name = "n";
    static void Describe(engine::RecordBuilder<Clashing>& r) {
        r.Name("Tests.Clashing").Field("$type", &Clashing::type).Field("name", &Clashing::name);
    }
};

struct Shared {
    std::string label;
    static void Describe(engine::RecordBuilder<Shared>& r) { r.Name("Tests.Shared").Field("label", &Shared::label); }
};
struct Pair {
    std::shared_ptr<Shared> left, right;
    // Points at the same object as the two owning fields in the test, so a weak reference is
    // written next to strong ones.
    std::weak_ptr<Shared> back;
    static void Describe(engine::RecordBuilder<Pair>& r) {
        r.Name("Tests.Pair").Field("left", &Pair::left).Field("right", &Pair::right).Field("back", &Pair::back);
    }
};
struct Derived : Other {
    double extra = 0.5;
    static void Describe(engine::RecordBuilder<Derived>& r) { r.Name("Tests.Derived").Base<Other>().Field("extra", &Derived::extra); }
};

Saved Sample() {
    Saved s;
    // Spelled as a subtraction because 2147483648 alone does not fit in an int32_t. This way the
    // smallest value is reached without overflow or narrowing.
    s.money = -2147483647 - 1;
    // Above the 32-bit range, so a reader that narrowed the number to an int would change it.
    s.ticks = 5000000000LL;
    // Must be written as 0.7, the short form of the float. Widened to a double first, it would
    // print as about 0.699999988.
    s.volume = 0.7f;
    s.ratio = 3.141592653589793;
    s.tutorial = true;
    // Mixes what must be escaped (quotes, newline, tab, backslash) with what must stay plain: in
    // the stored text the ë is raw UTF-8 and the slash has no backslash before it.
    s.name = "Zoë \"Z\"\n\t\\/";
    // The last number counts ticks of 100 ns, so 1234567 becomes .1234567 in the text. The Utc
    // kind adds the final Z, which the default date in the score lacks.
    s.when = *engine::DateTime::FromParts(2023, 12, 31, 23, 59, 58, 1234567, engine::DateTimeKind::Utc);
    s.color = Color::Blue;
    // The stored form has a two-digit exponent, 1e-07. Printing 1e-7 would be the same value but
    // would change the bytes.
    s.some = 1e-7f;
    s.slots = {{"WeaponSlot0", 3}, {"WeaponSlot1", -1}};
    s.weapons = {"Glock", "", "Ak74"};
    s.score.points = 7;
    s.score.name = "Ж";
    s.score.ratio = 100.0f;
    s.score.color = Color::Green;
    s.score.flags = {false, true};
    // This is -(2^53 + 1), which a double cannot hold. Passed through one it would come back as
    // -9007199254740992.
    s.score.best = -9007199254740993LL;
    s.others = {Other{1}, Other{-2}};
    // The entries hold three different number types, so each one is stored as "$content" with its
    // own "$type". Without that, 2.0 could not be told apart as a Single or a Double.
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

// Compares against a fresh Sample(), so the text, the reader and the sample must all agree. A
// field added to Saved needs a line here too, or a wrong reading of it would go unnoticed.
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
    // The size is checked before indexing. A failed ASSERT leaves only this helper, and the
    // calling test carries on.
    ASSERT_EQ(read.others.size(), 2u);
    EXPECT_EQ(read.others[1].x, -2);
    EXPECT_EQ(read.anything, want.anything);
}

class StoredFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests count log entries, so what an earlier test logged has to go first.
        Log::Clear();
        // The fixed offset is shared by the whole process. Pinning it keeps the results
        // independent of the machine's time zone, and TearDown drops it so that later tests do not
        // inherit it.
        engine::WallClock::SetFixedOffsetMinutes(0);
    }
    void TearDown() override { engine::WallClock::SetFixedOffsetMinutes(std::nullopt); }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(StoredFormatTest, ARecordSavedInTheStoredFormatReadsBackAndWritesTheSameBytes) {
    const std::string path = dir_.File("prefs.sqlite");
    {
        // The inner scope ends this store before the second one opens the same path, so the text
        // is read back through the file.
        auto store = PreferenceStore::OpenFile(path);
        store->SetString("v1_3_Saved", kSavedText);
        ASSERT_TRUE(store->Save());
    }
    auto store = PreferenceStore::OpenFile(path);
    const std::string text = store->GetString("v1_3_Saved");
    ASSERT_EQ(text, kSavedText);
    // Read as the general object type (as the save layer does) and with the record declared.
    for (const engine::TypeDesc* declared : {&engine::TypeRegistry::Object(), &Serial<Saved>::Desc()}) {
        // With Object declared, the type is known only from "$type", which stands last in the
        // text, after the fields it describes. With Saved declared, the same text must give the
        // same value.
        SerialValue value = ObjectJson::Read(text, *declared);
        ExpectSample(Serial<Saved>::Unbox(value));
        EXPECT_EQ(ObjectJson::Write(value), kSavedText);
    }
    EXPECT_EQ(ObjectJson::Write(Serial<Saved>::Box(Sample())), kSavedText);
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0);
}

// The writer that goes straight from the C++ value gives the text of the boxed value, wherever
// the value stands, and what it leaves out it reports the same way.
template <class T>
void ExpectDirectTextIsTheBoxedText(const T& value) {
    // In the saved text a declared Score field has no "$type", while entries of an object-typed
    // map do. Trying both declared types covers a value whose type must be named and one whose
    // type is already known.
    for (const engine::TypeDesc* declared : {&engine::TypeRegistry::Object(), &Serial<T>::Desc()}) {
        std::string boxed, direct;
        // Three readings of the count split the errors between the writers. If boxing raises it
        // from 0 to 1, the direct writer must raise it from 1 to 2.
        const int before = Log::Count(engine::LogLevel::Error);
        {
            // Each writer gets a graph scope of its own, closed before the other opens, so both
            // begin alike even when the value holds shared pointers.
            engine::SharedGraph::Scope graph;
            boxed = ObjectJson::Write(Serial<T>::Box(value), *declared);
        }
        const int errors = Log::Count(engine::LogLevel::Error);
        {
            engine::SharedGraph::Scope graph;
            engine::AppendJson(direct, value, *declared);
        }
        EXPECT_EQ(direct, boxed) << declared->name;
        EXPECT_EQ(Log::Count(engine::LogLevel::Error) - errors, errors - before) << declared->name;
    }
}

TEST_F(StoredFormatTest, WritingStraightFromTheValueGivesTheBoxedText) {
    ExpectDirectTextIsTheBoxedText(Sample());
    // Default values cover the empty cases: no text, empty containers, unset optionals and an
    // unset SerialValue.
    ExpectDirectTextIsTheBoxedText(Saved{});
    ExpectDirectTextIsTheBoxedText(Derived{});
    ExpectDirectTextIsTheBoxedText(Clashing{});
    auto shared = std::make_shared<Shared>();
    shared->label = "twice";
    // One object reached three times, through two owning pointers and a weak one, so the direct
    // writer must treat repeats just as the boxed one does.
    ExpectDirectTextIsTheBoxedText(Pair{shared, shared, shared});
    ExpectDirectTextIsTheBoxedText(std::vector<Derived>(2));
    ExpectDirectTextIsTheBoxedText(std::optional<Score>{});
    // Edge values of a float: 16777216 is 2^24, where whole numbers start to be skipped, 1e-45 is
    // the smallest subnormal, and infinity and NaN have no JSON number form.
    for (float f : {0.1f, 16777216.0f, 1e-45f, -0.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
        ExpectDirectTextIsTheBoxedText(f);
    // 5e-324 is the smallest subnormal double, and 123456789012345680 lies beyond 2^53, where
    // neighbouring integers share one double.
    for (double d : {5e-324, 1e300, 123456789012345680.0, -std::numeric_limits<double>::infinity()}) ExpectDirectTextIsTheBoxedText(d);
    ExpectDirectTextIsTheBoxedText(std::numeric_limits<int64_t>::min());
    for (int32_t i : {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) ExpectDirectTextIsTheBoxedText(i);
    ExpectDirectTextIsTheBoxedText(true);
    ExpectDirectTextIsTheBoxedText(false);
    // The byte 0xff cannot occur in UTF-8. The space after it also ends the hex escape, which
    // would otherwise swallow the b of "byte".
    ExpectDirectTextIsTheBoxedText(std::string("bad \xff byte"));
    // The log is cleared only in SetUp, so the error from the Clashing call above is still there
    // to be found.
    EXPECT_TRUE(Log::Contains(engine::LogLevel::Error, "\"$type\" of Tests.Clashing"));
}
