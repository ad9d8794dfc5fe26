#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

// The two effect shaders of UI sprites (process-wide, registered on first use). The window's
// canvas draws their floats: "_MixFactor" (grey mix), "_ShineLocation", "_ShineWidth" and
// "_EmissionGain" (the shine band).
namespace UIEffectShaders {
inline constexpr const char* kBlackWhite = "UISprite/BlackWhite";
inline constexpr const char* kShine = "UISprite/Shine";
std::shared_ptr<engine::Shader> BlackWhite();
std::shared_ptr<engine::Shader> Shine();
}  // namespace UIEffectShaders

// A shader effect on the UI graphic of the same object. Enabling gives the graphic a material of
// its own made from m_Shader (keeping the graphic's colour, pixel snap and texture placement);
// each frame the kind writes its values into it; disabling hands the graphic back its own look.
// Without a graphic, a shader or shader support the effect disables itself with a warning.
class UISpriteColorBase : public engine::Behaviour {
public:
    engine::Ref<engine::Graphic> uispriteRenderer;
    std::shared_ptr<engine::Shader> m_Shader;

    // The kind's name in messages and the material's name ("UISprite/<name>").
    virtual std::string TypeName() const = 0;
    // The material made for the graphic, or null while the effect is off.
    engine::Material* EffectMaterial() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    virtual void Initialize() {}
    virtual void UpdateShader(engine::Material& material) = 0;

private:
    bool CreateMaterial();
    std::shared_ptr<engine::Material> made_, previous_;
};

// Grey-scale mix: 0 = full colour, 1 = grey.
class UIColorBlackWhite : public UISpriteColorBase {
public:
    UIColorBlackWhite();
    std::string m_MixColorPropertyName = "_MixFactor";
    float mixFactor = 0;
    std::string TypeName() const override { return "UIColorBlackWhite"; }

protected:
    void UpdateShader(engine::Material& material) override;
};

// A bright band across the sprite at shinePositon (0..1 across the image).
class UIColorShine : public UISpriteColorBase {
public:
    UIColorShine();
    std::string m_LocationPropertyName = "_ShineLocation";
    std::string m_ShineWidthPropertyName = "_ShineWidth";
    std::string m_EmissionPropertyName = "_EmissionGain";
    float shinePositon = 0;
    float shineWidth = 0.01f;
    float shineEmission = 0.3f;
    std::string TypeName() const override { return "UIColorShine"; }

protected:
    void UpdateShader(engine::Material& material) override;
};

// The grey mix of the UIColorBlackWhite on the same object approaching its target exponentially
// (unscaled time).
class BlackWhiteAmimation : public engine::Behaviour {
public:
    float speed = 1;
    engine::Ref<UIColorBlackWhite> m_UIColor;
    void SetBlackWhite(bool grey) { targetFactor_ = grey ? 1.0f : 0.0f; }
    float TargetFactor() const { return targetFactor_; }

    void OnEnable() override;
    void Update() override;

private:
    float targetFactor_ = 0;
};

// Sweeps the shine of the UIColorShine on the same object along animCurve from the start each time
// it is enabled (unscaled time); a looping curve repeats the sweep.
class ShineAnimation : public engine::Behaviour {
public:
    engine::AnimationCurve animCurve;
    float speed = 1;
    float t = 0;
    engine::Ref<UIColorShine> m_UIColorShine;

    void OnEnable() override;
    void Update() override;
};

// Cycles the colour of the graphic on the same object through m_Gradient, read at animCurve(t)
// (unscaled time, from the start each time it is enabled).
class UIGradient : public engine::Behaviour {
public:
    engine::Gradient m_Gradient;
    engine::Ref<engine::Graphic> m_Graphic;
    engine::AnimationCurve animCurve;
    float speed = 1;
    float t = 0;

    void OnEnable() override;
    void Update() override;
};

// Frame-by-frame animation: each frame's sprite on the target image for its delay in real time;
// after the last frame one engine frame passes and it starts over. Enabling starts from the first
// frame; disabling stops it.
class GifAnimator : public engine::Behaviour {
public:
    struct GifImage {
        engine::Sprite Frame;
        float Delay = 0;
    };
    engine::Ref<engine::Image> m_TargetImage;
    std::vector<GifImage> m_Images;
    // The frame shown last (-1 before the first).
    int CurrentFrame() const { return current_; }

    void OnEnable() override;

private:
    engine::Routine Play();
    int current_ = -1;
};

namespace Game::UI {

enum class MoveAxis { X = 0, Y = 1 };

// How a presented element comes in: alpha over progress and the distance it slides from.
class PresentationConfig {
public:
    struct Config {
        engine::AnimationCurve alphaCurve;
        float animationSpeed = 1;
        MoveAxis axis = MoveAxis::X;
        float deltaPosition = 0;
    };
    Config config;

    void IncreaseAnimationProgress(float& progress, float delta) const { progress += config.animationSpeed * delta; }
    void DecreaseAnimationProgress(float& progress, float delta) const { progress -= config.animationSpeed * delta; }
    float EvaluateAnimation(float value) const { return config.alphaCurve.Evaluate(value); }
    float DeltaPosition() const { return config.deltaPosition; }
    MoveAxis Axis() const { return config.axis; }
};

// Fades an element in while it slides from the config's distance to its place, after an optional
// delay (unscaled time). Restarts, hidden, each time it is enabled.
class PresentationUIComponent : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> m_AnimationTarget;
    std::shared_ptr<const PresentationConfig> m_Config;
    float m_AnimationProgress = 0;
    float m_Delay = 0;

    void SetActivationDelay(float seconds) { m_Delay = seconds; }

    void OnEnable() override;
    void Update() override;

private:
    bool warned_ = false;
};

}  // namespace Game::UI
