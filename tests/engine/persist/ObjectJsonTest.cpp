/*
 * Pins the exact JSON text that ObjectJson stores for typed values and checks that reading this
 * text restores the same value and type. The usual path boxes a C++ value through Serial<T>,
 * writes it, compares the text, then reads it back; other tests hand the reader text written by
 * hand. Bad input falls into two groups that must stay apart: text that is not JSON throws
 * JsonParseError, while valid JSON that does not fit its type gives a null value or leaves a
 * member at its default. Log and WallClock are shared by the whole process, so the fixture
 * prepares both before a test runs.
 */
#include "engine/persist/ObjectJson.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "SerialTestTypes.h"
#include "engine/core/Log.h"
#include "engine/persist/Serial.h"
#include "engine/persist/WallClock.h"

using engine::JsonParseError;
using engine::Log;
using engine::ObjectJson;
using engine::Serial;
using engine::SerialValue;
using engine::TypeRegistry;
using namespace persist_test;

namespace {

// Writes with no declared type, so the result carries its "$type" tag and can be read back without
// telling the reader what to expect.
template <class T>
std::string Stored(const T& value) {
    return ObjectJson::Write(Serial<T>::Box(value));
}

class ObjectJsonTest : public ::testing::Test {
protected:
    // The log is emptied so that counts and searches see just this test's messages. The offset of
    // 120 minutes makes a local time end in "+02:00" on any machine, whatever its own time zone.
    void SetUp() override {
        Log::Clear();
        engine::WallClock::SetFixedOffsetMinutes(120);
    }
    // Removes the fixed offset, since it would otherwise stay in force for tests that run later in
    // the same process.
    void TearDown() override { engine::WallClock::SetFixedOffsetMinutes(std::nullopt); }
};

}  // namespace

// Stored text is a file format: data saved earlier must stay readable, so the text is compared
// character by character and not just by a round trip.
TEST_F(ObjectJsonTest, EachValueTypeHasItsExactStoredTextAndReadsBackAsTheSameType) {
    struct Case {
        SerialValue value;
        const char* text;
    };
    // The values sit at places where number formatting tends to slip. 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so passing through one would give ...992. 0.7f is written as
    // 0.7, but the same float widened to double becomes 0.699999988079071, so the width of the
    // type decides the digits. Whole floats keep ".0". The smallest int32 is spelled -2147483647 -
    // 1 because 2147483648 is not an int literal. An enum value without a name, here 7, is stored
    // as its number, and an empty optional as a bare null.
    const Case cases[] = {
        {Serial<int32_t>::Box(5), R"({"$content":5,"$type":"System.Int32"})"},
        {Serial<int32_t>::Box(-2147483647 - 1), R"({"$content":-2147483648,"$type":"System.Int32"})"},
        {Serial<int64_t>::Box(9007199254740993LL), R"({"$content":9007199254740993,"$type":"System.Int64"})"},
        {Serial<bool>::Box(true), R"({"$content":true,"$type":"System.Boolean"})"},
        {Serial<bool>::Box(false), R"({"$content":false,"$type":"System.Boolean"})"},
        {Serial<float>::Box(0.5f), R"({"$content":0.5,"$type":"System.Single"})"},
        {Serial<float>::Box(0.7f), R"({"$content":0.7,"$type":"System.Single"})"},
        {Serial<float>::Box(2.0f), R"({"$content":2.0,"$type":"System.Single"})"},
        {Serial<float>::Box(3.4028235e38f), R"({"$content":3.4028235e+38,"$type":"System.Single"})"},
        {Serial<double>::Box(1.0), R"({"$content":1.0,"$type":"System.Double"})"},
        {Serial<double>::Box(-0.0), R"({"$content":-0.0,"$type":"System.Double"})"},
        {Serial<double>::Box(0.1), R"({"$content":0.1,"$type":"System.Double"})"},
        {Serial<double>::Box(1e21), R"({"$content":1e+21,"$type":"System.Double"})"},
        {Serial<double>::Box(static_cast<double>(0.7f)), R"({"$content":0.699999988079071,"$type":"System.Double"})"},
        {Serial<std::string>::Box("abc"), R"({"$content":"abc","$type":"System.String"})"},
        {Serial<std::string>::Box(""), R"({"$content":"","$type":"System.String"})"},
        {Serial<std::string>::Box("q\"b\\n\n\t\x01/Ж"), R"({"$content":"q\"b\\n\n\t\u0001/Ж","$type":"System.String"})"},
        {Serial<engine::DateTime>::Box(*engine::DateTime::FromParts(2024, 1, 2, 3, 4, 5, 6, engine::DateTimeKind::Utc)),
         R"({"$content":"2024-01-02T03:04:05.0000006Z","$type":"System.DateTime"})"},
        {Serial<engine::DateTime>::Box(*engine::DateTime::FromParts(2024, 1, 2, 3, 4, 5, 0, engine::DateTimeKind::Local)),
         R"({"$content":"2024-01-02T03:04:05.0000000+02:00","$type":"System.DateTime"})"},
        {Serial<Color>::Box(Color::Blue), R"({"$content":"Blue","$type":"Tests.Color"})"},
        {Serial<Color>::Box(static_cast<Color>(7)), R"({"$content":7,"$type":"Tests.Color"})"},
        {Serial<std::optional<int32_t>>::Box(std::nullopt), "null"},
        {Serial<std::map<std::string, int32_t>>::Box({{"WeaponSlot0", 0}, {"WeaponSlot1", 12}}),
         R"({"WeaponSlot0":0,"WeaponSlot1":12,"$type":"System.Collections.Generic.Dictionary<System.String,System.Int32>"})"},
        {Serial<std::vector<int32_t>>::Box({1, 2}), R"({"$content":[1,2],"$type":"System.Collections.Generic.List<System.Int32>"})"},
        {Serial<Other>::Box(Other{4}), R"({"x":4,"$type":"Tests.Other"})"},
    };
    // Both directions use the same table row, so a change to the writer cannot hide behind a
    // matching change to the reader. The text comparison also catches the sign of -0.0, which an
    // ordinary floating-point comparison with 0.0 would miss.
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectJson::Write(c.value), c.text);
        EXPECT_EQ(ObjectJson::Read(c.text), c.value) << c.text;
    }
    // Counted once after the loop: none of the rows may cause a warning, in either direction.
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 0);
}

// Booleans and whole numbers in exactly the writer's form are read without the general parser;
// the same text with a space in it takes the general one, and both must agree on every text,
// including those that are not a value (out of range, a leading zero, the wrong declared type).
TEST_F(ObjectJsonTest, TheWritersNumberFormReadsAsTheGeneralReaderReadsIt) {
    // Inserts the space right after the opening brace, turning {"$content":5,...} into {
    // "$content":5,...}. JSON ignores it, so the meaning is unchanged while the text no longer has
    // the writer's exact form.
    auto spaced = [](std::string text) { return text.insert(1, " "); };
    // Folds the three possible outcomes into one string, so that a row can expect a value, a
    // "null" or a "parse error" in the same way. The value is written back with the declared type,
    // which is why an Int32 read as a declared Int32 comes out as plain -7 with no tag around it.
    auto read = [](const std::string& text, const engine::TypeDesc& declared) -> std::string {
        try {
            SerialValue value = ObjectJson::Read(text, declared);
            return value.IsNull() ? "null" : ObjectJson::Write(value, declared);
        } catch (const JsonParseError&) {
            return "parse error";
        }
    };
    struct Case {
        std::string text;
        const engine::TypeDesc* declared;
        const char* expected;
    };
    // The limits come in pairs: 2147483647 is accepted as an Int32 and 2147483648 gives null, not
    // a wrapped number. An Int64 tag where Int32 is declared gives null although 5 would fit. 3.0
    // counts as the whole number 3, and -0 becomes 0. When "$type" appears twice the last one
    // wins, so 1 is read as an Int64. 01 and tru are not JSON at all and therefore raise a parse
    // error instead of giving null.
    const Case cases[] = {
        {R"({"$content":0,"$type":"System.Int32"})", &TypeRegistry::Object(), R"({"$content":0,"$type":"System.Int32"})"},
        {R"({"$content":-7,"$type":"System.Int32"})", &TypeRegistry::Int32(), "-7"},
        {R"({"$content":2147483647,"$type":"System.Int32"})", &TypeRegistry::Object(), R"({"$content":2147483647,"$type":"System.Int32"})"},
        {R"({"$content":2147483648,"$type":"System.Int32"})", &TypeRegistry::Object(), "null"},
        {R"({"$content":-9223372036854775808,"$type":"System.Int64"})", &TypeRegistry::Object(),
         R"({"$content":-9223372036854775808,"$type":"System.Int64"})"},
        {R"({"$content":9223372036854775808,"$type":"System.Int64"})", &TypeRegistry::Object(), "null"},
        {R"({"$content":5,"$type":"System.Int64"})", &TypeRegistry::Int32(), "null"},
        {R"({"$content":-0,"$type":"System.Int32"})", &TypeRegistry::Object(), R"({"$content":0,"$type":"System.Int32"})"},
        {R"({"$content":3.0,"$type":"System.Int32"})", &TypeRegistry::Object(), R"({"$content":3,"$type":"System.Int32"})"},
        {R"({"$content":01,"$type":"System.Int32"})", &TypeRegistry::Object(), "parse error"},
        {R"({"$content":1,"$type":"System.Int32","$type":"System.Int64"})", &TypeRegistry::Object(),
         R"({"$content":1,"$type":"System.Int64"})"},
        {R"({"$content":true,"$type":"System.Boolean"})", &TypeRegistry::Object(), R"({"$content":true,"$type":"System.Boolean"})"},
        {R"({"$content":false,"$type":"System.Boolean"})", &TypeRegistry::Bool(), "false"},
        {R"({"$content":1,"$type":"System.Boolean"})", &TypeRegistry::Object(), "null"},
        {R"({"$content":tru,"$type":"System.Boolean"})", &TypeRegistry::Object(), "parse error"},
    };
    // Each row runs through both forms against one expected result, so a difference between the
    // two readers shows up as a failure of just one of these lines.
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text, *c.declared), c.expected) << c.text;
        EXPECT_EQ(read(spaced(c.text), *c.declared), c.expected) << spaced(c.text);
    }
}

// A field whose value has the declared type needs no "$type" of its own, because the record's
// description already tells the reader what it is. Just the outer object is tagged, as it is
// written with no declared type.
TEST_F(ObjectJsonTest, RecordsWriteDeclaredFieldsBareAndRoundTrip) {
    Score score;
    score.points = 12;
    score.name = "Ann";
    score.ratio = 0.25f;
    score.color = Color::Green;
    score.extra = {{"a", 1}};
    score.flags = {true, false};
    score.best = 99;
    score.when = *engine::DateTime::FromParts(2020, 5, 6, 0, 0, 0, 0, engine::DateTimeKind::Utc);
    std::string text = Stored(score);
    // Fields appear in the order in which Describe lists them, and "$type" follows after the last
    // one. Reordering the description changes this text.
    EXPECT_EQ(text,
              R"({"points":12,"name":"Ann","ratio":0.25,"color":"Green","extra":{"a":1},"flags":[true,false],"best":99,)"
              R"("when":"2020-05-06T00:00:00.0000000Z","$type":"Tests.Score"})");
    EXPECT_EQ(Serial<Score>::Unbox(ObjectJson::Read(text)), score);
    // The same record read with its type declared.
    EXPECT_EQ(Serial<Score>::Unbox(ObjectJson::Read(text, Serial<Score>::Desc())), score);
}

TEST_F(ObjectJsonTest, PartsThatDoNotFitAreDroppedAndTheRestIsKept) {
    (void)Serial<Score>::Desc();
    // "points" holds text, "color" is no member, "ratio" is wrapped in a type that does not
    // fit a float field, "unknown" is a field of some other version.
    const char* text =
        R"({"points":"many","name":"Bo","color":"Purple","ratio":{"$content":"x","$type":"System.String"},"unknown":1,"$type":"Tests.Score"})";
    // Unboxing succeeds even though several fields are bad: a misfit costs its own field, not the
    // record.
    Score read = Serial<Score>::Unbox(ObjectJson::Read(text));
    EXPECT_EQ(read.name, "Bo");
    // Dropped fields keep the defaults of a new Score, 0 for points, 1 for ratio and Red for
    // color. The ratio default is not zero, so this also tells a field left alone from one
    // overwritten with zero.
    EXPECT_EQ(read.points, 0);
    EXPECT_EQ(read.ratio, 1.0f);
    EXPECT_EQ(read.color, Color::Red);
    // A dropped part must leave a trace: the warning names the field for "points" and the rejected
    // member for "Purple".
    EXPECT_TRUE(Log::Contains(engine::LogLevel::Warning, "points"));
    EXPECT_TRUE(Log::Contains(engine::LogLevel::Warning, "Purple"));
}

TEST_F(ObjectJsonTest, TypesAreBuiltOnlyFromTheRegistry) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // A type name in the text is a lookup key and nothing more. System.Object is refused as well,
    // since it says nothing about what to build. A known type can still fail on its content, as
    // with "abc" for an Int32, or on a missing "$content". A "$ref" is refused here because no
    // record type is declared for it.
    const Case cases[] = {
        {R"({"$content":5,"$type":"System.Diagnostics.Process"})", "unknown type"},
        {R"({"x":1,"$type":"Tests.NeverRegistered"})", "unknown type"},
        {R"({"$content":5,"$type":"System.Object"})", "unknown type"},
        {R"({"$content":5,"$type":7})", "not a text"},
        {R"({"$content":"abc","$type":"System.Int32"})", "System.Int32"},
        {R"({"x":1,"$type":"System.Int32"})", "$content"},
        {R"({"$ref":"1"})", "shared reference"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that a warning left by an earlier row cannot satisfy this one.
        Log::Clear();
        EXPECT_TRUE(ObjectJson::Read(c.text).IsNull()) << c.text;
        EXPECT_TRUE(Log::Contains(engine::LogLevel::Warning, c.logged)) << c.text;
    }
    // A registered record cannot stand where another record is declared.
    (void)Serial<Other>::Desc();
    // Describing Tests.Other first makes its name known, so the null here comes from the mismatch
    // with the declared Score and not from an unknown name.
    EXPECT_TRUE(ObjectJson::Read(R"({"x":1,"$type":"Tests.Other"})", Serial<Score>::Desc()).IsNull());
}

// Without tags the reader chooses the type from the text: 1 fits 32 bits and becomes Int32,
// 3000000000 is above 2147483647 and becomes Int64, and 1.5 has a fraction and becomes Double.
TEST_F(ObjectJsonTest, PlainJsonReadsAsMapsListsAndInferredNumbers) {
    SerialValue v = ObjectJson::Read(R"({"i":1,"big":3000000000,"f":1.5,"s":"t","b":false,"n":null,"l":[1,"x"],"o":{"k":2}})");
    // Asserted, not just expected, because the lines below look up keys and dereference the
    // results.
    ASSERT_EQ(v.Type(), &TypeRegistry::ObjectMap());
    EXPECT_EQ(*v.Find("i"), SerialValue::Int32(1));
    EXPECT_EQ(*v.Find("big"), SerialValue::Int64(3000000000LL));
    EXPECT_EQ(*v.Find("f"), SerialValue::Double(1.5));
    EXPECT_EQ(*v.Find("s"), SerialValue::String("t"));
    EXPECT_EQ(*v.Find("b"), SerialValue::Bool(false));
    // A null member is still present in the map: Find returns an entry whose value is null.
    EXPECT_TRUE(v.Find("n")->IsNull());
    EXPECT_EQ(v.Find("l")->GetElements().size(), 2u);
    EXPECT_EQ(*v.Find("o")->Find("k"), SerialValue::Int32(2));
    // Written back, the map and list say what they are and the numbers keep their types.
    SerialValue again = ObjectJson::Read(ObjectJson::Write(v));
    EXPECT_EQ(again, v);
}

TEST_F(ObjectJsonTest, BrokenTextRaisesAParseError) {
    // The brackets are balanced, so the depth is the only thing wrong with this text. The limit
    // keeps hostile or damaged nesting from exhausting the stack.
    std::string deep(ObjectJson::MaxDepth + 1, '[');
    deep += std::string(ObjectJson::MaxDepth + 1, ']');
    // Covers empty and cut-off text, a missing value, a trailing comma, text after the end, a byte
    // that is not UTF-8, and 1e400, which lies beyond the largest double of about 1.8e308. The
    // message below shows 20 characters at most, because the deep text would flood it.
    for (std::string text : {std::string(), std::string("{"), std::string("{\"a\":}"), std::string("[1,]"),
                             std::string("nul"), std::string("{} extra"), std::string("\"\xff\""), std::string("1e400"), deep})
        EXPECT_THROW(ObjectJson::Read(text), JsonParseError) << text.substr(0, 20);
    // Exactly MaxDepth levels must pass, which fixes the limit from the other side.
    std::string deepest(ObjectJson::MaxDepth, '[');
    deepest += std::string(ObjectJson::MaxDepth, ']');
    EXPECT_NO_THROW(ObjectJson::Read(deepest));
}

TEST_F(ObjectJsonTest, NonFiniteNumbersAndInvalidUtf8StillReadBack) {
    const float floats[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // JSON has no literals for infinity or NaN, so these values need a stored form of their own
    // that still comes back as a Single.
    for (float f : floats) {
        std::string text = Stored(f);
        SerialValue back = ObjectJson::Read(text);
        ASSERT_EQ(back.Kind(), engine::SerialKind::Single) << text;
        // NaN is unequal to itself, so it is compared through isnan, and equality is checked for
        // the infinities alone.
        EXPECT_EQ(std::isnan(back.GetSingle()), std::isnan(f));
        if (!std::isnan(f)) {
            EXPECT_EQ(back.GetSingle(), f);
        }
    }
    EXPECT_EQ(Stored(std::numeric_limits<double>::quiet_NaN()), R"({"$content":"NaN","$type":"System.Double"})");
    // A lone continuation byte, a truncated sequence and an encoded surrogate.
    std::string text = Stored(std::string("a\x80" "b\xE2\x82" "c\xED\xA0\x80"));
    // Each invalid byte becomes one U+FFFD: one for the lone byte, two for the cut sequence and
    // three for the surrogate. The input literal is split before b and c because both are hex
    // digits and would otherwise be taken into the \x escape in front of them.
    EXPECT_EQ(ObjectJson::Read(text).GetString(), "a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD");
}

// An entry named "$type" would be mistaken for the type tag on reading, so it is left out while
// the other entries are kept. The loss is logged as an error, since data is missing from the
// output.
TEST_F(ObjectJsonTest, MapKeysReservedForTypeDataAreLeftOutWithAnError) {
    std::map<std::string, int32_t> map{{"$type", 1}, {"ok", 2}};
    std::string text = Stored(map);
    EXPECT_EQ(text, R"({"ok":2,"$type":"System.Collections.Generic.Dictionary<System.String,System.Int32>"})");
    EXPECT_TRUE(Log::Contains(engine::LogLevel::Error, "\"$type\""));
}
