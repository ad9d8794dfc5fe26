#pragma once
#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// The scene-wide look, one set per World: fog, ambient light, skybox rotation, the global shader
// level of detail.
struct RenderState : WorldModule {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    float skyboxRotation = 0.0f;  // degrees about the world up axis
    int globalMaximumLod = -1;
};

// Fog and ambient light of the current World. Fog distances that are not numbers or negative are
// refused with a logged error and the old value kept; an end before the start is allowed (the
// back end then draws everything past the end fully fogged), as is usual for linear fog.
class RenderSettings {
public:
    static bool Fog() { return State().fog; }
    static void SetFog(bool on) { State().fog = on; }
    static FogMode GetFogMode() { return State().fogMode; }
    static void SetFogMode(FogMode mode) { State().fogMode = mode; }
    static const Color& FogColor() { return State().fogColor; }
    static void SetFogColor(const Color& c) { State().fogColor = c; }
    static float FogStartDistance() { return State().fogStartDistance; }
    static bool SetFogStartDistance(float distance);
    static float FogEndDistance() { return State().fogEndDistance; }
    static bool SetFogEndDistance(float distance);
    static float FogDensity() { return State().fogDensity; }
    static bool SetFogDensity(float density);
    // How much fog covers a point at this distance from the camera: 0 none (or fog off) to 1.
    static float FogAmount(float distance);
    // The same from a state already looked up (a loop over many draws).
    static float FogAmount(const RenderState& state, float distance);

    static const Color& AmbientLight() { return State().ambientLight; }
    static void SetAmbientLight(const Color& c) { State().ambientLight = c; }
    static float AmbientIntensity() { return State().ambientIntensity; }
    static void SetAmbientIntensity(float v) { State().ambientIntensity = v; }
    static float SkyboxRotation() { return State().skyboxRotation; }
    static void SetSkyboxRotation(float degrees);

    static RenderState& State() { return World::Current().Module<RenderState>(); }
};

}  // namespace engine
