#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/desktop/Gl.h"

namespace engine {

// Full-screen image effects by shader name over the drawn scene (before the UI canvas): the scene
// is drawn into an off-screen target, then each listed effect runs in turn, the last one into the
// window. Effects we have a shader for: the game's "PostEffect/Drawing_Crosshatch" (also
// "Crosshatch": ink hatching by brightness) and "Grayscale". Other names are logged once and
// skipped.
class PostEffects {
public:
    static constexpr const char* kCrosshatchShader = "PostEffect/Drawing_Crosshatch";
    PostEffects() = default;
    ~PostEffects();
    PostEffects(const PostEffects&) = delete;
    PostEffects& operator=(const PostEffects&) = delete;

    bool Init();
    static bool Known(const std::string& name);
    // Binds the off-screen target when at least one known effect is listed; false otherwise (the
    // scene then draws straight into the window).
    bool Begin(const std::vector<std::string>& effects, int width, int height);
    // Runs the effects into the window's framebuffer.
    void End(int width, int height);

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
    };
    void Resize(int width, int height);
    void Free();

    GLuint vao_ = 0;
    GLuint crosshatch_ = 0, grayscale_ = 0;
    Target targets_[2];
    int width_ = 0, height_ = 0;
    std::vector<GLuint> active_;
    std::set<std::string> reported_;
};

}  // namespace engine
