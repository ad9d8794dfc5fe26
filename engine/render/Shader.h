#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Render queue values: lower draws first.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// A shader as the model knows it: a name, its default render queue and level of detail. The back
// end maps names to its own programs. Shaders are process-wide and found by name.
class Shader {
public:
    Shader(std::string name, int renderQueue = RenderQueue::Geometry, int lod = 100)
        : name_(std::move(name)), renderQueue_(renderQueue), lod_(lod) {}

    const std::string& Name() const { return name_; }
    int DefaultRenderQueue() const { return renderQueue_; }
    // This shader's level of detail; it is drawn only while at most the maximum LOD.
    int Lod() const { return lod_; }
    int MaximumLod() const { return maximumLod_; }
    void SetMaximumLod(int lod) { maximumLod_ = lod; }
    // Whether this shader draws under its own and the global maximum LOD.
    bool IsSupported() const { return IsSupported(GlobalMaximumLod()); }
    bool IsSupported(int globalMaximumLod) const;

    // The shader of this name. An unknown name logs an error naming it and gives the default
    // shader ("Standard").
    static std::shared_ptr<Shader> Find(std::string_view name);
    // True when the name is known (no log).
    static bool Exists(std::string_view name);
    // Adds a shader of the game's own (or gives the one already known by that name).
    static std::shared_ptr<Shader> Register(std::string name, int renderQueue = RenderQueue::Geometry, int lod = 100);
    static std::shared_ptr<Shader> Default();
    static std::vector<std::string> Names();

    // The global maximum level of detail (of the current World); -1 means no limit.
    static int GlobalMaximumLod();
    static void SetGlobalMaximumLod(int lod);

private:
    std::string name_;
    int renderQueue_;
    int lod_;
    int maximumLod_ = -1;
};

}  // namespace engine
