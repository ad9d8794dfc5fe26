#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"

namespace engine {
class Camera;
class ImageEffect;
class Material;
}  // namespace engine

// The fog under water: while the camera is below the surface height the player's surface sensor
// last wrote (SetDepth), the scene's fog turns into a short, dense one of FogColor and the camera
// clears to that colour instead of the sky. Once the camera is above it, the depth is forgotten:
// the sensor writes it again while the player is at the water.
class UnderwaterEffect : public engine::Behaviour,
                         public engine::SceneInstance<UnderwaterEffect, engine::Registration::LastWins,
                                                      engine::WhenMissing::FindInScene> {
public:
    static constexpr float NoWater = -1000;
    // The camera counts as under water this far below the surface.
    static constexpr float Submersion = 0.1f;

    engine::Color FogColor{0.05f, 0.2f, 0.3f, 1};
    float FogDensity = 0.1f;
    float FogStartDistance = 20;
    engine::Color noramalColor;
    engine::Ref<engine::Camera> gameCamera;
    float depth = NoWater;
    bool effectEnabled = false;

    void SetDepth(float d) { depth = d; }
    void EnableEffect();
    void DisableEffect();
    void UnderwaterCameraEffect();

    void Awake() override;
    void Update() override { UnderwaterCameraEffect(); }
    void OnDisable() override { DisableEffect(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    engine::Camera* GameCamera();
};

// A pencil-drawing look for a camera: the image goes through the "PostEffect/Drawing_Crosshatch"
// shader, whose stroke width (Width, changed for all cameras through ChangeWidth) and time it
// feeds every frame. Without that shader the image stays as it is.
class PostEffectDrawingCrosshatch : public engine::Behaviour {
public:
    static constexpr const char* ShaderName = "PostEffect/Drawing_Crosshatch";
    static inline float ChangeWidth = 2;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsCrosshatch = engine::ProcessState::OnReset([] { ChangeWidth = 2; });

    float timeX = 1;
    engine::Vector4 screenResolution;
    float Width = 2;

    // The effect's material (made on first use), or null without the shader.
    engine::Material* scMaterial() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ImageEffect> effect_;
    bool started_ = false;
};
