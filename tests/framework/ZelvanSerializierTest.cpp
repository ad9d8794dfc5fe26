/*
 * Turns values into JSON text and back, with the type either read from the text or declared by the
 * caller. The tests separate two kinds of bad input: well-formed text of the wrong type gives a
 * default value, while broken text throws.
 */
#include "framework/ZelvanSerializier.h"

#include <map>

#include "ProfileFixture.h"
#include "framework/SystemSettingsList.h"

class ZelvanSerializierTest : public ProfileTest {};

TEST_F(ZelvanSerializierTest, WritesTheRunTimeTypeAndReadsItBack) {
    std::string text = ZelvanSerializier::JSONSerialize(SystemSettingsList::FarClipPlane);
    EXPECT_EQ(text, R"({"$content":"FarClipPlane","$type":"SystemSettingsList"})");
    engine::SerialValue object = ZelvanSerializier::JSONDeserialize(text);
    EXPECT_EQ(engine::Serial<SystemSettingsList>::Unbox(object), SystemSettingsList::FarClipPlane);
    EXPECT_EQ(ZelvanSerializier::JSONDeserialize<SystemSettingsList>(text), SystemSettingsList::FarClipPlane);
}

TEST_F(ZelvanSerializierTest, DeclaredTypeReadsBareTextAndGivesTheDefaultForAMisfit) {
    using Map = std::map<std::string, int32_t>;
    EXPECT_EQ(ZelvanSerializier::JSONDeserialize<Map>(R"({"a":1,"b":2})"), (Map{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(ZelvanSerializier::JSONDeserialize<int32_t>("17"), 17);
    // The text holds a string but an integer is asked for, so the result is 0 and nothing is
    // thrown.
    EXPECT_EQ(ZelvanSerializier::JSONDeserialize<int32_t>(R"({"$content":"x","$type":"System.String"})"), 0);
    // With no declared type to fall back on, an unknown type name gives a null value.
    EXPECT_TRUE(ZelvanSerializier::JSONDeserialize(R"({"$content":1,"$type":"Not.Known"})").IsNull());
}

TEST_F(ZelvanSerializierTest, EmptyOrMalformedTextRaises) {
    EXPECT_THROW(ZelvanSerializier::JSONDeserialize(""), engine::JsonParseError);
    EXPECT_THROW(ZelvanSerializier::JSONDeserialize("{\"a\""), engine::JsonParseError);
    // A declared type does not soften a parse error: the default covers only text that parses.
    EXPECT_THROW(ZelvanSerializier::JSONDeserialize<int32_t>("[1,"), engine::JsonParseError);
}
