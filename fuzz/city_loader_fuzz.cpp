// The city loader and the resource reader on arbitrary input: a resource path, a newline, then a
// file's text. A path the reader accepts must stay inside the resources folder; the text read as
// the city description must give a city the builder can use (the file's values or, when they are
// unusable, the built-in default); read as a road map it may be refused but never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "content/CityData.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/SerialError.h"

namespace {
namespace fs = std::filesystem;

void CheckPathStaysInside(std::string_view path) {
    if (!engine::Resources::IsSafeRelativePath(path)) return;
    static const fs::path root = fs::path("/resources-root");
    const fs::path joined = (root / fs::path(std::string(path))).lexically_normal();
    const fs::path inside = joined.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") __builtin_trap();
}

void ReadAsRoadMap(std::string_view text) {
    try {
        engine::SerialValue v = engine::ObjectJson::Read(text, engine::Serial<content::RoadMapData>::Desc());
        if (!v.IsNull()) (void)engine::Serial<content::RoadMapData>::Unbox(v);
    } catch (const engine::SerialError&) {
        // refused with its reason: what the loader logs
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view path = input.substr(0, newline);
    const std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    CheckPathStaysInside(path);

    engine::Resources::SetOverride("City/Fuzz", std::string(text));
    const content::CityDesc desc = content::LoadCityDesc("City/Fuzz");
    if (!desc.Problem().empty()) __builtin_trap();
    ReadAsRoadMap(text);
    engine::Resources::ClearOverrides();
    engine::Log::Clear();
    return 0;
}
