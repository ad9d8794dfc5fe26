/*
 * Checks how stored values become C++ values, which happens in two ways. To and FromValue convert
 * between kinds by fixed rules, while Serial's Unbox takes a value only as its own type, apart
 * from untyped maps, which it fills into a record. Conversions that can't be made raise
 * SerialCastError.
 */
#include "engine/persist/Convert.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "SerialTestTypes.h"
#include "engine/persist/Serial.h"

using engine::SerialCastError;
using engine::SerialValue;
using engine::To;
using namespace persist_test;

TEST(ConvertTest, ConvertibleValuesConvertByTheStandardRules) {
    auto date = *engine::DateTime::FromParts(2022, 3, 4, 5, 6, 7, 0, engine::DateTimeKind::Utc);
    // 0.25 is exact in both widths, so a plain equality will do.
    EXPECT_EQ(To<float>(SerialValue::Double(0.25)), 0.25f);
    EXPECT_EQ(To<int64_t>(SerialValue::Int32(5)), 5);
    EXPECT_EQ(To<int32_t>(SerialValue::String(" 12 ")), 12);
    EXPECT_EQ(To<int32_t>(SerialValue::String("-7")), -7);
    // Fractions round half to even.
    EXPECT_EQ(To<int32_t>(SerialValue::Double(2.5)), 2);
    // Rounding halves away from zero would also give 4 here and -2 below; it is 2.5 becoming 2
    // that tells the two rules apart.
    EXPECT_EQ(To<int32_t>(SerialValue::Double(3.5)), 4);
    EXPECT_EQ(To<int32_t>(SerialValue::Single(-1.5f)), -2);
    EXPECT_EQ(To<int32_t>(SerialValue::Bool(true)), 1);
    EXPECT_EQ(To<double>(SerialValue::String("1e3")), 1000.0);
    // 2^40 is below 2^53, so the double holds it exactly.
    EXPECT_EQ(To<double>(SerialValue::Int64(1LL << 40)), 1099511627776.0);
    EXPECT_TRUE(To<bool>(SerialValue::String("True")));
    EXPECT_FALSE(To<bool>(SerialValue::String("false")));
    // Numbers other than 1 count as true as well.
    EXPECT_TRUE(To<bool>(SerialValue::Int32(3)));
    EXPECT_EQ(To<std::string>(SerialValue::Bool(true)), "True");
    EXPECT_EQ(To<std::string>(SerialValue::Double(1.0)), "1");
    // The float nearest 0.7 is about 0.69999999 as a double. The text must be made from the
    // float's own precision, or those digits would show.
    EXPECT_EQ(To<std::string>(SerialValue::Single(0.7f)), "0.7");
    EXPECT_EQ(To<std::string>(SerialValue::Date(date)), "2022-03-04T05:06:07.0000000Z");
    EXPECT_EQ(To<std::string>(engine::Serial<Color>::Box(Color::Blue)), "Blue");
    EXPECT_EQ(To<engine::DateTime>(SerialValue::String("2022-03-04T05:06:07Z")), date);
    EXPECT_EQ(To<Color>(SerialValue::String("Green")), Color::Green);
    EXPECT_EQ(To<Color>(SerialValue::Int32(-2)), Color::Blue);
    // A boxed enum gives its member name as text, as above, and its number as an integer.
    EXPECT_EQ(To<int32_t>(engine::Serial<Color>::Box(Color::Blue)), -2);
    // Null is a valid value for an optional; for a plain int32_t the next test expects it to
    // raise.
    EXPECT_EQ(To<std::optional<int32_t>>(SerialValue()), std::nullopt);
    EXPECT_EQ(To<std::optional<int32_t>>(SerialValue::String("4")), 4);
}

TEST(ConvertTest, ImpossibleConversionsRaise) {
    // Wrapped in functions so that a conversion runs inside EXPECT_THROW and not while the table
    // is built. The range cases lie well outside: 1 << 33 is 8589934592 against an int32 maximum
    // of 2147483647, and 1e30 is far above the int64 maximum of about 9.2e18.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"text abc as int", [] { To<int32_t>(SerialValue::String("abc")); }},
        {"text 12abc as int", [] { To<int32_t>(SerialValue::String("12abc")); }},
        {"int64 beyond int32", [] { To<int32_t>(SerialValue::Int64(1LL << 33)); }},
        {"double beyond int64", [] { To<int64_t>(SerialValue::Double(1e30)); }},
        {"NaN as int", [] { To<int32_t>(SerialValue::Double(std::nan(""))); }},
        {"text as bool", [] { To<bool>(SerialValue::String("yes")); }},
        {"date as number", [] { To<double>(SerialValue::Date({})); }},
        {"number as date", [] { To<engine::DateTime>(SerialValue::Int32(1)); }},
        {"empty text as double", [] { To<double>(SerialValue::String("")); }},
        {"int without member as enum", [] { To<Color>(SerialValue::Int32(5)); }},
        {"unknown member name", [] { To<Color>(SerialValue::String("Purple")); }},
        {"null as int", [] { To<int32_t>(SerialValue()); }},
        {"anything as a record", [] { To<Other>(SerialValue::Int32(1)); }},
    };
    for (auto& [what, convert] : cases) EXPECT_THROW(convert(), SerialCastError) << what;
}

TEST(ConvertTest, UnboxCastsOnlyItsOwnTypeWhileFromValueConverts) {
    // The value 1 would fit, yet the cast is refused because the stored type is Int64; FromValue
    // accepts the same value below.
    EXPECT_THROW(engine::Serial<int32_t>::Unbox(SerialValue::Int64(1)), SerialCastError);
    EXPECT_THROW(engine::Serial<Other>::Unbox(engine::Serial<Score>::Box(Score{})), SerialCastError);
    EXPECT_EQ(engine::FromValue<int32_t>(SerialValue::Int64(1)), 1);
    // Null becomes an empty string here, not an error.
    EXPECT_EQ(engine::FromValue<std::string>(SerialValue()), "");
    // An untyped map fills a record field by field, converting where it must.
    SerialValue map = SerialValue::Object(engine::TypeRegistry::ObjectMap());
    // Stored as an Int64 and a Double on purpose: inside an untyped map such values are converted
    // to the field's type, though a direct Unbox of an Int64 as int32_t was refused above.
    map.Set("points", SerialValue::Int64(3));
    map.Set("ratio", SerialValue::Double(0.5));
    // The map carries no record type, so it can be filled into Score; the boxed Score above was
    // refused as Other because it did carry one.
    Score s = engine::Serial<Score>::Unbox(map);
    EXPECT_EQ(s.points, 3);
    EXPECT_EQ(s.ratio, 0.5f);
}
