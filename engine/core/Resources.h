#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Text assets from the resources folder, by path without extension ("Config/ThirdPersonConfig").
class Resources {
public:
    // The text of `path` + ".json" or ".txt" (or the exact file), or nothing. Paths that would
    // leave the resources folder (absolute, "..") are refused with a logged error.
    // A file above kMaxTextBytes is refused with a logged error and reads as an empty text.
    static std::optional<std::string> LoadText(std::string_view path);
    static constexpr std::uintmax_t kMaxTextBytes = 16u * 1024 * 1024;
    // Test and tool hook: text assets served from memory before the folder is searched.
    static void SetOverride(const std::string& path, std::string text);
    static void ClearOverrides();
    // Whether `relative` is a plain path inside a folder (no absolute path, no "..").
    static bool IsSafeRelativePath(std::string_view relative);
};

// Templates (prefabs) by name or path, each built once by a C++ function into the asset space,
// where its objects are never updated and never found by scene searches.
class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;
    // Process-wide registry of builders.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // The template object in the current World (built on first use), or null when unknown.
    static GameObject* Get(const std::string& name);
    // A fresh, empty template object in the asset space for code that builds templates by hand.
    static GameObject* Create(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace engine
