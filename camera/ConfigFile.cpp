// The configuration store's JSON files: the reader of override files and resources, and the writer.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>

#include "camera/Config.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/SerialError.h"
#include "engine/persist/TypeRegistry.h"
#include "framework/ZelvanSerializier.h"

namespace camera {
namespace {
using engine::SerialKind;
using engine::SerialValue;

// Nothing when the file does not exist; an unreadable file is logged and reads as nothing.
std::optional<std::string> ReadTextFile(const std::string& path) {
    // The error_code overload keeps a failed file query from throwing; it then counts as no file.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it returns an empty string rather
    // than an error.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        engine::Log::Error("Cannot read " + path);
        return std::nullopt;
    }
    return text.str();
}

// Written beside the target first and then moved over it, so a failed write leaves the old file.
bool WriteTextFile(const std::string& path, const std::string& content) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // A failure to create the folders shows up when the temporary file cannot be opened.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        // Closing flushes the buffer, so the check below also catches a late failure such as a
        // full disk, and the file is closed before it is moved.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            engine::Log::Error("Cannot write " + path);
            return false;
        }
    }
    // The temporary file sits in the target's own folder, so the move stays on one file system and
    // replaces an existing target.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        engine::Log::Error("Cannot write " + path);
        return false;
    }
    return true;
}

// A map from text to values of any type: what the format's maps are read as.
bool IsObjectMap(const SerialValue& v) {
    // Null is ruled out before the kind is read. The element type is compared by address, so only
    // maps whose element is the registry's own object type pass.
    return !v.IsNull() && v.Kind() == SerialKind::Map && v.Type()->element == &engine::TypeRegistry::Object();
}

// Takes whole numbers as well as fractions and refuses negative or non-finite times; 0 passes and
// makes a switch complete at once. The out value may have been written even when the result is
// false, so callers must go by the result.
bool ReadSeconds(const SerialValue& v, float& out) {
    if (v.IsNull()) return false;
    switch (v.Kind()) {
        case SerialKind::Int32: out = static_cast<float>(v.GetInt32()); break;
        case SerialKind::Int64: out = static_cast<float>(v.GetInt64()); break;
        case SerialKind::Single: out = v.GetSingle(); break;
        case SerialKind::Double: out = static_cast<float>(v.GetDouble()); break;
        default: return false;
    }
    return std::isfinite(out) && out >= 0.0f;
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Values no blend can carry: a NaN or infinity would spread into every eased step, and a range
// whose minimum exceeds its maximum has no value an editor could offer.
std::string ValueProblem(const Param& p) {
    // Switches, texts and selections pass unchecked. A range may have equal limits, and its value
    // is not compared with them: value 5 with limits 0 and 3 passes.
    bool finite = true;
    if (auto* r = dynamic_cast<const RangeParam*>(&p)) {
        if (!Finite({r->value, r->min, r->max})) return "holds a value that is not a finite number";
        if (r->min > r->max) return "has a minimum above its maximum";
    } else if (auto* v3 = dynamic_cast<const Vector3Param*>(&p)) {
        finite = Finite({v3->value.x, v3->value.y, v3->value.z});
    } else if (auto* v2 = dynamic_cast<const Vector2Param*>(&p)) {
        finite = Finite({v2->value.x, v2->value.y});
    }
    return finite ? std::string() : "holds a value that is not a finite number";
}

// A record from a parameter entry, or null with the reason.
std::unique_ptr<Param> ReadParam(const SerialValue& item, std::string& error) {
    // Checks run from the outside in: a list, then a kind name at its head, then the record's own
    // parsing, then its numbers. Each step relies on the one before it.
    if (item.IsNull() || item.Kind() != SerialKind::List) {
        error = "is not a list";
        return nullptr;
    }
    const auto& elements = item.GetElements();
    if (elements.empty() || elements[0].IsNull() || elements[0].Kind() != SerialKind::String) {
        error = "does not start with a kind name";
        return nullptr;
    }
    auto kind = ParseConfigValue(elements[0].GetString());
    if (!kind) {
        error = "names an unknown kind \"" + elements[0].GetString() + "\"";
        return nullptr;
    }
    auto record = Param::Make(*kind);
    if (!record->Deserialize(item)) {
        error = std::string("is not a well-formed ") + ToString(*kind);
        return nullptr;
    }
    error = ValueProblem(*record);
    return error.empty() ? std::move(record) : nullptr;
}
}  // namespace

std::string Config::ResourceDir() {
    return engine::Application::PersistentDataPath() + "/Prefabs/Managers/GameCamera/Resources/Config/";
}

// The name becomes part of a file path, so only letters, digits and underscores are accepted;
// "../X" or a name with a dot is refused. The cast is needed because isalnum is undefined for most
// negative char values.
bool Config::Misnamed() const {
    const std::string name = ClassName();
    if (name.empty()) return true;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return true;
    return false;
}

std::string Config::DefaultConfigPath() const {
    if (Misnamed()) {
        engine::Log::Error("Config: the class name \"" + ClassName() + "\" is not a plain file name; no override file is read");
        return {};
    }
    return ResourceDir() + ClassName() + ".json";
}

void Config::RefreshResourceAsset() {
    // Cleared first so a refused name does not leave an earlier text behind.
    ResourceAsset.reset();
    if (Misnamed()) return;
    ResourceAsset = engine::Resources::LoadText(ResourceDirRel() + ClassName());
}

bool Config::Deserialize(const std::string& path) {
    std::optional<std::string> text = ReadTextFile(path);
    std::string source = path;
    if (!text || text->empty()) {
        // The resource text is kept once found; RefreshResourceAsset has to be called to pick up a
        // changed one.
        if (!ResourceAsset) RefreshResourceAsset();
        text = ResourceAsset;
        source = "the resource " + ResourceDirRel() + ClassName();
    }
    if (!text || text->empty()) return false;
    return DeserializeText(*text, source);
}

bool Config::DeserializeText(std::string_view text, const std::string& source) {
    SerialValue root;
    try {
        // Parsing finishes before a table is touched, so invalid text changes nothing. After this
        // point entries are applied one by one, and a bad one is skipped without undoing the
        // others.
        root = ZelvanSerializier::JSONDeserialize(text);
    } catch (const engine::SerialError& e) {
        engine::Log::Error(ClassName() + ": " + source + " is not valid JSON (" + e.what() + "); the built-in values stay");
        return false;
    }
    if (!IsObjectMap(root)) {
        engine::Log::Error(ClassName() + ": " + source + " does not hold a map of sub-modes; the built-in values stay");
        return false;
    }
    for (const auto& [mode, value] : root.GetMembers()) {
        if (!IsObjectMap(value)) {
            engine::Log::Error(ClassName() + ": " + source + ": the entry \"" + mode + "\" is not a map; skipped");
            continue;
        }
        for (const auto& [key, item] : value.GetMembers()) {
            const std::string where = ClassName() + ": " + source + ": \"" + mode + "\"/\"" + key + "\" ";
            // This top-level name is reserved: its entries are times per sub-mode, so "Aim" with
            // 0.5 here sets the time for blending into "Aim".
            if (mode == kTransitionsKey) {
                float seconds;
                if (!ReadSeconds(item, seconds)) {
                    engine::Log::Error(where + "is not a time in seconds; ignored");
                    continue;
                }
                Transitions.Put(key, seconds);
                continue;
            }
            std::string error;
            std::unique_ptr<Param> record = ReadParam(item, error);
            if (!record) {
                engine::Log::Error(where + error + "; ignored");
                continue;
            }
            // The kind a key has in the tables is fixed: a blend needs both ends of one kind.
            const ParamTable* table = Params.Find(mode);
            const Param* existing = table ? table->Find(key) : nullptr;
            // For a new sub-mode or key the first table decides the kind, since CompleteTables and
            // the blend take their keys from it.
            if (!existing && KeyTable()) existing = KeyTable()->Find(key);
            if (existing && existing->Type() != record->Type()) {
                engine::Log::Error(where + "is a " + ToString(record->Type()) + " but the table holds a " +
                                   ToString(existing->Type()) + "; ignored");
                continue;
            }
            // Creates the table when the text names a new sub-mode; CompleteTables below then
            // fills in what it lacks.
            Params[mode].Put(key, std::move(record));
        }
    }
    CompleteTables();
    // True means the text was a map, even if each entry in it was skipped.
    return true;
}

std::string Config::SerializeText() const {
    const auto& mapType = engine::TypeRegistry::ObjectMap();
    SerialValue root = SerialValue::Object(mapType);
    for (const auto& [mode, table] : Params) {
        SerialValue entries = SerialValue::Object(mapType);
        for (const auto& [key, param] : table) entries.GetMembers().emplace_back(key, param->Serialize());
        root.Set(mode, std::move(entries));
    }
    // A lone sub-mode has nothing to switch to, so its time is left out.
    if (Params.Size() > 1) {
        SerialValue times = SerialValue::Object(mapType);
        for (const auto& [mode, seconds] : Transitions) times.GetMembers().emplace_back(mode, SerialValue::Single(seconds));
        root.Set(kTransitionsKey, std::move(times));
    }
    return ZelvanSerializier::JSONSerialize(root);
}

bool Config::Serialize(const std::string& path) const {
    const std::string text = SerializeText();
    // Refusing an empty text keeps the existing file from being overwritten with nothing.
    if (text.empty()) return false;
    return WriteTextFile(path, text);
}

}  // namespace camera
