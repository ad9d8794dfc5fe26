/*
 * Drives two screen looks: fog and clear colour under water, and a crosshatch image effect. The
 * first compares the camera's height with the stored water height every Update and touches render
 * settings only when the state flips. The second creates its image effect in Start, then feeds the
 * material in LateUpdate after Update has taken over the shared width.
 */
#include "camera/ScreenEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "framework/QualityManager.h"

// ---- under water

void UnderwaterEffect::Awake() {
    RegisterInstance();
    // DisableEffect puts this colour back, so it must be read before the first EnableEffect.
    noramalColor = engine::RenderSettings::FogColor();
}

engine::Camera* UnderwaterEffect::GameCamera() {
    // The rig's camera is the scene's main camera.
    if (!gameCamera) gameCamera = engine::Ref<engine::Camera>(engine::Camera::Main());
    return gameCamera.Get();
}

void UnderwaterEffect::UnderwaterCameraEffect() {
    engine::Camera* camera = GameCamera();
    // With depth 5, a camera at 4.5 is under water (5 >= 4.6) and one at 4.95 is not (5 < 5.05).
    if (camera && depth >= camera->transform().Position().y + Submersion) {
        EnableEffect();
    } else {
        DisableEffect();
        depth = NoWater;
    }
}

void UnderwaterEffect::EnableEffect() {
    // Settings are applied only on the switch, so a new FogColor shows from the next time the
    // effect turns on.
    if (effectEnabled) return;
    // FogStartDistance serves as the far end, and the fog begins at a quarter of it: 20 gives fog
    // from 5 to 20.
    engine::RenderSettings::SetFogEndDistance(FogStartDistance);
    engine::RenderSettings::SetFogStartDistance(FogStartDistance * 0.25f);
    engine::RenderSettings::SetFogColor(FogColor);
    if (engine::Camera* camera = GameCamera()) {
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(FogColor);
    }
    effectEnabled = true;
}

void UnderwaterEffect::DisableEffect() {
    if (!effectEnabled) return;
    engine::RenderSettings::SetFogColor(noramalColor);
    QualityManager::ChangeFog(false);
    // Uses the stored reference without looking up the main camera, so only a camera found earlier
    // is changed.
    if (engine::Camera* camera = gameCamera.Get()) camera->SetClearFlags(engine::CameraClearFlags::Skybox);
    effectEnabled = false;
}

// ---- crosshatch

engine::Material* PostEffectDrawingCrosshatch::scMaterial() const {
    engine::ImageEffect* effect = effect_.Get();
    return effect ? effect->GetMaterial() : nullptr;
}

void PostEffectDrawingCrosshatch::Start() {
    started_ = true;
    // Publishes this component's width first; otherwise the next Update would replace it with the
    // shared value.
    ChangeWidth = Width;
    if (!engine::Shader::Exists(ShaderName)) return;  // the image is left as it is
    if (!effect_) effect_ = engine::Ref<engine::ImageEffect>(gameObject().AddComponent<engine::ImageEffect>(ShaderName));
}

void PostEffectDrawingCrosshatch::Update() { Width = ChangeWidth; }

void PostEffectDrawingCrosshatch::LateUpdate() {
    if (!started_ && engine::Shader::Exists(ShaderName)) Start();  // enabled again after a disable
    engine::Material* material = scMaterial();
    if (!material) return;
    timeX += engine::Time::DeltaTime();
    // Returns to 0 after passing 100, which keeps the shader's time small.
    if (timeX > 100) timeX = 0;
    engine::Camera* camera = GetComponent<engine::Camera>();
    const engine::Vector2 size = camera ? camera->ScreenSize() : engine::Vector2();
    screenResolution = engine::Vector4(size.x, size.y, 0, 0);
    material->SetFloat("_TimeX", timeX);
    material->SetFloat("_Distortion", Width);
    material->SetVector("_ScreenResolution", screenResolution);
}

void PostEffectDrawingCrosshatch::OnDisable() {
    // The material goes with the component's effect; a later enable makes a new one.
    if (engine::ImageEffect* effect = effect_.Get()) engine::Destroy(effect);
    // Both are cleared together: started_ lets LateUpdate call Start again, and the empty
    // reference lets Start add a new effect.
    effect_ = {};
    started_ = false;
}
