// The JSON parser under the object-graph reader: exactly the RFC 8259 texts, with the numbers,
// texts and containers they hold.
#include "engine/persist/JsonTape.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/persist/SerialError.h"

using engine::JsonParseError;
using engine::JsonTape;
using Kind = JsonTape::Kind;

namespace {

// The Ref reads from the tape, so the tests use it before they parse the next text into the same
// tape.
JsonTape::Ref ParseOne(JsonTape& tape, std::string_view text, int maxDepth = 128) {
    tape.Parse(text, maxDepth);
    return tape.Root();
}

}  // namespace

// For numbers, text() gives the digits as written, so "-0" keeps the sign that its integer value 0
// has lost. For strings it gives the decoded value, without quotes and escapes.
TEST(JsonTapeTest, ScalarsKeepTheirKindValueAndDigits) {
    struct Case {
        const char* text;
        Kind kind;
        int64_t integer;       // Integer
        double number;         // Float
        const char* stored;    // a string's value, a number's digits
    };
    // The rows sit on the edges of the kinds: both ends of int64 are still Integer, while one
    // below the minimum is a Float, rounded to the nearest double.
    const Case cases[] = {
        {"0", Kind::Integer, 0, 0, "0"},
        {"-0", Kind::Integer, 0, 0, "-0"},
        {" 42 ", Kind::Integer, 42, 0, "42"},
        {"-9223372036854775808", Kind::Integer, std::numeric_limits<int64_t>::min(), 0, "-9223372036854775808"},
        {"9223372036854775807", Kind::Integer, std::numeric_limits<int64_t>::max(), 0, "9223372036854775807"},
        {"0.7", Kind::Float, 0, 0.7, "0.7"},
        {"-1.5e+3", Kind::Float, 0, -1500, "-1.5e+3"},
        {"1E2", Kind::Float, 0, 100, "1E2"},
        {"1e-400", Kind::Float, 0, 0, "1e-400"},  // too small reads as zero
        // Integers wider than 64 bits become doubles, as fractions do.
        {"-9223372036854775809", Kind::Float, 0, -9223372036854775808.0, "-9223372036854775809"},
        {"18446744073709551616", Kind::Float, 0, 18446744073709551616.0, "18446744073709551616"},
        {R"("")", Kind::String, 0, 0, ""},
        {R"("plain Zoë")", Kind::String, 0, 0, "plain Zoë"},
        {R"("q\"b\\s\/\b\f\n\r\t")", Kind::String, 0, 0, "q\"b\\s/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC\ud83d\ude00")", Kind::String, 0, 0, "Aé€\xF0\x9F\x98\x80"},
        {"\xEF\xBB\xBF\"bom\"", Kind::String, 0, 0, "bom"},
    };
    // One tape serves all rows, so anything left over from an earlier text would show.
    JsonTape tape;
    for (const Case& c : cases) {
        JsonTape::Ref v = ParseOne(tape, c.text);
        ASSERT_EQ(v.kind(), c.kind) << c.text;
        // Only the column that fits the kind is compared; the other holds a filler zero.
        if (c.kind == Kind::Integer) {
            EXPECT_EQ(v.integer(), c.integer) << c.text;
        } else if (c.kind == Kind::Float) {
            EXPECT_EQ(v.number(), c.number) << c.text;
        }
        EXPECT_EQ(std::string(v.text()), std::string(c.stored)) << c.text;
    }
    // 2^64 - 1 is too large for int64 but fits uint64, so it has a kind of its own between Integer
    // and Float; one more, 2^64, is a Float in the table above.
    EXPECT_EQ(ParseOne(tape, "18446744073709551615").kind(), Kind::Unsigned);
    EXPECT_EQ(ParseOne(tape, "18446744073709551615").unsignedValue(), std::numeric_limits<uint64_t>::max());
    // The length is given because a string made from the bare literal would end at its NUL.
    EXPECT_EQ(std::string(ParseOne(tape, R"("a\u0000b")").text()), std::string("a\0b", 3));
    EXPECT_TRUE(ParseOne(tape, "true").boolean());
    EXPECT_FALSE(ParseOne(tape, "false").boolean());
    EXPECT_EQ(ParseOne(tape, "null").kind(), Kind::Null);
}

TEST(JsonTapeTest, ContainersHoldTheirMembersInOrderAndTheLastOfARepeatedNameWins) {
    JsonTape tape;
    JsonTape::Ref root = ParseOne(tape, R"( { "a" : [1, {"x":[]}, "t\n"], "b":{}, "a":2, "e\u0301":null } )");
    ASSERT_EQ(root.kind(), Kind::Object);
    // A repeated name counts twice: a, b, a and the accented e make four.
    EXPECT_EQ(root.size(), 4u);
    std::string names;
    root.ForEachMember([&](std::string_view key, JsonTape::Ref) { names += std::string(key) + ";"; });
    EXPECT_EQ(names, "a;b;a;e\xCC\x81;");
    // The walk above meets both members called "a", but a lookup by name gives the later one, 2.
    EXPECT_EQ(root.Find("a").integer(), 2);
    EXPECT_FALSE(root.Find("missing"));
    EXPECT_EQ(root.Find("b").size(), 0u);
    // The first "a", walked element by element past a nested container.
    JsonTape::Ref first;
    // The check on first keeps the earlier "a"; without it the later one would overwrite it.
    root.ForEachMember([&](std::string_view key, JsonTape::Ref v) {
        if (key == "a" && !first) first = v;
    });
    ASSERT_EQ(first.kind(), Kind::Array);
    std::string kinds;
    first.ForEachElement([&](uint32_t i, JsonTape::Ref v) { kinds += std::to_string(i) + ":" + std::to_string(int(v.kind())) + ";"; });
    // Pairs of index and kind number, so this text depends on the order of the Kind enum: 2 is
    // Integer, 7 Object and 5 String. The string having index 2 shows that the object before it
    // was stepped over whole.
    EXPECT_EQ(kinds, "0:2;1:7;2:5;");
    // A tape parsed again holds only the new text.
    EXPECT_EQ(ParseOne(tape, "[]").size(), 0u);
}

TEST(JsonTapeTest, EverythingButOneStrictJsonValueIsRefused) {
    // Roughly by row: broken structure, bad literals and numbers, bad strings and escapes, lone
    // surrogates, invalid UTF-8, comments and byte order marks. 1e400 is refused because no double
    // can hold it, whereas 1e-400 reads as zero. Among the UTF-8 cases are an overlong slash (C0
    // AF), a sequence cut short (E2 82), an encoded surrogate (ED A0 80) and a code point above
    // U+10FFFF (F4 90 80 80).
    const std::string refused[] = {
        "", " ", "{", "}", "[1,]", "[,1]", "{\"a\":}", "{\"a\" 1}", "{a:1}", "{\"a\":1,}", "{'a':1}", "[1 2]",
        "nul", "True", "NaN", "Infinity", "+1", "01", "-", "1.", ".5", "1e", "1e+", "0x10", "1e400", "-1e400",
        "{} extra", "1 2", "\"abc", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"tab\there\"", std::string("\"a\0b\"", 5),
        "\"\\ud83d\"", "\"\\ud83d\\u0041\"", "\"\\ude00\"",
        "\"\xff\"", "\"\x80\"", "\"\xC0\xAF\"", "\"\xE2\x82\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "/* c */ 1", "\xEF\xBB\xBF", "\xEF\xBB" "1",
        // A NUL byte does not end the text: what follows it is not lost in silence.
        std::string("1\0", 2), std::string("{\"a\":1}\0{\"a\":2}", 16),
    };
    JsonTape tape;
    for (const std::string& text : refused) EXPECT_THROW(tape.Parse(text, 128), JsonParseError) << text;
    // The error says where, so a hand-edited resource can be mended.
    try {
        // The stray comma is on the third line after two spaces, the six characters of "size" in
        // quotes, a colon and a space, which makes it column 11.
        tape.Parse("{\n  \"seed\": 3,\n  \"size\": ,\n}", 128);
        // Reached only if Parse returns without throwing.
        ADD_FAILURE() << "accepted";
    } catch (const JsonParseError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3, column 11"), std::string::npos) << e.what();
    }
}

TEST(JsonTapeTest, NestingIsRefusedOnlyBeyondTheLimit) {
    JsonTape tape;
    for (const char* pair : {"[]", "{}"}) {
        // Builds a text of the given depth. Depth 2 gives [[]] for arrays and {"k":{"k":1}} for
        // objects, where the innermost name needs a value to be valid JSON.
        auto nested = [&](int depth) {
            std::string open, close;
            for (int i = 0; i < depth; ++i) {
                open += pair[0] == '[' ? "[" : "{\"k\":";
                close += pair[1];
            }
            return open + (pair[0] == '[' ? "" : "1") + close;
        };
        // The limit is inclusive: 8 levels pass at a limit of 8 and 9 do not. The 1 inside the
        // innermost object is no level of its own.
        EXPECT_NO_THROW(tape.Parse(nested(8), 8)) << pair;
        EXPECT_THROW(tape.Parse(nested(9), 8), JsonParseError) << pair;
    }
}
