// Feeds arbitrary text to the object-graph JSON reader. Besides not crashing, whatever it reads
// must write back as text that reads again to the same value and the same text. Its parser must
// accept exactly the texts a general JSON library accepts, and find the same values in them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/persist/JsonTape.h"
#include "engine/persist/Convert.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"
#include "engine/persist/WallClock.h"

namespace {

enum class Mood { Calm = 0, Angry = 1, Lost = -1 };

struct Inner {
    std::vector<float> values;
    std::map<std::string, Mood> moods;
    static void Describe(engine::RecordBuilder<Inner>& r) {
        r.Name("Fuzz.Inner").Field("values", &Inner::values).Field("moods", &Inner::moods);
    }
};

struct Outer {
    int32_t count = 0;
    int64_t big = 0;
    bool flag = false;
    double ratio = 0;
    std::string name;
    engine::DateTime when;
    std::optional<Inner> inner;
    std::vector<engine::SerialValue> anything;
    static void Describe(engine::RecordBuilder<Outer>& r) {
        r.Name("Fuzz.Outer")
            .Field("count", &Outer::count)
            .Field("big", &Outer::big)
            .Field("flag", &Outer::flag)
            .Field("ratio", &Outer::ratio)
            .Field("name", &Outer::name)
            .Field("when", &Outer::when)
            .Field("inner", &Outer::inner)
            .Field("anything", &Outer::anything);
    }
};

}  // namespace

template <>
struct engine::SerialEnum<Mood> {
    static constexpr const char* Name = "Fuzz.Mood";
    static constexpr std::pair<const char*, Mood> Members[] = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Lost", Mood::Lost}};
};

namespace {

nlohmann::json FromTape(engine::JsonTape::Ref v) {
    using K = engine::JsonTape::Kind;
    switch (v.kind()) {
        case K::Null: return nullptr;
        case K::Bool: return v.boolean();
        case K::Integer: return v.integer();
        case K::Unsigned: return v.unsignedValue();
        case K::Float: return v.number();
        case K::String: return std::string(v.text());
        case K::Array: {
            nlohmann::json a = nlohmann::json::array();
            v.ForEachElement([&](uint32_t, engine::JsonTape::Ref e) { a.push_back(FromTape(e)); });
            return a;
        }
        case K::Object: {
            nlohmann::json o = nlohmann::json::object();
            v.ForEachMember([&](std::string_view key, engine::JsonTape::Ref m) { o[std::string(key)] = FromTape(m); });
            return o;
        }
    }
    return nullptr;
}

void SameAsReference(std::string_view text) {
    engine::JsonTape tape;
    bool ours = true;
    try {
        tape.Parse(text, 1 << 20);  // the reference has no nesting limit
    } catch (const engine::JsonParseError&) {
        ours = false;
    }
    // A NUL byte is never JSON; the reference library takes it for the end of the text.
    if (text.find('\0') != std::string_view::npos) {
        if (ours) __builtin_trap();
        return;
    }
    if (ours != nlohmann::json::accept(text.begin(), text.end())) __builtin_trap();
    if (ours && FromTape(tape.Root()) != nlohmann::json::parse(text.begin(), text.end())) __builtin_trap();
}

void RoundTrip(std::string_view text, const engine::TypeDesc& declared) {
    engine::SerialValue first;
    try {
        first = engine::ObjectJson::Read(text, declared);
    } catch (const engine::JsonParseError&) {
        return;
    }
    std::string once = engine::ObjectJson::Write(first, declared);
    // Written text always parses: a parse error here is a writer fault and crashes the run.
    engine::SerialValue second = engine::ObjectJson::Read(once, declared);
    if (!(second == first)) __builtin_trap();
    if (engine::ObjectJson::Write(second, declared) != once) __builtin_trap();

    if (first.IsConvertible()) {
        try {
            (void)engine::convert::ToString(first);
            (void)engine::convert::ToInt32(first);
            (void)engine::convert::ToDouble(first);
        } catch (const engine::SerialCastError&) {
        }
    }
    try {
        (void)engine::Serial<Outer>::Unbox(first);
    } catch (const engine::SerialCastError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::WallClock::SetFixedOffsetMinutes(150);
        (void)engine::Serial<Outer>::Desc();
        (void)engine::Serial<std::map<std::string, int32_t>>::Desc();
        return true;
    }();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SameAsReference(text);
    RoundTrip(text, engine::TypeRegistry::Object());
    RoundTrip(text, engine::Serial<Outer>::Desc());
    if (engine::Log::EntryCount() > 1000) engine::Log::Clear();
    return 0;
}
