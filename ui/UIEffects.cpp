/*
 * Drives small visual effects on UI graphics from per-frame updates. A shader effect swaps its own
 * material onto the graphic when enabled, writes its current values there in each update and puts
 * the earlier material back when disabled. The animation behaviours draw nothing themselves: they
 * change the public fields of an effect on the same object, and that effect's next update carries
 * the change to the shader. The gradient, the sprite sequence and the fade-in act on their
 * graphic, image or canvas group directly. All the clocks here run on unscaled or real time, so
 * the effects keep moving while the game is paused.
 */
#include "ui/UIEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace UIEffectShaders {
std::shared_ptr<engine::Shader> BlackWhite() { return engine::Shader::Register(kBlackWhite, engine::RenderQueue::Transparent); }
std::shared_ptr<engine::Shader> Shine() { return engine::Shader::Register(kShine, engine::RenderQueue::Transparent); }
}  // namespace UIEffectShaders

namespace {
constexpr const char* kPixelSnap = "PIXELSNAP_ON";
constexpr const char* kBumpMap = "_BumpMap";
}  // namespace

engine::Material* UISpriteColorBase::EffectMaterial() const { return made_.get(); }

// The graphic has to be resolved before CreateMaterial, which dereferences uispriteRenderer
// without a check of its own. Initialize runs only once the new material is on the graphic, so an
// override can rely on EffectMaterial.
void UISpriteColorBase::OnEnable() {
    engine::Graphic* graphic = GetComponent<engine::Graphic>();
    uispriteRenderer.Reset(graphic);
    if (!graphic) {
        engine::Log::Warning("'" + TypeName() + "' without UISpriteRenderer, disabled.");
        SetEnabled(false);
        return;
    }
    if (!CreateMaterial()) {
        SetEnabled(false);
        return;
    }
    Initialize();
}

// Both shader checks come before the graphic is touched, so a false return leaves its material
// unchanged. On success made_ and the graphic share the new material, and OnDisable relies on that
// identity to recognise it.
bool UISpriteColorBase::CreateMaterial() {
    const std::string name = TypeName();
    if (!m_Shader) {
        engine::Log::Warning("Failed to load 'Shader', " + name + " disabled.");
        return false;
    }
    if (!m_Shader->IsSupported()) {
        engine::Log::Warning("Shader 'Shader' not supported, " + name + " disabled.");
        return false;
    }
    engine::Graphic& graphic = *uispriteRenderer;
    // A plain pointer is enough because the graphic keeps its old material until SetMaterial near
    // the end; nothing may read current after that.
    const engine::Material* current = graphic.GetMaterial().get();
    auto material = std::make_shared<engine::Material>(m_Shader);
    material->SetName("UISprite/" + name);
    if (current) {
        if (current->IsKeywordEnabled(kPixelSnap)) {
            material->SetFloat("PixelSnap", 1);
            material->EnableKeyword(kPixelSnap);
        }
        material->SetColor(current->HasColor(engine::Material::kColor) ? current->GetColor() : engine::Color::White());
        material->SetMainTextureOffset(current->MainTextureOffset());
        material->SetMainTextureScale(current->MainTextureScale());
        if (current->IsKeywordEnabled(kBumpMap)) {
            material->SetTextureOffset(kBumpMap, current->GetTextureOffset(kBumpMap));
            material->SetTextureScale(kBumpMap, current->GetTextureScale(kBumpMap));
        }
    } else {
        material->SetColor(engine::Color::White());
        material->SetMainTextureOffset(engine::Vector2(0, 0));
        material->SetMainTextureScale(engine::Vector2(1, 1));
    }
    // A copy of an object whose effect was on shares that effect's material: the look to hand
    // back is still the one from before the effect, not the effect's.
    if (!made_ || graphic.GetMaterial() != made_) previous_ = graphic.GetMaterial();
    made_ = material;
    graphic.SetMaterial(material);
    return true;
}

// The values go into whichever material the graphic holds now, which is not necessarily made_. A
// graphic without a material is skipped for this frame and tried again on the next.
void UISpriteColorBase::Update() {
    if (!uispriteRenderer) uispriteRenderer.Reset(GetComponent<engine::Graphic>());
    engine::Graphic* graphic = uispriteRenderer.Get();
    if (!graphic || !graphic->GetMaterial()) return;
    UpdateShader(*graphic->GetMaterial());
}

void UISpriteColorBase::OnDisable() {
    // Only the material this effect made is taken away: a failed effect leaves the graphic as it was.
    if (engine::Graphic* graphic = uispriteRenderer.Get(); made_ && graphic && graphic->GetMaterial() == made_)
        graphic->SetMaterial(previous_);
    // Dropping both makes EffectMaterial return null while the effect is off, and lets the next
    // enable record the graphic's look afresh.
    made_.reset();
    previous_.reset();
}

UIColorBlackWhite::UIColorBlackWhite() { m_Shader = UIEffectShaders::BlackWhite(); }

void UIColorBlackWhite::UpdateShader(engine::Material& material) { material.SetFloat(m_MixColorPropertyName, mixFactor); }

UIColorShine::UIColorShine() { m_Shader = UIEffectShaders::Shine(); }

void UIColorShine::UpdateShader(engine::Material& material) {
    material.SetFloat(m_LocationPropertyName, shinePositon);
    material.SetFloat(m_ShineWidthPropertyName, shineWidth);
    material.SetFloat(m_EmissionPropertyName, shineEmission);
}

void BlackWhiteAmimation::OnEnable() { m_UIColor.Reset(GetComponent<UIColorBlackWhite>()); }

void BlackWhiteAmimation::Update() {
    if (!m_UIColor) m_UIColor.Reset(GetComponent<UIColorBlackWhite>());
    UIColorBlackWhite* color = m_UIColor.Get();
    if (!color) return;
    // Each frame closes a share of the remaining gap: with speed 1 and frames of 0.1 s, a mix
    // going from 0 to 1 reads 0.1, then 0.19. The clamp stops a long frame from overshooting,
    // since a share of 1 lands exactly on the target.
    color->mixFactor += (targetFactor_ - color->mixFactor) * std::clamp(engine::Time::UnscaledDeltaTime() * speed, 0.0f, 1.0f);
}

void ShineAnimation::OnEnable() {
    t = 0;
    m_UIColorShine.Reset(GetComponent<UIColorShine>());
}

void ShineAnimation::Update() {
    // Time advances before the curve is read, so the first frame already shows the curve at speed
    // times one frame's duration, not at 0.
    t += speed * engine::Time::UnscaledDeltaTime();
    if (!m_UIColorShine) m_UIColorShine.Reset(GetComponent<UIColorShine>());
    if (UIColorShine* shine = m_UIColorShine.Get()) shine->shinePositon = animCurve.Evaluate(t);
}

void UIGradient::OnEnable() {
    t = 0;
    m_Graphic.Reset(GetComponent<engine::Graphic>());
}

// The curve turns elapsed time into a gradient position, and the gradient turns that into a
// colour. The graphic is looked up only on enable, so one added later is not picked up until the
// next enable.
void UIGradient::Update() {
    t += speed * engine::Time::UnscaledDeltaTime();
    if (engine::Graphic* graphic = m_Graphic.Get()) graphic->SetColor(m_Gradient.Evaluate(animCurve.Evaluate(t)));
}

void GifAnimator::OnEnable() {
    current_ = -1;
    StartCoroutine(Play());
}

engine::Routine GifAnimator::Play() {
    while (true) {
        for (size_t i = 0; i < m_Images.size(); ++i) {
            current_ = static_cast<int>(i);
            if (engine::Image* image = m_TargetImage.Get()) image->SetSprite(m_Images[i].Frame);
            // A delay that is not a number would never run out: it counts as none.
            float delay = m_Images[i].Delay;
            co_await engine::WaitForSecondsRealtime{std::isfinite(delay) && delay > 0 ? delay : 0.0f};
        }
        // This wait also keeps an empty m_Images from spinning forever, because the inner loop
        // then never suspends.
        co_await engine::NextFrame{};
    }
}

namespace Game::UI {

void PresentationUIComponent::OnEnable() {
    if (!m_AnimationTarget) m_AnimationTarget.Reset(GetComponent<engine::CanvasGroup>());
    m_AnimationProgress = 0;
    // Enabling clears the delay, so SetActivationDelay takes effect only when it is called after
    // the component has been enabled.
    m_Delay = 0;
    warned_ = false;
    if (engine::CanvasGroup* target = m_AnimationTarget.Get()) target->SetAlpha(0);
}

void PresentationUIComponent::Update() {
    if (!m_AnimationTarget) m_AnimationTarget.Reset(GetComponent<engine::CanvasGroup>());
    engine::CanvasGroup* target = m_AnimationTarget.Get();
    if (!target || !m_Config) {
        // The flag limits the warning to one per enable; without it the message would be logged
        // every frame.
        if (!warned_)
            engine::Log::Warning("PresentationUIComponent on '" + gameObject().Name() + "' has no " +
                                 (target ? "config" : "canvas group") + ": nothing to present");
        warned_ = true;
        return;
    }
    const float dt = engine::Time::UnscaledDeltaTime();
    // The frame that uses up the delay still stays hidden, and its surplus is dropped: with 0.05 s
    // left and a 0.1 s frame, the fade starts on the next frame from progress 0.
    if (m_Delay > 0) {
        m_Delay -= dt;
        target->SetAlpha(0);
        return;
    }
    // Progress stops growing once it is past 1, but the last step may overshoot: 0.95 plus 0.1
    // gives 1.05, and the curve is then read at 1.05 from there on.
    if (m_AnimationProgress <= 1) m_Config->IncreaseAnimationProgress(m_AnimationProgress, dt);
    const float v = m_Config->EvaluateAnimation(m_AnimationProgress);
    target->SetAlpha(v);
    // The alpha value also drives the slide: with a distance of 200 and an alpha of 0.25, the
    // element sits 150 away. It comes to rest at local position zero, and the other axis is held
    // at 0 throughout.
    const float offset = (1 - v) * m_Config->DeltaPosition();
    target->transform().SetLocalPosition(m_Config->Axis() == MoveAxis::X ? engine::Vector3(offset, 0, 0) : engine::Vector3(0, offset, 0));
}

}  // namespace Game::UI
