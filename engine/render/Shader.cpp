/*
 * Keeps one process-wide table of shaders keyed by name, filled with the built-in ones before its
 * first lookup. Find and Register hand out shared pointers to the table's own objects, so a
 * maximum LOD set through one pointer is seen by everyone holding that shader. The global LOD
 * limit lives apart from the table, in the render settings state.
 */
#include "engine/render/Shader.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {
// std::less<> lets find take a string_view without building a std::string for each lookup.
struct ShaderTable {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
    ShaderTable() {
        // The built-in names the game's content uses.
        const struct {
            const char* name;
            int queue;
        } builtIn[] = {
            {"Standard", RenderQueue::Geometry},
            {"Diffuse", RenderQueue::Geometry},
            {"Unlit/Color", RenderQueue::Geometry},
            {"Unlit/Texture", RenderQueue::Geometry},
            {"Unlit/Transparent", RenderQueue::Transparent},
            {"Transparent/Diffuse", RenderQueue::Transparent},
            {"Sprites/Default", RenderQueue::Transparent},
            {"Particles/Standard Unlit", RenderQueue::Transparent},
            {"Particles/Additive", RenderQueue::Transparent},
            {"Skybox/Procedural", RenderQueue::Background},
            {"UI/Default", RenderQueue::Transparent},
            {"PostEffect/Drawing_Crosshatch", RenderQueue::Overlay},
        };
        for (auto& s : builtIn) byName.emplace(s.name, std::make_shared<Shader>(s.name, s.queue));
    }
};
// Built on the first call, so code running during static initialization can look shaders up too.
ShaderTable& Table() {
    static ShaderTable t;
    return t;
}
}  // namespace

// Both limits are inclusive and a negative one is no limit: LOD 100 passes a global limit of 100
// but fails at 99.
bool Shader::IsSupported(int global) const {
    if (global >= 0 && lod_ > global) return false;
    return maximumLod_ < 0 || lod_ <= maximumLod_;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& t = Table().byName;
    if (auto it = t.find(name); it != t.end()) return it->second;
    Log::Error("Shader '" + std::string(name) + "' not found; using the default shader");
    return Default();
}

bool Shader::Exists(std::string_view name) { return Table().byName.find(name) != Table().byName.end(); }

// For a known name the queue and LOD passed in are ignored.
std::shared_ptr<Shader> Shader::Register(std::string name, int renderQueue, int lod) {
    auto& t = Table().byName;
    if (auto it = t.find(name); it != t.end()) return it->second;
    auto shader = std::make_shared<Shader>(name, renderQueue, lod);
    t.emplace(std::move(name), shader);
    return shader;
}

// Dereferenced unchecked: "Standard" must stay in the built-in list.
std::shared_ptr<Shader> Shader::Default() { return Table().byName.find("Standard")->second; }

std::vector<std::string> Shader::Names() {
    std::vector<std::string> out;
    for (auto& [name, s] : Table().byName) out.push_back(name);
    return out;
}

int Shader::GlobalMaximumLod() { return RenderSettings::State().globalMaximumLod; }
void Shader::SetGlobalMaximumLod(int lod) { RenderSettings::State().globalMaximumLod = lod < 0 ? -1 : lod; }

}  // namespace engine
