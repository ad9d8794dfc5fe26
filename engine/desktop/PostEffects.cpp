/*
 * Passes the drawn scene through a chain of full-screen fragment shaders. Begin turns effect names
 * into programs in active_ and binds the first of two off-screen targets; the caller then draws
 * the scene, and End runs the programs in list order, swapping the targets between passes, until
 * the last pass lands in framebuffer 0. Init has to succeed with a current GL context before that,
 * and End belongs after a Begin that returned true.
 */
#include "engine/desktop/PostEffects.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// A full-screen triangle from the vertex id alone.
constexpr const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// What every effect starts with: the scene's colour `c` at this pixel.
constexpr const char* kEffectHead = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 outColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
)";

// Ink lines in four directions, more of them the darker the scene is; the scene's colour shows
// between them, lightened like paper.
constexpr const char* kCrosshatch = R"(
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    vec2 p = gl_FragCoord.xy;
    float ink = 0.0;
    if (lum < 0.85 && mod(p.x + p.y, 10.0) < 1.0) ink = 1.0;
    if (lum < 0.65 && mod(p.x - p.y, 10.0) < 1.0) ink = 1.0;
    if (lum < 0.45 && mod(p.x + p.y - 5.0, 10.0) < 1.0) ink = 1.0;
    if (lum < 0.25 && mod(p.x - p.y - 5.0, 10.0) < 1.0) ink = 1.0;
    vec3 paper = mix(c, vec3(1.0), 0.35);
    outColor = vec4(mix(paper, vec3(0.0), ink), 1.0);
}
)";

// Pure green (0, 1, 0) comes out as grey 0.587. The closing brace ends the main() that kEffectHead
// opened.
constexpr const char* kGrayscale = R"(
    outColor = vec4(vec3(dot(c, vec3(0.299, 0.587, 0.114))), 1.0);
}
)";

}  // namespace

PostEffects::~PostEffects() {
    Free();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (crosshatch_) glDeleteProgram(crosshatch_);
    if (grayscale_) glDeleteProgram(grayscale_);
}

// The vertex array holds no attributes, but a core profile refuses to draw without one bound.
bool PostEffects::Init() {
    crosshatch_ = gl::Program(kVertex, (std::string(kEffectHead) + kCrosshatch).c_str(), "Crosshatch");
    grayscale_ = gl::Program(kVertex, (std::string(kEffectHead) + kGrayscale).c_str(), "Grayscale");
    glGenVertexArrays(1, &vao_);
    return crosshatch_ && grayscale_;
}

// Accepts the same names as the chain in Begin, so a new effect has to be added in both.
bool PostEffects::Known(const std::string& name) {
    return name == kCrosshatchShader || name == "Crosshatch" || name == "Grayscale";
}

// Resetting each target to zero handles makes a second call harmless, and the zero size makes the
// next Resize rebuild.
void PostEffects::Free() {
    for (Target& t : targets_) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }
    width_ = height_ = 0;
}

// Does nothing while the size is unchanged. Both targets are rebuilt together because End reads
// one while writing the other.
void PostEffects::Resize(int w, int h) {
    if (w == width_ && h == height_ && targets_[0].fbo) return;
    Free();
    for (Target& t : targets_) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = w, height_ = h;
}

bool PostEffects::Begin(const std::vector<std::string>& effects, int w, int h) {
    active_.clear();
    for (const std::string& name : effects) {
        if (name == kCrosshatchShader || name == "Crosshatch") active_.push_back(crosshatch_);
        else if (name == "Grayscale") active_.push_back(grayscale_);
        else if (reported_.insert(name).second) Log::Warning("Desktop: no shader for the image effect '" + name + "'; skipped");
    }
    // A program that failed to build is 0; dropping it here lets the remaining effects still run.
    std::erase(active_, 0u);
    if (active_.empty() || w < 1 || h < 1) return false;
    Resize(w, h);
    // Has to follow Resize, which leaves framebuffer 0 bound after a rebuild.
    glBindFramebuffer(GL_FRAMEBUFFER, targets_[0].fbo);
    return true;
}

void PostEffects::End(int w, int h) {
    // The triangle must cover every pixel unblended, whatever state the scene left behind.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < active_.size(); ++i) {
        const bool last = i + 1 == active_.size();
        // With three effects the passes go target 0 to 1, 1 to 0, then 0 to the window, so no pass
        // samples the texture it is drawing into.
        glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : targets_[(i + 1) % 2].fbo);
        glViewport(0, 0, w, h);
        glUseProgram(active_[i]);
        glUniform1i(glGetUniformLocation(active_[i], "uScene"), 0);
        glBindTexture(GL_TEXTURE_2D, targets_[i % 2].color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    active_.clear();
}

}  // namespace engine
