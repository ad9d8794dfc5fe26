/*
 * Serves text assets and prefab templates by name. Text is looked up first in an in-memory
 * override map, then on disk under the resources folder. Template builders sit in a process-wide
 * map, while the objects they build are cached per World, so a new World builds its own on first
 * request.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::map<std::string, std::string>& Overrides() {
    static std::map<std::string, std::string> o;
    return o;
}
std::map<std::string, Templates::Builder>& Builders() {
    static std::map<std::string, Templates::Builder> b;
    return b;
}
// The templates built in the current World.
struct TemplateCache : WorldModule {
    std::map<std::string, Ref<GameObject>> built;
};
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload turns a filesystem error into nullopt instead of a throw, so
    // LoadText goes on to the next extension.
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    // A text asset is data the game reads whole at once: a huge file would stall the start for a
    // minute and take gigabytes, so it is refused by its size before a byte is read.
    if (const auto size = std::filesystem::file_size(p, ec); !ec && size > Resources::kMaxTextBytes) {
        Log::Error("Resource " + p.string() + " is " + std::to_string(size / (1024 * 1024)) + " MiB, more than the " +
                   std::to_string(Resources::kMaxTextBytes / (1024 * 1024)) + " MiB a resource may be; not read");
        // An empty text rather than nullopt ends the search in LoadText, so a refused .json isn't
        // replaced by a .txt of the same name.
        return std::string();
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

bool Resources::IsSafeRelativePath(std::string_view relative) {
    if (relative.empty()) return false;
    std::filesystem::path p{std::string(relative)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared: "a..b/c" passes, while "a/../b" is refused although it would
    // stay inside.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::string key(path);
    // Overrides match the exact key and come before the path check, so they may use keys the disk
    // lookup would refuse.
    if (auto it = Overrides().find(key); it != Overrides().end()) return it->second;
    if (!IsSafeRelativePath(path)) {
        Log::Error("Resource path refused (outside the resources folder): " + key);
        return std::nullopt;
    }
    std::filesystem::path base(Application::ResourcesPath());
    for (const char* ext : {".json", ".txt", ""}) {
        auto text = ReadFile(base / (key + ext));
        if (text) return text;
    }
    return std::nullopt;
}

void Resources::SetOverride(const std::string& path, std::string text) { Overrides()[path] = std::move(text); }
void Resources::ClearOverrides() { Overrides().clear(); }
namespace {
[[maybe_unused]] const bool kResetsOverrides = ProcessState::OnReset([] { Resources::ClearOverrides(); });
}  // namespace

void Templates::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
bool Templates::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }

GameObject* Templates::Get(const std::string& name) {
    auto& cache = World::Current().Module<TemplateCache>();
    // An entry whose Ref has become empty counts as not built, and the template is built again.
    if (auto it = cache.built.find(name); it != cache.built.end() && it->second) return it->second.Get();
    auto b = Builders().find(name);
    if (b == Builders().end()) return nullptr;
    // The leaf of a path ("Vehicles/Police") names the object.
    std::string leaf = name.substr(name.find_last_of('/') + 1);
    GameObject* root = Create(leaf);
    try {
        b->second(*root);
    } catch (const std::exception& e) {
        // The partly built root is still cached and returned, so a failing builder isn't rerun on
        // each request.
        Log::Exception(e.what());
    }
    // Stored only once the builder has returned, so a builder must not ask for its own name.
    cache.built[name] = Ref<GameObject>(root);
    return root;
}

GameObject* Templates::Create(const std::string& name) {
    return GameObject::CreateAsset(name);
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [n, b] : Builders()) out.push_back(n);
    return out;
}

}  // namespace engine
